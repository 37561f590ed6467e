#include "storage/rwfile.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Settings.h"

namespace {
constexpr const char* kKeySetting = "file_scramble_key";
// The key of the shipped settings; files of installed copies were written with it.
constexpr const char* kDefaultKey = "kLt";
constexpr size_t kKeyLength = 3;

std::string scrambleKey() {
    const std::string key = engine::Settings::getInstance().getString(kKeySetting, kDefaultKey);
    if (key.size() == kKeyLength) return key;
    // Logged when a bad length is first met, not on every file access.
    static size_t loggedLength = kKeyLength;
    if (loggedLength != key.size()) {
        loggedLength = key.size();
        engine::log("FILEIO: setting \"%s\" has %zu bytes instead of %zu; the default key is used", kKeySetting,
                    key.size(), kKeyLength);
    }
    return kDefaultKey;
}
}  // namespace

std::string rwfile::encryptDecrypt(std::string content) {
    const std::string key = scrambleKey();
    for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(content[i] ^ key[i % kKeyLength]);
    return content;
}

bool rwfile::writeFile(const std::string& path, const std::string& content) {
    // writeFileAtomically logs the cause of a failure.
    return engine::FileUtils::writeFileAtomically(path, content);
}

bool rwfile::writeFileEncrypt(const std::string& path, const std::string& content) {
    return writeFile(path, encryptDecrypt(content));
}

std::string rwfile::readFile(const std::string& path) { return engine::FileUtils::readFile(path).value_or(""); }

std::string rwfile::readFileEncrypt(const std::string& path) { return encryptDecrypt(readFile(path)); }
