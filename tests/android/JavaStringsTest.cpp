// Java's UTF-16 strings to the game's UTF-8: characters outside the basic plane stay one
// character, and a broken surrogate pair becomes a replacement character instead of bytes that
// are not UTF-8.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EmbeddedJvm.h"
#include "JavaStrings.h"

namespace {

struct Case {
    const char* name;
    std::vector<jchar> javaChars;
    std::string utf8;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class JavaStringToUtf8 : public ::testing::TestWithParam<Case> {};

TEST_P(JavaStringToUtf8, KeepsEveryCharacterAndReplacesBrokenPairs) {
    JNIEnv* env = jvmtest::env();
    const auto& chars = GetParam().javaChars;
    jstring text = env->NewString(chars.data(), static_cast<jsize>(chars.size()));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(androidhost::jni::fromJavaString(env, text), GetParam().utf8);
    env->DeleteLocalRef(text);
}

INSTANTIATE_TEST_SUITE_P(JavaStrings, JavaStringToUtf8,
                         ::testing::Values(Case{"Ascii", {'o', 'k'}, "ok"},
                                           Case{"Turkish", {0x131, 0x11F}, "\xc4\xb1\xc4\x9f"},
                                           Case{"Emoji", {0xD83C, 0xDF45}, "\xf0\x9f\x8d\x85"},
                                           Case{"HighSurrogateAlone", {0xD83C, 'a'}, "\xef\xbf\xbd" "a"},
                                           Case{"LowSurrogateAlone", {'a', 0xDF45}, "a\xef\xbf\xbd"},
                                           Case{"Empty", {}, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(JavaStrings, NullIsEmpty) { EXPECT_EQ(androidhost::jni::fromJavaString(jvmtest::env(), nullptr), ""); }

}  // namespace
