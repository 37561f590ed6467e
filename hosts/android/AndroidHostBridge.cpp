/*
 * Passes the game's requests to static Java methods over JNI. Each request gets the thread's
 * environment and resolves its method through envFor, turns its texts into Java strings, makes the
 * call and then clears what Java threw. When a step before the call fails, the request is dropped,
 * and the connectivity question answers false.
 */
#include "AndroidHostBridge.h"

#include "JavaStrings.h"
#include "engine/Log.h"

namespace androidhost {
namespace {
constexpr const char* kNoNotifications = "local notifications do nothing";
}

// Each signature must agree with the arguments its call passes below, since JNI's variadic calls
// check neither their number nor their types.
AndroidHostBridge::AndroidHostBridge(jni::ClassSource classes, std::string mainActivityClass)
    : classes_(std::move(classes)),
      show_(mainActivityClass, "showLocalNotification", "(Ljava/lang/String;II)V", kNoNotifications),
      cancel_(mainActivityClass, "cancelLocalNotification", "(I)V", kNoNotifications),
      messageBox_(mainActivityClass, "showMessageBox", "(Ljava/lang/String;Ljava/lang/String;)V",
                  "message boxes are only logged"),
      announce_(mainActivityClass, "announceForAccessibility", "(Ljava/lang/String;)V",
                "the screen reader hears nothing of the game"),
      connected_(kConnectivityClass, "isConnectedToInternet", "()Z", "the game plays offline") {}

// Null when the thread has no environment or the method does not resolve; callers read javaClass()
// and id() only after this succeeds.
JNIEnv* AndroidHostBridge::envFor(jni::StaticMethod& method) {
    JNIEnv* env = jni::currentEnv();
    return env && method.resolve(env, classes_) ? env : nullptr;
}

void AndroidHostBridge::showLocalNotification(const std::string& text, int delaySeconds, int id) {
    JNIEnv* env = envFor(show_);
    if (!env) return;
    const auto javaText = jni::toJavaString(env, text);
    if (!javaText) return;
    // The delay comes before the id: both are ints, so swapping them would still fit "II" and go
    // unnoticed.
    env->CallStaticVoidMethod(show_.javaClass(), show_.id(), javaText.get(), static_cast<jint>(delaySeconds),
                              static_cast<jint>(id));
    // A Java exception left pending would make most later JNI calls on this thread invalid.
    show_.clearThrown(env);
}

void AndroidHostBridge::cancelLocalNotification(int id) {
    JNIEnv* env = envFor(cancel_);
    if (!env) return;
    env->CallStaticVoidMethod(cancel_.javaClass(), cancel_.id(), static_cast<jint>(id));
    cancel_.clearThrown(env);
}

bool AndroidHostBridge::isConnectedToInternet() {
    JNIEnv* env = envFor(connected_);
    if (!env) return false;
    const jboolean connected = env->CallStaticBooleanMethod(connected_.javaClass(), connected_.id());
    // The answer of a method that threw means nothing.
    if (connected_.clearThrown(env)) return false;
    return connected == JNI_TRUE;
}

void AndroidHostBridge::showMessageBox(const std::string& title, const std::string& text) {
    // Logged first, so the message is recorded even when Java cannot show it.
    engine::log("HOST: message box [%s] %s", title.c_str(), text.c_str());
    JNIEnv* env = envFor(messageBox_);
    if (!env) return;
    const auto javaTitle = jni::toJavaString(env, title);
    const auto javaText = jni::toJavaString(env, text);
    // Both texts must convert, or no box is shown.
    if (!javaTitle || !javaText) return;
    env->CallStaticVoidMethod(messageBox_.javaClass(), messageBox_.id(), javaTitle.get(), javaText.get());
    messageBox_.clearThrown(env);
}

void AndroidHostBridge::announceForAccessibility(const std::string& text) { callWithText(announce_, text); }

// Fits only methods that take one string and return nothing.
void AndroidHostBridge::callWithText(jni::StaticMethod& method, const std::string& text) {
    JNIEnv* env = envFor(method);
    if (!env) return;
    const auto javaText = jni::toJavaString(env, text);
    if (!javaText) return;
    env->CallStaticVoidMethod(method.javaClass(), method.id(), javaText.get());
    method.clearThrown(env);
}

}  // namespace androidhost
