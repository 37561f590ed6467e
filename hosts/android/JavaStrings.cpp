/*
 * Converts between UTF-8 and Java's UTF-16 by way of whole code points, splitting those beyond the
 * basic plane into surrogate pairs and joining the pairs again on the way back.
 */
#include "JavaStrings.h"

#include <vector>

#include "engine/Font.h"

namespace androidhost::jni {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

void appendUtf16(std::vector<jchar>& out, char32_t cp) {
    if (cp > 0x10FFFF) cp = kReplacement;
    if (cp < 0x10000) {
        out.push_back(static_cast<jchar>(cp));
        return;
    }
    // What is left fits in 20 bits, ten for each half: U+1F600 leaves 0xF600, which gives 0xD83D
    // and 0xDE00.
    cp -= 0x10000;
    out.push_back(static_cast<jchar>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<jchar>(0xDC00 + (cp & 0x3FF)));
}

}  // namespace

LocalRef<jstring> toJavaString(JNIEnv* env, const std::string& utf8) {
    std::vector<jchar> units;
    units.reserve(utf8.size());
    for (const char32_t cp : engine::decodeUtf8(utf8)) appendUtf16(units, cp);
    jstring text = env->NewString(units.data(), static_cast<jsize>(units.size()));
    if (!text) clearException(env);
    return LocalRef<jstring>(env, text);
}

std::string fromJavaString(JNIEnv* env, jstring text) {
    if (!text) return "";
    const jsize length = env->GetStringLength(text);
    std::vector<jchar> units(static_cast<size_t>(length));
    env->GetStringRegion(text, 0, length, units.data());
    std::u32string codePoints;
    codePoints.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        const char32_t unit = units[i];
        // A high surrogate in the last place has no partner, so the index is checked before the
        // next unit is read. The pair 0xD83D, 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
        if (isHighSurrogate(unit) && i + 1 < units.size() && isLowSurrogate(units[i + 1])) {
            codePoints += 0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else {
            codePoints += isHighSurrogate(unit) || isLowSurrogate(unit) ? kReplacement : unit;
        }
    }
    return engine::encodeUtf8(codePoints);
}

}  // namespace androidhost::jni
