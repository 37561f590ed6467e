/*
 * Makes one Java VM inside the test process and wraps the JNI calls tests need, turning missing
 * classes, missing methods and thrown exceptions into test failures. env creates the VM on demand
 * and attaches the calling thread, while attachedEnv only looks. The VM prints through
 * collectMessage into a shared buffer, which takeJniWarnings empties and filters.
 */
#include "EmbeddedJvm.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <sstream>

#include "JavaStrings.h"

namespace jvmtest {
namespace {

// Guards `messages`, since the VM may print from several threads.
std::mutex messagesMutex;
std::string messages;

// The VM's own output (checked JNI's warnings among it) comes here.
jint JNICALL collectMessage(FILE* stream, const char* format, va_list args) {
    char line[2048];
    va_list copy;
    // Formatting uses up a va_list, so it works on a copy and leaves the caller's list untouched.
    va_copy(copy, args);
    const int length = std::vsnprintf(line, sizeof line, format, copy);
    va_end(copy);
    std::fputs(line, stream);
    std::lock_guard<std::mutex> lock(messagesMutex);
    messages += line;
    return length;
}

JavaVM* makeVm() {
    const std::string classPath = std::string("-Djava.class.path=") + KELO_ANDROID_TEST_CLASSES;
    std::vector<std::string> texts = {
        classPath,
        "-Xcheck:jni",
        // Test programs end as ctest and the sanitizers expect: no signal handlers of the VM's
        // own for SIGINT, SIGTERM or SIGQUIT.
        "-Xrs",
        "-Xmx64m",
        "-XX:+UseSerialGC",
        "-XX:TieredStopAtLevel=1",
        "-XX:-UsePerfData",
    };
    std::vector<JavaVMOption> options;
    // The options point into the strings of `texts`, which must therefore stay alive and unchanged
    // until the VM has been created.
    for (std::string& text : texts) options.push_back({text.data(), nullptr});
    // For the option named "vfprintf", JNI takes the hook's address from the second field.
    options.push_back({const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&collectMessage)});
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(options.size());
    args.options = options.data();
    // An option the VM does not know makes creation fail, and the result is then null.
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) return nullptr;
    return vm;
}

// Kept apart from theVm so that attachedEnv can look for a VM without making one.
JavaVM*& vmSlot() {
    static JavaVM* vm = nullptr;
    return vm;
}

JavaVM* theVm() {
    // Runs once, so a failed creation is remembered as null and not tried again. The slot stays
    // null until makeVm returns.
    static JavaVM* made = vmSlot() = makeVm();
    return made;
}

}  // namespace

JNIEnv* env() {
    JavaVM* vm = theVm();
    if (!vm) {
        ADD_FAILURE() << "no Java VM could be made";
        return nullptr;
    }
    JNIEnv* env = nullptr;
    // GetEnv succeeds only for a thread the VM already knows; other threads are attached below.
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_8) == JNI_OK) return env;
    vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr);
    return env;
}

JNIEnv* attachedEnv() {
    JavaVM* vm = vmSlot();
    JNIEnv* env = nullptr;
    return vm && vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_8) == JNI_OK ? env : nullptr;
}

// Returns a local reference, which the caller deletes when done with it.
jclass findClass(const char* classPath) {
    JNIEnv* e = env();
    jclass found = e ? e->FindClass(classPath) : nullptr;
    if (!found) {
        if (e) e->ExceptionDescribe();
        ADD_FAILURE() << "no class " << classPath;
    }
    return found;
}

std::string callStaticString(const char* classPath, const char* name) {
    JNIEnv* e = env();
    jclass type = findClass(classPath);
    const jmethodID method = type ? e->GetStaticMethodID(type, name, "()Ljava/lang/String;") : nullptr;
    if (!method) {
        e->ExceptionClear();
        ADD_FAILURE() << "no method " << classPath << "." << name;
        return "";
    }
    auto result = static_cast<jstring>(e->CallStaticObjectMethod(type, method));
    if (e->ExceptionCheck()) {
        e->ExceptionDescribe();
        ADD_FAILURE() << classPath << "." << name << " threw";
        return "";
    }
    const std::string text = androidhost::jni::fromJavaString(e, result);
    e->DeleteLocalRef(result);
    e->DeleteLocalRef(type);
    return text;
}

// Does not stop the test: the failure is recorded and the exception cleared, so later JNI calls
// can go on.
void expectNoException(const char* what) {
    JNIEnv* e = env();
    if (!e->ExceptionCheck()) return;
    e->ExceptionDescribe();
    e->ExceptionClear();
    ADD_FAILURE() << what << " threw";
}

std::vector<std::string> takeJniWarnings() {
    std::string taken;
    {
        std::lock_guard<std::mutex> lock(messagesMutex);
        // The swap takes and empties the buffer in one step under the lock; the lines are then
        // split without holding up a printing thread.
        taken.swap(messages);
    }
    std::vector<std::string> warnings;
    std::istringstream lines(taken);
    for (std::string line; std::getline(lines, line);) {
        // Other VM output is dropped for good, as the buffer has already been emptied.
        if (line.find("native method") != std::string::npos || line.find("JNI") != std::string::npos)
            warnings.push_back(line);
    }
    return warnings;
}

const char* otherHostClasses() { return KELO_ANDROID_OTHER_HOST_CLASSES; }

}  // namespace jvmtest
