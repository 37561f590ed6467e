#include "JavaVm.h"

#include <pthread.h>

#include <atomic>

#include "engine/Log.h"

namespace androidhost::jni {
namespace {

std::atomic<JavaVM*> loadedVm{nullptr};

// Set on threads this file attached; its destructor detaches them as they end.
pthread_key_t attachedKey;
pthread_once_t attachedKeyOnce = PTHREAD_ONCE_INIT;

void detachEndingThread(void* vm) { static_cast<JavaVM*>(vm)->DetachCurrentThread(); }
void makeAttachedKey() { pthread_key_create(&attachedKey, detachEndingThread); }

JNIEnv* attachedEnv(JavaVM* vm) {
    JNIEnv* env = nullptr;
    return vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_OK ? env : nullptr;
}

jint attach(JavaVM* vm, JNIEnv** env) {
    char name[] = "kelotile-native";
    JavaVMAttachArgs args{JNI_VERSION_1_6, name, nullptr};
    // NOTE: the NDK's jni.h takes JNIEnv** here, the JDK's void**.
#if defined(__ANDROID__)
    return vm->AttachCurrentThread(env, &args);
#else
    return vm->AttachCurrentThread(reinterpret_cast<void**>(env), &args);
#endif
}

}  // namespace

void setVm(JavaVM* vm) { loadedVm = vm; }

JavaVM* vm() { return loadedVm; }

JNIEnv* currentEnv() {
    JavaVM* vm = loadedVm;
    if (!vm) return nullptr;
    if (JNIEnv* env = attachedEnv(vm)) return env;
    pthread_once(&attachedKeyOnce, makeAttachedKey);
    JNIEnv* env = nullptr;
    if (attach(vm, &env) != JNI_OK) {
        engine::log("JNI: the Java VM refused to attach a native thread");
        return nullptr;
    }
    pthread_setspecific(attachedKey, vm);
    return env;
}

bool clearException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

GlobalRef& GlobalRef::operator=(GlobalRef&& other) noexcept {
    if (this != &other) {
        this->~GlobalRef();
        ref_ = std::exchange(other.ref_, nullptr);
    }
    return *this;
}

GlobalRef::~GlobalRef() {
    if (!ref_) return;
    // Never attaches a thread just to delete: at process exit the VM may already be going, and a
    // reference left behind then costs nothing.
    JavaVM* vm = loadedVm;
    if (JNIEnv* env = vm ? attachedEnv(vm) : nullptr) env->DeleteGlobalRef(ref_);
    ref_ = nullptr;
}

}  // namespace androidhost::jni
