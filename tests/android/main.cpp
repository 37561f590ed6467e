// Entry of the JNI test program. The tests run on a thread of their own with a large stack,
// as the java launcher runs a program: the VM does not support being made on a process's first
// thread. The writable directory is a fresh temporary folder, as for every test program.
#include <gtest/gtest.h>
#include <pthread.h>

#include <cstdlib>
#include <string>

#include "EmbeddedJvm.h"
#include "engine/FileUtils.h"
#include "engine/UserDefaults.h"

// The VM uses SIGSEGV, SIGBUS and SIGFPE itself (null checks, safepoints, division in Java
// code) and handles them; the sanitizer must leave them to it. ASAN_OPTIONS may still override.
extern "C" const char* __asan_default_options() { return "handle_segv=0:handle_sigbus=0:handle_sigfpe=0"; }
// What the VM allocates lives as long as the process; only this program's leaks are reported.
extern "C" const char* __lsan_default_suppressions() { return "leak:libjvm.so\n"; }

namespace {

// Every test ends with no complaint of checked JNI.
class NoJniWarnings : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { jvmtest::takeJniWarnings(); }
    void OnTestEnd(const ::testing::TestInfo&) override {
        for (const std::string& warning : jvmtest::takeJniWarnings()) ADD_FAILURE() << "checked JNI: " << warning;
    }
};

int result = 1;

void* runTests(void*) {
    result = RUN_ALL_TESTS();
    // A thread must not end attached to the VM.
    if (JNIEnv* env = jvmtest::attachedEnv()) {
        JavaVM* vm = nullptr;
        env->GetJavaVM(&vm);
        vm->DetachCurrentThread();
    }
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new NoJniWarnings);
    char pattern[] = "/tmp/kelotile-test-XXXXXX";
    const char* dir = mkdtemp(pattern);
    auto& files = engine::FileUtils::getInstance();
    files.setAssetRoots({KELO_GENERATED_ASSET_DIR, KELO_ASSET_DIR});
    files.setWritablePath(dir ? dir : "/tmp");
    engine::UserDefaults::getInstance().reset();

    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 8 << 20);
    pthread_t tests;
    if (pthread_create(&tests, &attributes, runTests, nullptr) != 0) return 1;
    pthread_join(tests, nullptr);
    pthread_attr_destroy(&attributes);

    if (dir) {
        const std::string command = std::string("rm -rf '") + dir + "'";
        if (std::system(command.c_str()) != 0) return result;
    }
    return result;
}
