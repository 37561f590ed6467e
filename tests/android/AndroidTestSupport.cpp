/*
 * Drives the game's native library through static methods of its Java class, so tests cross JNI as
 * the app does. A typical call finds the class, looks the method up by name and signature, calls
 * it, checks for an exception and drops the local reference. launchedGame performs the one full
 * start that cleanEngine builds on, and the frame clock reads a virtual time that moves only
 * through advanceClock.
 */
#include "AndroidTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "EmbeddedJvm.h"
#include "JavaStrings.h"
#include "engine/FileUtils.h"
#include "engine/Scene.h"
#include "engine/gl/OffscreenContext.h"
#include "engine/headless/Runtime.h"
#include "GameSurface.h"

namespace androidtest {
namespace {

// Returned by reference, so advanceClock changes the very value that the installed clock reads.
double& virtualNow() {
    static double now = 1000.0;
    return now;
}

// A failed lookup returns null and leaves a Java exception pending. The exception is reported and
// cleared first, because further JNI calls must not be made while one is pending.
jmethodID staticMethod(jclass type, const char* name, const char* signature) {
    const jmethodID method = jvmtest::env()->GetStaticMethodID(type, name, signature);
    jvmtest::expectNoException(name);
    EXPECT_NE(method, nullptr) << name << signature;
    return method;
}

// Serves the methods with signature "()I", that is, no arguments and an int result.
int callInt(const char* name) {
    JNIEnv* env = jvmtest::env();
    jclass library = jvmtest::findClass(kGameLibrary);
    const jint answer = env->CallStaticIntMethod(library, staticMethod(library, name, "()I"));
    jvmtest::expectNoException(name);
    // The test calls Java from native code, so no return into Java frees this reference; without
    // the delete, one would pile up per call.
    env->DeleteLocalRef(library);
    return answer;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Follows the order of a real start: nativeStart, surface created, surface changed with its size,
// then one frame. The result is read only after that frame.
Launch launch() {
    Launch seen;
    static std::string whyNot;
    // Static, so the GL context outlives this function and later frames can still draw on it.
    static auto context = engine::gl::OffscreenContext::create(kWidth, kHeight, &whyNot);
    EXPECT_TRUE(context) << "no offscreen GL context: " << whyNot;
    // Throws away calls recorded earlier, so that activityCalls holds only what the start and the
    // first frame caused.
    takeActivityCalls();
    // Must exist before nativeStart, whose entry lines are counted below.
    engine::headless::LogRecorder log;
    seen.surfaceBits = nativeStart("en");
    callNative("nativeSurfaceCreated");
    nativeSurfaceChanged(kWidth, kHeight);
    nativeRender();
    seen.activityCalls = takeActivityCalls();
    seen.nativeEntries = log.count("main: native entry");
    seen.sceneRunning = engine::Director::getInstance()->getRunningScene() != nullptr;
    return seen;
}

}  // namespace

// Can be called repeatedly: the VM runs a class's static initialiser once, and clockSet keeps the
// clock from being installed again. A failed ASSERT leaves only this function, not its caller.
void loadLibrary() {
    // Looking up a static method runs the class's static initialiser.
    jclass library = jvmtest::findClass(kGameLibrary);
    ASSERT_NE(library, nullptr);
    staticMethod(library, "nativeRender", "()I");
    jvmtest::env()->DeleteLocalRef(library);
    ASSERT_NE(androidhost::jni::vm(), nullptr) << "the VM did not call the library's load entry";
    static bool clockSet = false;
    if (!clockSet) {
        clockSet = true;
        androidhost::GameSurface::getInstance().frames().setClock([] { return virtualNow(); });
    }
}

// The loader is taken from the library's class; that class reference is needed only for this
// lookup.
androidhost::jni::ClassSource appClasses() {
    JNIEnv* env = jvmtest::env();
    jclass library = jvmtest::findClass(kGameLibrary);
    auto classes = androidhost::jni::ClassSource::loaderOf(env, library);
    env->DeleteLocalRef(library);
    return classes;
}

std::vector<std::string> takeActivityCalls() { return linesOf(jvmtest::callStaticString(kActivity, "takeCalls")); }

std::string pendingNotifications() { return jvmtest::callStaticString(kActivity, "pending"); }

void setConnectivity(bool connected, bool throwing) {
    JNIEnv* env = jvmtest::env();
    jclass connectivity = jvmtest::findClass("com/kelovant/game/connection/Connectivity");
    env->CallStaticVoidMethod(connectivity, staticMethod(connectivity, "answer", "(ZZ)V"),
                              static_cast<jboolean>(connected), static_cast<jboolean>(throwing));
    jvmtest::expectNoException("Connectivity.answer");
    env->DeleteLocalRef(connectivity);
}

int nativeRender() { return callInt("nativeRender"); }
int nativeStep() { return callInt("nativeStep"); }

void callNative(const char* name) {
    JNIEnv* env = jvmtest::env();
    jclass library = jvmtest::findClass(kGameLibrary);
    env->CallStaticVoidMethod(library, staticMethod(library, name, "()V"));
    jvmtest::expectNoException(name);
    env->DeleteLocalRef(library);
}

// The floats are promoted to double in the variadic call, which is the form JNI expects there for
// an F argument.
void nativeTouch(int action, float x, float y) {
    JNIEnv* env = jvmtest::env();
    jclass library = jvmtest::findClass(kGameLibrary);
    env->CallStaticVoidMethod(library, staticMethod(library, "nativeTouch", "(IFF)V"), action, x, y);
    jvmtest::expectNoException("nativeTouch");
    env->DeleteLocalRef(library);
}

void nativeSurfaceChanged(int width, int height) {
    JNIEnv* env = jvmtest::env();
    jclass library = jvmtest::findClass(kGameLibrary);
    env->CallStaticVoidMethod(library, staticMethod(library, "nativeSurfaceChanged", "(II)V"), width, height);
    jvmtest::expectNoException("nativeSurfaceChanged");
    env->DeleteLocalRef(library);
}

// Adds to the current time, so steps accumulate: from 1000.0, two calls with 0.5 give 1001.0.
void advanceClock(double seconds) { virtualNow() += seconds; }

// Loads the library itself, so no earlier call is needed. It passes the engine's own asset roots
// and writable path to Java along with the language, then copies the int array that comes back.
std::vector<int> nativeStart(const std::string& language) {
    loadLibrary();
    JNIEnv* env = jvmtest::env();
    const auto& roots = engine::FileUtils::getInstance().getAssetRoots();
    // NewObjectArray needs the element class; the slots start out null and are filled one by one
    // below.
    jclass stringClass = env->FindClass("java/lang/String");
    jobjectArray javaRoots = env->NewObjectArray(static_cast<jsize>(roots.size()), stringClass, nullptr);
    jvmtest::expectNoException("NewObjectArray");
    for (size_t i = 0; i < roots.size(); ++i) {
        auto root = androidhost::jni::toJavaString(env, roots[i]);
        env->SetObjectArrayElement(javaRoots, static_cast<jsize>(i), root.get());
        jvmtest::expectNoException("SetObjectArrayElement");
    }
    auto writable = androidhost::jni::toJavaString(env, engine::FileUtils::getInstance().getWritablePath());
    auto javaLanguage = androidhost::jni::toJavaString(env, language);
    jclass library = jvmtest::findClass(kGameLibrary);
    const jmethodID start =
        staticMethod(library, "nativeStart", "([Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)[I");
    auto bits = static_cast<jintArray>(
        env->CallStaticObjectMethod(library, start, javaRoots, writable.get(), javaLanguage.get()));
    jvmtest::expectNoException("nativeStart");
    std::vector<int> answer;
    // A null array leaves the answer empty instead of being read.
    if (bits) {
        // Read as jint, the type GetIntArrayRegion fills, and then converted to int element by
        // element.
        std::vector<jint> values(static_cast<size_t>(env->GetArrayLength(bits)));
        env->GetIntArrayRegion(bits, 0, static_cast<jsize>(values.size()), values.data());
        answer.assign(values.begin(), values.end());
        env->DeleteLocalRef(bits);
    }
    env->DeleteLocalRef(library);
    env->DeleteLocalRef(javaRoots);
    env->DeleteLocalRef(stringClass);
    return answer;
}

const Launch& launchedGame() {
    // The static's initialiser runs once per process, so cleanEngine can call this before every
    // test without starting the game again.
    static const Launch seen = launch();
    return seen;
}

// The launch comes first because it provides the view and renderer; the reset then drops what an
// earlier test left, and a fresh scene takes over.
void cleanEngine() {
    launchedGame();
    auto* director = engine::Director::getInstance();
    director->reset();
    director->runWithScene(engine::Scene::create());
    // Settles the first frame's scene change and its drawing.
    int frames = 0;
    // Only frames that ask for another one are counted. If the second call no longer answers
    // kRender, frames stays at 1; five kRender answers in a row bring it to 5, which ends the loop
    // and fails the check below.
    while (nativeRender() == androidhost::SurfaceFrames::kRender && ++frames < 5) {
    }
    ASSERT_LT(frames, 5) << "an empty scene keeps asking for frames";
}

}  // namespace androidtest
