/*
 * Reads and writes whole files, optionally XORed with a key that is looked up in the settings
 * again for each scrambled operation. scrambleKey() turns a fault found by scrambleKeyFault() into
 * an empty optional, which the callers treat as a refusal.
 */
#include "storage/rwfile.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Settings.h"

namespace {
constexpr const char* kKeySetting = "file_scramble_key";
constexpr size_t kKeyLength = 3;

// The key, or nothing (logged once per fault, not on every file access).
std::optional<std::string> scrambleKey() {
    const std::string fault = rwfile::scrambleKeyFault();
    if (fault.empty()) return engine::Settings::getInstance().getString(kKeySetting);
    static std::string logged;
    // Only the latest fault is remembered: key lengths 2, 2, 4 in turn log two lines.
    if (logged != fault) {
        logged = fault;
        engine::log("FILEIO: %s; scrambled files are neither read nor written", fault.c_str());
    }
    return std::nullopt;
}
}  // namespace

std::string rwfile::scrambleKeyFault() {
    const std::string key = engine::Settings::getInstance().getString(kKeySetting);
    if (key.size() == kKeyLength) return "";
    return "setting \"" + std::string(kKeySetting) + "\" has " + std::to_string(key.size()) + " bytes instead of " +
           std::to_string(kKeyLength);
}

std::string rwfile::encryptDecrypt(std::string content) {
    const auto key = scrambleKey();
    if (!key) return "";
    // The index restarts at 0 on each call, so pass a file whole: a piece cut from byte 4 needs
    // key byte 1 first but would get key byte 0.
    for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(content[i] ^ (*key)[i % kKeyLength]);
    return content;
}

bool rwfile::writeFile(const std::string& path, const std::string& content) {
    // writeFileAtomically logs the cause of a failure.
    return engine::FileUtils::writeFileAtomically(path, content);
}

bool rwfile::writeFileEncrypt(const std::string& path, const std::string& content) {
    // Without a key encryptDecrypt() gives "", and writing that would replace the stored file with
    // an empty one.
    if (!scrambleKey()) return false;
    return writeFile(path, encryptDecrypt(content));
}

std::string rwfile::readFile(const std::string& path) { return engine::FileUtils::readFile(path).value_or(""); }

std::string rwfile::readFileEncrypt(const std::string& path) { return readExisting(path, true).value_or(""); }

std::optional<std::string> rwfile::readExisting(const std::string& path, bool encrypt) {
    auto content = engine::FileUtils::readFile(path);
    if (!content) {
        if (engine::FileUtils::pathTaken(path)) return std::nullopt;
        return std::string();
    }
    if (!encrypt) return content;
    // Checked here because the "" from encryptDecrypt() would look like a missing file to the
    // caller.
    if (!scrambleKey()) return std::nullopt;
    return encryptDecrypt(std::move(*content));
}
