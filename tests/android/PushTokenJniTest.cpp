// The push token's way from the host's push-token service (registerClient, called by Java on a
// worker thread of its own) to the backend client on the game's main thread, and from there to
// the service as a push registration that, when it fails, is tried again.
#include <gtest/gtest.h>

#include <string>

#include "AndroidTestSupport.h"
#include "EmbeddedJvm.h"
#include "JavaStrings.h"
#include "backend/BackendTestSupport.h"
#include "backend/GSHelper.h"
#include "sdk/backend/Message.h"
#include "sdk/backend/ScriptedConnection.h"

namespace {

void registerClientOnWorkerThread(const char* token) {
    JNIEnv* env = jvmtest::env();
    jclass testHost = jvmtest::findClass("com/kelovant/test/TestHost");
    auto javaToken = token ? androidhost::jni::toJavaString(env, token) : androidhost::jni::LocalRef<jstring>();
    env->CallStaticVoidMethod(
        testHost, env->GetStaticMethodID(testHost, "registerClientOnWorkerThread", "(Ljava/lang/String;)V"),
        javaToken.get());
    if (env->ExceptionCheck()) {
        env->ExceptionDescribe();
        ADD_FAILURE() << "registerClient threw";
    }
    env->DeleteLocalRef(testHost);
}

class PushTokenJni : public ::testing::Test {
protected:
    void SetUp() override {
        androidtest::cleanEngine();
        androidtest::setConnectivity(true, false);
        backendtest::setAccount(backendtest::kApiKey, backendtest::kApiSecret, backendtest::kEndpoint);
        sdk::backend::ScriptedConnection::install();
        GSHelper::resetInstance();
        gs = GSHelper::getInstance();
        service = sdk::backend::ScriptedConnection::latest();
        ASSERT_NE(service, nullptr);
    }
    void TearDown() override {
        GSHelper::resetInstance();
        sdk::backend::setConnectionFactory({});
    }

    // As the splash does: the session starts, the service reports it available, the client is
    // ready. The guard's internet is the host's Connectivity, asked through JNI.
    void connectReady() {
        gs->initialiseConnection(
            [](GSHelper::Connection&, bool available) {
                if (available) GSHelper::getInstance()->setIsAuth(true);
            },
            nullptr);
        service->setAvailable(true);
        pumpBackend();
        ASSERT_TRUE(gs->getIsAuth());
    }

    // The step an idle game asks for so that the backend's pump passes on what arrived.
    static void pumpBackend() {
        ASSERT_EQ(androidtest::nativeStep(), 100);
        androidtest::advanceClock(0.1);
        androidtest::nativeStep();
    }

    std::vector<std::string> registeredIds() const {
        std::vector<std::string> ids;
        for (const auto& sent : service->sentOf(sdk::backend::kPushRegistrationRequest))
            ids.push_back(sent.request.getFields().value("pushId", ""));
        return ids;
    }

    GSHelper* gs = nullptr;
    sdk::backend::ScriptedConnection* service = nullptr;
};

TEST_F(PushTokenJni, TheServicesTokenReachesTheBackendClientOnTheMainThreadAndIsRegistered) {
    connectReady();
    registerClientOnWorkerThread("push-android-1");
    EXPECT_EQ(gs->getPushToken(), "") << "handed to the main thread, not written from the service's";
    androidtest::nativeStep();
    EXPECT_EQ(gs->getPushToken(), "push-android-1");

    gs->updatePlayerLevelData({"{\"levelId\":3}"}, nullptr, nullptr);
    EXPECT_EQ(registeredIds(), std::vector<std::string>{"push-android-1"});
    const auto registration = service->sentOf(sdk::backend::kPushRegistrationRequest).front();
    EXPECT_EQ(registration.request.getFields().value("deviceOS", ""), service->deviceOS);
    EXPECT_EQ(gs->getPushToken(), "");
}

TEST_F(PushTokenJni, AFailedRegistrationKeepsTheTokenForTheNextLevelUpdate) {
    connectReady();
    registerClientOnWorkerThread("push-android-2");
    androidtest::nativeStep();
    gs->updatePlayerLevelData({"{}"}, nullptr, nullptr);
    ASSERT_EQ(registeredIds(), std::vector<std::string>{"push-android-2"});
    service->fail(service->sentOf(sdk::backend::kPushRegistrationRequest).front(), {{"pushId", "INVALID"}});
    pumpBackend();
    EXPECT_EQ(gs->getPushToken(), "push-android-2");
    gs->updatePlayerLevelData({"{}"}, nullptr, nullptr);
    EXPECT_EQ(registeredIds(), (std::vector<std::string>{"push-android-2", "push-android-2"}));
}

TEST_F(PushTokenJni, ANullTokenIsIgnoredAndAnOfflineTokenWaitsForTheConnection) {
    registerClientOnWorkerThread(nullptr);
    registerClientOnWorkerThread("push-android-3");
    androidtest::setConnectivity(false, false);
    androidtest::nativeStep();
    gs->updatePlayerLevelData({"{}"}, nullptr, nullptr);
    EXPECT_EQ(gs->getPushToken(), "push-android-3");
    EXPECT_TRUE(service->sent.empty());

    androidtest::setConnectivity(true, false);
    connectReady();
    gs->updatePlayerLevelData({"{}"}, nullptr, nullptr);
    EXPECT_EQ(registeredIds(), std::vector<std::string>{"push-android-3"});
}

}  // namespace
