#pragma once
// The host application's Java classes and their static methods, as native code finds them.
//
// WARNING: on Android, FindClass on a thread that native code attached searches only the
// system's classes, never the app's. The app's classes are found through the class loader
// that loaded the app, so a ClassSource is made from a class that came from Java (the library's
// own class, in its first native call) and kept for every later look-up on any thread.
#include <jni.h>

#include <atomic>
#include <mutex>
#include <string>

#include "JavaVm.h"

namespace androidhost::jni {

class ClassSource {
public:
    // FindClass alone: enough where the host's classes are on the VM's own class path.
    ClassSource() = default;
    // The class loader that loaded `loadedBy`.
    static ClassSource loaderOf(JNIEnv* env, jclass loadedBy);
    // This class loader.
    static ClassSource fromLoader(JNIEnv* env, jobject loader);

    // The class at a JNI class path ("com/kelovant/game/connection/Connectivity"), or null when
    // there is none (the exception that says so is cleared).
    LocalRef<jclass> find(JNIEnv* env, const std::string& classPath) const;

private:
    GlobalRef loader_;
};

// One static method of a host class, looked up on first use and kept: the class is held by a
// global reference, so the method id stays valid on every thread. A look-up that fails is
// logged once and not tried again, since a class loader never gains a class or a method later.
class StaticMethod {
public:
    // `whenMissing` finishes the log line of a failed look-up: what the game does without it.
    StaticMethod(std::string classPath, std::string name, std::string signature, std::string whenMissing);

    // Whether the method exists; looks it up the first time.
    bool resolve(JNIEnv* env, const ClassSource& classes);
    jclass javaClass() const { return static_cast<jclass>(class_.get()); }
    jmethodID id() const { return id_; }

    // After a call: clears what the host method threw, which the game does not examine (logged
    // the first time). Returns whether it threw.
    bool clearThrown(JNIEnv* env);

private:
    std::string describe() const;

    std::string classPath_, name_, signature_, whenMissing_;
    std::once_flag lookedUp_;
    GlobalRef class_;
    jmethodID id_ = nullptr;
    std::atomic<bool> reportedThrow_{false};
};

}  // namespace androidhost::jni
