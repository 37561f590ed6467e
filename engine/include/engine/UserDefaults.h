#pragma once
// Small persistent key/value settings (bool, int, string), stored as one JSON file in the writable
// directory and rewritten atomically on every change.
#include <map>
#include <string>

#include <nlohmann/json.hpp>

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
    void ensureLoaded();
    void store();

    bool loaded_ = false;
    nlohmann::json values_ = nlohmann::json::object();
};

}  // namespace engine
