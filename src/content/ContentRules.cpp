/*
 * Judges parsed level and map records in two passes and answers with the first fault as text, or
 * an empty string. The first pass checks that keys are present and well typed, passing one Judge
 * through small helpers that do nothing once it holds a fault. The second pass applies the game's
 * rules and reads fields without checking them again, so it may run only when the first pass found
 * no fault. The order of the calls therefore decides which of several faults is named.
 */
#include "content/ContentRules.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/convertenum.h"

namespace contentrules {
namespace {
using nlohmann::json;

constexpr size_t kMaxMissions = 3;
// Every text of content (names, tags, kinds) is short: content travels whole to every player,
// so one long name would make every content answer long.
constexpr size_t kMaxTextBytes = 64;

// Collects the first fault; every check after it is skipped, so the answer names the first
// thing wrong in reading order rather than a consequence of it.
class Judge {
public:
    // An empty text stands for "no fault", so a reason given to fail must never be empty.
    bool ok() const { return fault_.empty(); }
    void fail(std::string why) {
        if (ok()) fault_ = std::move(why);
    }
    // Moves the text out and leaves fault_ in an unspecified state, so this must be the last call
    // on a Judge.
    std::string take() { return std::move(fault_); }

private:
    std::string fault_;
};

// An empty prefix marks a top-level key: "" and "mapId" give "mapId", while "missionList[1]" and
// "missionCount" give "missionList[1].missionCount".
std::string pathOf(const std::string& prefix, const std::string& key) {
    return prefix.empty() ? key : prefix + "." + key;
}

std::string elementPath(const std::string& list, size_t index) { return list + "[" + std::to_string(index) + "]"; }

// The member under key; null when absent or JSON null. object must be an object.
const json* member(const json& object, const char* key) {
    // The result points into object, so it is valid only while object lives and is not changed.
    const auto it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

// Judges value as a 32-bit integer named path; writes it to out when it is one.
void integerValue(Judge& judge, const json* value, const std::string& path, int* out = nullptr) {
    if (!judge.ok()) return;
    if (!value) return judge.fail(path + " is missing");
    // Tested before the integer check to give fractions their own message. The parser stores 12.0
    // as a float too, so it is refused like 12.5.
    if (value->is_number_float()) return judge.fail(path + " is not a whole number");
    if (!value->is_number_integer()) return judge.fail(path + " is not a number");
    // The library keeps non-negative parsed integers as unsigned 64-bit values, so each storage
    // kind is compared in its own type. Read as signed, 18446744073709551615 would become -1 and
    // pass the range test.
    const bool fits = value->is_number_unsigned()
                          ? value->get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                          : value->get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                value->get<std::int64_t>() <= std::numeric_limits<int>::max();
    if (!fits) return judge.fail(path + " is out of range");
    // Written only after every check has passed; on a fault the caller's variable keeps its
    // earlier value.
    if (out) *out = value->get<int>();
}

void integer(Judge& judge, const json& object, const std::string& prefix, const char* key, int* out = nullptr) {
    if (judge.ok()) integerValue(judge, member(object, key), pathOf(prefix, key), out);
}

// The optional flag forgives only an absent or null value: a present value of the wrong type or
// length is a fault either way.
void text(Judge& judge, const json& object, const std::string& prefix, const char* key, std::string* out = nullptr,
          bool optional = false) {
    if (!judge.ok()) return;
    const json* value = member(object, key);
    if (!value) {
        if (!optional) judge.fail(pathOf(prefix, key) + " is missing");
        return;
    }
    if (!value->is_string()) return judge.fail(pathOf(prefix, key) + " is not a string");
    // size() counts UTF-8 bytes, not letters: 64 ASCII letters pass, but 33 two-byte letters make
    // 66 bytes and are refused.
    if (value->get_ref<const std::string&>().size() > kMaxTextBytes)
        return judge.fail(pathOf(prefix, key) + " is longer than " + std::to_string(kMaxTextBytes) + " bytes");
    if (out) *out = value->get<std::string>();
}

void boolean(Judge& judge, const json& object, const std::string& prefix, const char* key) {
    if (!judge.ok()) return;
    const json* value = member(object, key);
    if (!value) return judge.fail(pathOf(prefix, key) + " is missing");
    if (!value->is_boolean()) judge.fail(pathOf(prefix, key) + " is not true or false");
}

// The elements of a list that may be null or absent (no elements then); null on a fault.
const json* list(Judge& judge, const json& object, const char* key) {
    // Static because its address is returned and must outlive the call; all absent lists share
    // this one array.
    static const json empty = json::array();
    if (!judge.ok()) return nullptr;
    const json* value = member(object, key);
    if (!value) return &empty;
    if (!value->is_array()) {
        judge.fail(std::string(key) + " is not an array");
        return nullptr;
    }
    return value;
}

// Calls check(element, path) on each element of a list of records, which must be objects.
template <typename Check>
void eachRecord(Judge& judge, const json* records, const char* key, Check check) {
    // Null is what list returns on a fault, so its result can be passed in directly.
    if (!records) return;
    // The ok() test ends the walk after the first faulty element.
    for (size_t index = 0; index < records->size() && judge.ok(); ++index) {
        const json& element = (*records)[index];
        const std::string path = elementPath(key, index);
        if (!element.is_object()) return judge.fail(path + " is not an object");
        check(element, path);
    }
}

bool contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool isFood(const std::string& name) { return contains(convertenum::gameDynamicObjectTypeVector(), name); }

// A name found in both vocabularies counts as a food, so no name can satisfy both mission kinds.
bool isFigure(const std::string& name) {
    return contains(convertenum::gameMissionObjectVector(), name) && !isFood(name);
}

void missionFields(Judge& judge, const json& record, const std::string& path) {
    text(judge, record, path, "missionType");
    text(judge, record, path, "missionObject");
    integer(judge, record, path, "missionCount");
}

void tileFields(Judge& judge, const json& record, const std::string& path) {
    text(judge, record, path, "dynamicObjectType");
    text(judge, record, path, "objectName");
    integer(judge, record, path, "probability");
}

void staticObjectFields(Judge& judge, const json& record, const std::string& path) {
    for (const char* key : {"col", "row", "staticObjectType", "lives"}) integer(judge, record, path, key);
    boolean(judge, record, path, "isAutoExpires");
    text(judge, record, path, "tag");
}

// A mission whose object its kind never counts (a food for COLLECT_SHAPE, a figure for
// COLLECT_OBJECT) or whose count is 0 or less can never be reported done. Fields are known good.
void missionRules(Judge& judge, const json& record, const std::string& path) {
    // Indexing a const object requires the key to exist, and get_ref throws on another type;
    // missionFields must have accepted the record first. The references avoid copying the texts.
    const std::string& type = record["missionType"].get_ref<const std::string&>();
    const std::string& object = record["missionObject"].get_ref<const std::string&>();
    if (type == gameMissionType::COLLECT_SHAPE) {
        if (!isFigure(object)) return judge.fail(path + ".missionObject is not a figure");
    } else if (type == gameMissionType::COLLECT_OBJECT) {
        if (!isFood(object)) return judge.fail(path + ".missionObject is not a food");
    } else {
        return judge.fail(path + ".missionType is not COLLECT_SHAPE or COLLECT_OBJECT");
    }
    if (record["missionCount"].get<int>() <= 0) judge.fail(path + ".missionCount is not above 0");
}

// The draw of a new tile walks the table with a roll of 0..100: entries must cover every roll.
void tileTableRules(Judge& judge, const json& table) {
    // A fault from the mission rules is already the answer, so the table is not walked.
    if (!judge.ok()) return;
    if (table.empty()) return judge.fail("the dynamic object table is empty");
    // Wider than int because each probability alone may reach 2147483647, and two of those would
    // overflow an int sum.
    long long sum = 0;
    for (size_t index = 0; index < table.size(); ++index) {
        const json& entry = table[index];
        const std::string path = elementPath("dynamicObjectList", index);
        if (!contains(convertenum::gameDynamicObjectClassVector(), entry["dynamicObjectType"].get<std::string>())) {
            return judge.fail(path + ".dynamicObjectType is not DEFAULT, ROTTEN, POISON or BOMB");
        }
        if (!isFood(entry["objectName"].get_ref<const std::string&>())) {
            return judge.fail(path + ".objectName is not a food");
        }
        const int probability = entry["probability"].get<int>();
        // Refused per entry because the sum can hide it: 150 and -50 add up to 100.
        if (probability < 0) return judge.fail(path + ".probability is negative");
        sum += probability;
    }
    // With 60 and 40, roll 100 fails the first entry, drops to 40 and lands on the second. With 50
    // and 49 it drops to 50 and passes both, so a sum of 99 is refused. Sums above 100 are
    // accepted.
    if (sum < 100) judge.fail("the probabilities add up to " + std::to_string(sum) + ", less than 100");
}
}  // namespace

// Checks all fields of the level first, then its rules, so a mistyped static object is reported
// before a wrong gameType.
std::string levelFault(const json& level) {
    if (!level.is_object()) return "the level is not an object";
    Judge judge;
    int limit = 0;
    std::string gameType;
    integer(judge, level, "", "mapId");
    integer(judge, level, "", "levelId");
    integer(judge, level, "", "gameTypeCount", &limit);
    text(judge, level, "", "tag", nullptr, true);
    text(judge, level, "", "gameType", &gameType);
    if (const json* points = list(judge, level, "starPointList")) {
        for (size_t index = 0; index < points->size() && judge.ok(); ++index) {
            // The pointer to an element is never null, so a JSON null in this list is reported as
            // "is not a number", not as missing.
            integerValue(judge, &(*points)[index], elementPath("starPointList", index));
        }
    }
    // Points either into level or at the shared empty array; null only after a fault.
    const json* missions = list(judge, level, "missionList");
    eachRecord(judge, missions, "missionList", [&judge](const json& record, const std::string& path) {
        missionFields(judge, record, path);
    });
    const json* table = list(judge, level, "dynamicObjectList");
    eachRecord(judge, table, "dynamicObjectList",
               [&judge](const json& record, const std::string& path) { tileFields(judge, record, path); });
    eachRecord(judge, list(judge, level, "staticObjectList"), "staticObjectList",
               [&judge](const json& record, const std::string& path) { staticObjectFields(judge, record, path); });
    // Guards everything below: past this point missions and table are not null, and the fields the
    // rules read exist with the right types.
    if (!judge.ok()) return judge.take();

    if (gameType != gameTypes::TIME && gameType != gameTypes::MOVE) return "gameType is not TIME or MOVE";
    if (limit <= 0) return "the limit is " + std::to_string(limit);
    // An absent or null missionList arrives here as an empty array and gets the same answer as [].
    if (missions->empty()) return "no mission";
    if (missions->size() > kMaxMissions) return "more than three missions";
    eachRecord(judge, missions, "missionList",
               [&judge](const json& record, const std::string& path) { missionRules(judge, record, path); });
    tileTableRules(judge, *table);
    // Still empty when neither the missions nor the table broke a rule, which is the answer for a
    // playable level.
    return judge.take();
}

std::string mapFault(const json& map) {
    if (!map.is_object()) return "the map is not an object";
    Judge judge;
    integer(judge, map, "", "mapId");
    integer(judge, map, "", "requiredStars");
    text(judge, map, "", "mapName", nullptr, true);
    // Called only for the fault it may record; the elements are not looked at, so a map with a
    // broken level passes here and each level still needs levelFault.
    list(judge, map, "levelList");
    return judge.take();
}

}  // namespace contentrules
