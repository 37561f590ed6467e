#pragma once
// The process's Java VM, as the native library sees it: the VM the library was loaded into,
// a JNI environment for the calling thread, and the small habits every JNI call here keeps.
//
// WARNING: a JNIEnv belongs to one thread. Never keep one across calls; ask currentEnv() each
// time. A thread the VM does not know is attached on first use and detached when it ends (a
// native thread that ends while attached aborts the VM on Android).
#include <jni.h>

#include <utility>

namespace androidhost::jni {

// Remembered when the VM loads the library (JNI_OnLoad); null before that.
void setVm(JavaVM* vm);
JavaVM* vm();

// The calling thread's environment, attaching the thread if it is not yet attached; null when
// there is no VM or the VM refuses the thread.
JNIEnv* currentEnv();

// Clears a pending Java exception; returns whether there was one. A JNI call with an exception
// pending is undefined (Android's checked JNI aborts), so every call into Java is followed by it.
bool clearException(JNIEnv* env);

// A JNI local reference deleted when it goes out of scope. On a thread that native code
// attached, local references live until the thread ends unless deleted, so they are always
// deleted.
template <typename T>
class LocalRef {
public:
    LocalRef() = default;
    LocalRef(JNIEnv* env, T ref) : env_(env), ref_(ref) {}
    LocalRef(LocalRef&& other) noexcept : env_(other.env_), ref_(std::exchange(other.ref_, nullptr)) {}
    LocalRef& operator=(LocalRef&& other) noexcept {
        if (this != &other) {
            reset();
            env_ = other.env_;
            ref_ = std::exchange(other.ref_, nullptr);
        }
        return *this;
    }
    LocalRef(const LocalRef&) = delete;
    LocalRef& operator=(const LocalRef&) = delete;
    ~LocalRef() { reset(); }

    T get() const { return ref_; }
    explicit operator bool() const { return ref_ != nullptr; }

private:
    void reset() {
        if (ref_) env_->DeleteLocalRef(ref_);
        ref_ = nullptr;
    }
    JNIEnv* env_ = nullptr;
    T ref_ = nullptr;
};

// A JNI global reference, valid on every thread until it is destroyed.
class GlobalRef {
public:
    GlobalRef() = default;
    GlobalRef(JNIEnv* env, jobject local) : ref_(local ? env->NewGlobalRef(local) : nullptr) {}
    GlobalRef(GlobalRef&& other) noexcept : ref_(std::exchange(other.ref_, nullptr)) {}
    GlobalRef& operator=(GlobalRef&& other) noexcept;
    GlobalRef(const GlobalRef&) = delete;
    GlobalRef& operator=(const GlobalRef&) = delete;
    ~GlobalRef();

    jobject get() const { return ref_; }
    explicit operator bool() const { return ref_ != nullptr; }

private:
    jobject ref_ = nullptr;
};

}  // namespace androidhost::jni
