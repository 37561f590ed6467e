#pragma once
// Start-up settings of the program (keys, endpoints, ids). Values come, later ones winning, from
// "settings.json" in the asset roots (the shipped defaults), from "settings.json" in the writable
// directory (a local override), and from the environment as <PREFIX><KEY>, the key upper-cased
// with every other character than a letter or digit as '_', once the program has named its
// prefix. Secrets live here and nowhere in source; nothing here is ever logged.
#include <memory>
#include <string>
#include <utility>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class Settings {
public:
    static Settings& getInstance();

    std::string getString(const std::string& key, const std::string& defaultValue = "") const;
    // The setting as a decimal int; defaultValue when it is absent, not a number or beyond an int.
    int getInt(const std::string& key, int defaultValue = 0) const;

    // Reads the sources again (hosts call it once the asset roots and writable path are known).
    void load();
    // The program's prefix of environment variables ("" reads no environment: the default).
    void setEnvironmentPrefix(std::string prefix) { environmentPrefix_ = std::move(prefix); }
    // For tests and tools: set one value for this process.
    void set(const std::string& key, const std::string& value);

    static constexpr const char* kFileName = "settings.json";

private:
    Settings();
    ~Settings();
    void ensureLoaded() const;
    std::string environmentName(const std::string& key) const;
    std::string environmentPrefix_;
    mutable bool loaded_ = false;
    // Held apart so this header needs only the JSON library's declarations.
    std::unique_ptr<nlohmann::json> values_;
};

}  // namespace engine
