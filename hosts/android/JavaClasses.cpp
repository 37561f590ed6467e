/*
 * Turns class paths and method names into JNI handles that native code can keep. A ClassSource
 * asks its class loader when it holds one and plain FindClass otherwise; StaticMethod::resolve()
 * goes through it once and then answers from the cached class and method id. A failed look-up ends
 * as an empty result with the Java exception cleared, so the caller can go on making JNI calls.
 */
#include "JavaClasses.h"

#include <algorithm>

#include "JavaStrings.h"
#include "engine/Log.h"

namespace androidhost::jni {

ClassSource ClassSource::loaderOf(JNIEnv* env, jclass loadedBy) {
    // The class of a jclass object is java.lang.Class, which is where getClassLoader is declared.
    LocalRef<jclass> classClass(env, env->GetObjectClass(loadedBy));
    const jmethodID getClassLoader =
        classClass ? env->GetMethodID(classClass.get(), "getClassLoader", "()Ljava/lang/ClassLoader;") : nullptr;
    // The empty source returned here makes find() fall back on FindClass.
    if (!getClassLoader) {
        clearException(env);
        return {};
    }
    LocalRef<jobject> loader(env, env->CallObjectMethod(loadedBy, getClassLoader));
    if (clearException(env)) return {};
    // A class of the boot loader answers null: FindClass sees all it sees.
    return fromLoader(env, loader.get());
}

ClassSource ClassSource::fromLoader(JNIEnv* env, jobject loader) {
    ClassSource source;
    source.loader_ = GlobalRef(env, loader);
    return source;
}

LocalRef<jclass> ClassSource::find(JNIEnv* env, const std::string& classPath) const {
    if (!loader_) {
        LocalRef<jclass> found(env, env->FindClass(classPath.c_str()));
        clearException(env);
        return found;
    }
    LocalRef<jclass> loaderClass(env, env->FindClass("java/lang/ClassLoader"));
    const jmethodID loadClass =
        loaderClass ? env->GetMethodID(loaderClass.get(), "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;") : nullptr;
    if (!loadClass) {
        clearException(env);
        return {};
    }
    // The class loader names classes with dots.
    std::string binaryName = classPath;
    std::replace(binaryName.begin(), binaryName.end(), '/', '.');
    LocalRef<jstring> name = toJavaString(env, binaryName);
    if (!name) return {};
    LocalRef<jclass> found(env, static_cast<jclass>(env->CallObjectMethod(loader_.get(), loadClass, name.get())));
    // loadClass reports an unknown name by throwing ClassNotFoundException, not by answering null.
    if (clearException(env)) return {};
    return found;
}

StaticMethod::StaticMethod(std::string classPath, std::string name, std::string signature, std::string whenMissing)
    : classPath_(std::move(classPath)),
      name_(std::move(name)),
      signature_(std::move(signature)),
      whenMissing_(std::move(whenMissing)) {}

std::string StaticMethod::describe() const { return classPath_ + "." + name_ + signature_; }

bool StaticMethod::resolve(JNIEnv* env, const ClassSource& classes) {
    // Threads that arrive during the first look-up wait for it to finish. A failed look-up returns
    // normally, so it counts as done and later calls answer false without searching; `classes`
    // matters only to the call that does the look-up.
    std::call_once(lookedUp_, [&] {
        LocalRef<jclass> found = classes.find(env, classPath_);
        if (!found) {
            engine::log("HOST: no class %s; %s", classPath_.c_str(), whenMissing_.c_str());
            return;
        }
        // Also runs the class's static initialiser, the first time.
        const jmethodID id = env->GetStaticMethodID(found.get(), name_.c_str(), signature_.c_str());
        if (clearException(env) || !id) {
            engine::log("HOST: no static method %s; %s", describe().c_str(), whenMissing_.c_str());
            return;
        }
        class_ = GlobalRef(env, found.get());
        id_ = id;
    });
    return id_ != nullptr;
}

bool StaticMethod::clearThrown(JNIEnv* env) {
    if (!clearException(env)) return false;
    // exchange() returns the old value, so just one thread finds false and logs, even when several
    // calls throw at once.
    if (!reportedThrow_.exchange(true)) engine::log("HOST: %s threw; ignored", describe().c_str());
    return true;
}

}  // namespace androidhost::jni
