#include <cctype>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "engine/BoundedJson.h"
#include "engine/FileUtils.h"
#include "engine/UserDefaults.h"
#include "sdk/websocket/DeviceIdentity.h"
#include "targets/Targets.h"

namespace fuzz {
namespace {
using nlohmann::json;

constexpr int kDefaultNumber = -7;
const std::string kDefaultText = "fuzz-default";

// Each kept value reads as the file has it where it is of the type asked for (an integer only
// where an int holds it), the default otherwise; a value set later keeps every other one.
void readUserDefaults(const std::string& text) {
    engine::UserDefaults& defaults = engine::UserDefaults::getInstance();
    defaults.reset();
    writeWritable(engine::UserDefaults::kFileName, text);
    json file = engine::parseBoundedJson(text, "the expected values");
    if (!file.is_object()) file = json::object();
    for (const auto& [key, value] : file.items()) {
        check(defaults.getBoolForKey(key, false) == (value.is_boolean() && value.get<bool>()), key + ": another boolean");
        check(defaults.getBoolForKey(key, true) == (!value.is_boolean() || value.get<bool>()), key + ": another boolean");
        const bool fits = value.is_number_integer() &&
                          (value.is_number_unsigned() ? value.get<std::uint64_t>() <= std::uint64_t(INT32_MAX)
                                                      : value.get<std::int64_t>() >= INT32_MIN &&
                                                            value.get<std::int64_t>() <= INT32_MAX);
        check(defaults.getIntegerForKey(key, kDefaultNumber) == (fits ? value.get<int>() : kDefaultNumber),
              key + ": another integer than the file's " + value.dump());
        check(defaults.getStringForKey(key, kDefaultText) == (value.is_string() ? value.get<std::string>() : kDefaultText),
              key + ": another text");
    }
    if (file.size() > 64) return;  // the rest, rewriting the file, is the same for a large one
    defaults.setIntegerForKey("fuzzSetLater", 3);
    defaults.reset();
    check(defaults.getIntegerForKey("fuzzSetLater") == 3, "a value set does not read back");
    for (const auto& [key, value] : file.items()) {
        if (key == "fuzzSetLater" || !value.is_string()) continue;
        check(defaults.getStringForKey(key, kDefaultText) == value.get<std::string>(), key + ": lost by a later set");
    }
    defaults.reset();
}

bool isDeviceId(const std::string& id) {
    return id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// The kept device id: used when the file holds one, made and kept otherwise, the same on every
// later start; the machine's id only ever leaves as its hash.
void readDeviceId(const std::string& text) {
    writeWritable(sdk::backend::kDeviceIdFileName, text);
    const std::string first = sdk::backend::deviceId("");
    check(isDeviceId(first), "a device id of another shape: " + first);
    std::string kept = text.substr(0, text.find('\n'));
    while (!kept.empty() && std::isspace(static_cast<unsigned char>(kept.back()))) kept.pop_back();
    if (isDeviceId(kept)) check(first == kept, "the kept device id was not used");
    check(sdk::backend::deviceId("") == first, "the device id changed between starts");

    writeWritable("machine-id", text);
    const std::string machineFile = engine::FileUtils::getInstance().getWritablePath() + "machine-id";
    const std::string machine = sdk::backend::deviceId(machineFile);
    check(isDeviceId(machine), "a device id of another shape: " + machine);
    check(sdk::backend::deviceId(machineFile) == machine, "the machine's device id changed between starts");
}

}  // namespace

void runUserDefaults(std::string_view input) {
    prepare();
    const std::string text(input);
    readUserDefaults(text);
    readDeviceId(text);
}

}  // namespace fuzz
