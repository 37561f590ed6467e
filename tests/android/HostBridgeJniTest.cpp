// The game's calls into the host application, through real JNI into Java classes at the host's
// class paths: notifications and message boxes on the main activity, the connectivity query,
// a host that lacks them, host methods that throw, and calls from a thread the VM did not know.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "AndroidHostBridge.h"
#include "AndroidTestSupport.h"
#include "EmbeddedJvm.h"
#include "JavaStrings.h"
#include "engine/headless/Runtime.h"

namespace {

using androidhost::AndroidHostBridge;
using Calls = std::vector<std::string>;

// The Java classes keep their record in static state that outlives a test, so SetUp empties it and
// sets the connectivity answer to a known false each time.
class HostBridgeJni : public ::testing::Test {
protected:
    void SetUp() override {
        androidtest::loadLibrary();
        // The result is not needed: taking the calls drains what an earlier test left, which would
        // otherwise stand at the head of the next list compared.
        jvmtest::callStaticString(androidtest::kActivity, "takeCalls");
        JNIEnv* env = jvmtest::env();
        jclass activity = jvmtest::findClass(androidtest::kActivity);
        env->CallStaticVoidMethod(activity, env->GetStaticMethodID(activity, "forget", "()V"));
        jvmtest::expectNoException("forget");
        // Here no return to Java frees the local references, so they would pile up until the
        // thread detaches.
        env->DeleteLocalRef(activity);
        androidtest::setConnectivity(false, false);
    }

