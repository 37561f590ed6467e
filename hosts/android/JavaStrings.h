#pragma once
// Java strings to and from the game's UTF-8.
//
// WARNING: NewStringUTF and GetStringUTFChars speak JNI's "modified UTF-8", not UTF-8: a
// character outside the basic plane (an emoji) is two encoded surrogates there, and Android's
// checked JNI aborts on a real four-byte sequence. Texts therefore cross as UTF-16.
#include <jni.h>

#include <string>

#include "JavaVm.h"

namespace androidhost::jni {

// A Java string holding the text; malformed UTF-8 bytes become U+FFFD. Null only when the VM
// is out of memory (the exception is cleared).
LocalRef<jstring> toJavaString(JNIEnv* env, const std::string& utf8);

// The text of a Java string as UTF-8; a lone surrogate becomes U+FFFD, null becomes "".
std::string fromJavaString(JNIEnv* env, jstring text);

}  // namespace androidhost::jni
