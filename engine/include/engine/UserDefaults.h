#pragma once
// Small persistent key/value settings (bool, int, string), stored as one JSON file in the writable
// directory and rewritten atomically on every change.
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class UserDefaults {
public:
    static UserDefaults& getInstance();

    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "");

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setStringForKey(const std::string& key, const std::string& value);

    // Forgets what was loaded, so the next access reads the file of the current writable
    // directory again (hosts and tests call it after changing the writable directory).
    void reset();

    static constexpr const char* kFileName = "UserDefault.json";

private:
    UserDefaults();
    ~UserDefaults();
    void ensureLoaded();
    void store();

    bool loaded_ = false;
    // Held apart so this header needs only the JSON library's declarations.
    std::unique_ptr<nlohmann::json> values_;
};

}  // namespace engine