    // Built with the fixture object, so before SetUp runs, and new for each test.
    AndroidHostBridge bridge{androidtest::appClasses()};
};

struct TextCase {
    const char* name;
    std::string utf8;
    std::string javaCodePoints;  // as the Java string holds them
};
// GoogleTest finds this by the argument's type and prints the case's name in place of the struct's
// raw bytes.
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

// The fixture already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class NotificationText : public HostBridgeJni, public ::testing::WithParamInterface<TextCase> {};

TEST_P(NotificationText, ArrivesAsTheJavaStringOfItsUtf8WithTheDelayAndTheId) {
    bridge.showLocalNotification(GetParam().utf8, 86400, 1);
    // The recorded line puts the id before the delay, the reverse of the bridge's argument order.
    // For the empty text it ends in the space after 86400.
    EXPECT_EQ(androidtest::takeActivityCalls(), Calls{"show 1 86400 " + GetParam().javaCodePoints});
}

// The emoji bytes F0 9F 8D 85 carry the bits 0, 1F, 0D and 05, which join to 1F345. In the
// malformed case FF can start no character and C3 lacks its second byte, so each becomes one
// U+FFFD and the letter before them survives. The lambda makes the case name part of the test
// name, so names must be unique and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    HostBridgeJni, NotificationText,
    ::testing::Values(TextCase{"Ascii", "Hi!", "U+48 U+69 U+21"},
                      // Turkish letters are two bytes of UTF-8, one Java char each.
                      TextCase{"Turkish", "Can\xc4\xb1n dolu", "U+43 U+61 U+6E U+131 U+6E U+20 U+64 U+6F U+6C U+75"},
                      // Outside the basic plane: one code point, two Java chars; modified UTF-8
                      // would have made two broken characters of it (or aborted, on Android).
                      TextCase{"Emoji", "\xf0\x9f\x8d\x85!", "U+1F345 U+21"},
                      TextCase{"MalformedBytes", "a\xff\xc3", "U+61 U+FFFD U+FFFD"},
                      TextCase{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HostBridgeJni, CancellingAnIdAndShowingItAgainLeavesOnePendingReminder) {
    bridge.cancelLocalNotification(1);  // not pending: harmless
    bridge.showLocalNotification("A", 60, 1);
    bridge.showLocalNotification("B", 600, 3);
    bridge.cancelLocalNotification(1);
    bridge.showLocalNotification("C", 120, 1);
    EXPECT_EQ(androidtest::takeActivityCalls(),
              (Calls{"cancel 1", "show 1 60 U+41", "show 3 600 U+42", "cancel 1", "show 1 120 U+43"}));
    // Reminders are kept by id: A is cancelled, C takes over id 1, and B under id 3 is untouched.
    // C is listed first though it was shown last.
    EXPECT_EQ(androidtest::pendingNotifications(), "1=C\n3=B");
}

TEST_F(HostBridgeJni, AMessageBoxReachesTheMainActivity) {
    bridge.showMessageBox("Log In", "Not now");
    EXPECT_EQ(androidtest::takeActivityCalls(),
              Calls{"box U+4C U+6F U+67 U+20 U+49 U+6E / U+4E U+6F U+74 U+20 U+6E U+6F U+77"});
}

TEST_F(HostBridgeJni, AnAnnouncementReachesTheMainActivityForTheScreenReader) {
    bridge.announceForAccessibility("Ayarlar \xF0\x9F\x8D\x85");  // an emoji crosses as one character
    EXPECT_EQ(androidtest::takeActivityCalls(), Calls{"announce U+41 U+79 U+61 U+72 U+6C U+61 U+72 U+20 U+1F345"});
}

// The throwing row stands there twice: both must answer false, yet the log holds one line for the
// two. The last row shows that a throw does not stick, since the host's true comes through again.
TEST_F(HostBridgeJni, ConnectivityIsTheHostsAnswerAndFalseWhenTheHostThrows) {
    engine::headless::LogRecorder log;
    const struct {
        bool connected, throwing, expected;
    } cases[] = {{true, false, true}, {false, false, false}, {true, true, false}, {true, true, false}, {true, false, true}};
    for (const auto& c : cases) {
        androidtest::setConnectivity(c.connected, c.throwing);
        EXPECT_EQ(bridge.isConnectedToInternet(), c.expected) << "connected " << c.connected << " throwing " << c.throwing;
        // Most JNI calls are not allowed while an exception is pending, so one left here would
        // spoil the next call into Java.
        EXPECT_FALSE(jvmtest::env()->ExceptionCheck()) << "the host's exception was left pending";
    }
    EXPECT_EQ(log.count("HOST: com/kelovant/game/connection/Connectivity.isConnectedToInternet()Z threw; ignored"), 1u);
}

// Loads a second set of host classes under the same names through another class loader. The VM
// tells classes apart by name and loader together, so the two activities have separate statics,
// and a call that reached the wrong one would show.
TEST_F(HostBridgeJni, AHostWithoutTheMethodsGetsNoCallsAndTheGamePlaysOffline) {
    JNIEnv* env = jvmtest::env();
    jclass testHost = jvmtest::findClass("com/kelovant/test/TestHost");
    auto dir = androidhost::jni::toJavaString(env, jvmtest::otherHostClasses());
    jobject loader = env->CallStaticObjectMethod(
        testHost, env->GetStaticMethodID(testHost, "hostLoader", "(Ljava/lang/String;)Ljava/lang/ClassLoader;"),
        dir.get());
    jvmtest::expectNoException("hostLoader");
    ASSERT_NE(loader, nullptr);
    AndroidHostBridge other(androidhost::jni::ClassSource::fromLoader(env, loader));
    androidtest::setConnectivity(true, false);  // this host's answer, which the other host cannot see

    engine::headless::LogRecorder log;
    // The second round repeats lookups that have already failed once; it must give the same
    // answers and add no log lines, which is why the counts below stay at one.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_FALSE(other.isConnectedToInternet());
        other.cancelLocalNotification(1);
        other.showLocalNotification("Come back", 86400, 1);
        other.showMessageBox("Title", "Text");
        other.announceForAccessibility("Settings");
        EXPECT_FALSE(env->ExceptionCheck());
    }
    EXPECT_EQ(androidtest::takeActivityCalls(), Calls{}) << "no call may reach another host's classes";
    // The other host's notification method has another signature, so it is never called.
    auto otherActivity = androidhost::jni::ClassSource::fromLoader(env, loader).find(env, androidtest::kActivity);
    ASSERT_TRUE(otherActivity);
    const jfieldID shown = env->GetStaticFieldID(otherActivity.get(), "shown", "I");
    jvmtest::expectNoException("shown");
    EXPECT_EQ(env->GetStaticIntField(otherActivity.get(), shown), 0);
    // Said once each, not at every call.
    EXPECT_EQ(log.count("HOST: no class com/kelovant/game/connection/Connectivity; the game plays offline"), 1u);
    EXPECT_EQ(log.count("HOST: no static method com/kelovant/game/KeloTileActivity.showLocalNotification"
                        "(Ljava/lang/String;II)V; local notifications do nothing"),
              1u);
    EXPECT_EQ(log.count("HOST: no static method com/kelovant/game/KeloTileActivity.cancelLocalNotification(I)V"), 1u);
    EXPECT_EQ(log.count("HOST: no static method com/kelovant/game/KeloTileActivity.announceForAccessibility"
                        "(Ljava/lang/String;)V; the screen reader hears nothing of the game"),
              1u);
    env->DeleteLocalRef(loader);
    env->DeleteLocalRef(testHost);
}

// The number may include threads of the VM's own, so it means something only when compared with an
// earlier count.
int liveJavaThreads() {
    JNIEnv* env = jvmtest::env();
    jclass testHost = jvmtest::findClass("com/kelovant/test/TestHost");
    const jint count = env->CallStaticIntMethod(testHost, env->GetStaticMethodID(testHost, "liveThreads", "()I"));
    jvmtest::expectNoException("liveThreads");
    env->DeleteLocalRef(testHost);
    return count;
}

TEST_F(HostBridgeJni, ANativeThreadIsAttachedForTheCallAndDetachedWhenItEnds) {
    androidtest::setConnectivity(true, false);
    const int before = liveJavaThreads();
    bool connected = false;
    int during = 0;
    std::thread native([&] {
        connected = bridge.isConnectedToInternet();
        bridge.showLocalNotification("Lives are full", 1800, 3);
        // Counted on the native thread itself, after both bridge calls: one more than before, not
        // two, so the calls do not each add a thread to the VM.
        during = liveJavaThreads();
    });
    // The join makes the thread's writes to connected and during visible here. It also puts the
    // thread's end, where it must detach, before the last count.
    native.join();
    EXPECT_TRUE(connected);
    EXPECT_EQ(androidtest::takeActivityCalls(), Calls{"show 3 1800 U+4C U+69 U+76 U+65 U+73 U+20 U+61 U+72 U+65 U+20 "
                                                      "U+66 U+75 U+6C U+6C"});
    EXPECT_EQ(during, before + 1);
    EXPECT_EQ(liveJavaThreads(), before) << "the ended thread is still attached to the VM";
}

}  // namespace
