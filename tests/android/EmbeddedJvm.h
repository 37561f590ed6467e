#pragma once
// The Java VM of the test program: made on first use and kept until the process ends (a
// process can make only one). Its class path holds the test's host classes and GameLibrary;
// the native library they load is this program itself, linked statically (the VM calls its
// JNI_OnLoad_kelotile).
//
// Checked JNI is on, and the VM's own messages are collected: a JNI call made wrongly (an
// exception left pending, a reference of the wrong kind) shows up in jniWarnings().
#include <jni.h>

#include <string>
#include <vector>

namespace jvmtest {

// The calling thread's environment; the first call makes the VM (and attaches this thread).
JNIEnv* env();

// The calling thread's environment when the VM exists and knows the thread, else null.
JNIEnv* attachedEnv();

// A class of the test's class path; fails the test when missing.
jclass findClass(const char* classPath);
// Runs a static method returning a String; "" when it returned null. Fails the test when the
// method is missing or threw.
std::string callStaticString(const char* classPath, const char* name);

// Fails the test when the last call into Java threw (and clears it): checked JNI wants every
// call that can throw to be followed by a check.
void expectNoException(const char* what);

// What checked JNI complained about since the last call.
std::vector<std::string> takeJniWarnings();

// The compiled classes of the other host (no Connectivity, other signatures).
const char* otherHostClasses();

}  // namespace jvmtest
