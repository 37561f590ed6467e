/*
 * Reads members of a JSON object by key and throws a FieldError rather than convert a value. The
 * require functions find the value through member and check its type before copying it out or
 * returning a reference. optionalString and forEachElement do their own lookup, because absence is
 * no error for them.
 */
#include "content/JsonFields.h"

#include <limits>

#include <nlohmann/json.hpp>

namespace jsonfields {
namespace {
using nlohmann::json;

// The reference points into object, so it holds only while object lives unchanged.
const json& member(const json& object, const std::string& key) {
    // find on a non-object returns end(), so without this test a wrong container would be reported
    // as a missing key.
    if (!object.is_object()) throw FieldError("not an object where \"" + key + "\" was expected");
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) throw FieldError("\"" + key + "\" is missing");
    return *it;
}

FieldError wrongType(const std::string& key, const char* expected) {
    return FieldError("\"" + key + "\" is not " + expected);
}

template <typename Int>
bool toInteger(const json& value, Int& out) {
    // Tested first because is_number_integer is true for unsigned values too, and a number above
    // 2^63 - 1 read as int64 would turn negative. For Int = int, 3000000000 exceeds 2147483647 and
    // is refused; out then keeps its old value.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<Int>::max())) return false;
        out = static_cast<Int>(number);
        return true;
    }
    // Signed values such as -5 pass on to the range test; 12.5 is a float and stops here.
    if (!value.is_number_integer()) return false;
    const auto number = value.get<std::int64_t>();
    if (number < std::numeric_limits<Int>::min() || number > std::numeric_limits<Int>::max()) return false;
    out = static_cast<Int>(number);
    return true;
}
}  // namespace

int requireInt(const json& object, const std::string& key) {
    int value = 0;
    if (!toInteger(member(object, key), value)) throw wrongType(key, "a 32-bit integer");
    return value;
}

std::int64_t requireInt64(const json& object, const std::string& key) {
    std::int64_t value = 0;
    if (!toInteger(member(object, key), value)) throw wrongType(key, "a 64-bit integer");
    return value;
}

int asInt(const json& value) {
    int result = 0;
    if (!toInteger(value, result)) throw FieldError("not a 32-bit integer");
    return result;
}

bool requireBool(const json& object, const std::string& key) {
    const json& value = member(object, key);
    if (!value.is_boolean()) throw wrongType(key, "a boolean");
    return value.get<bool>();
}

std::string requireString(const json& object, const std::string& key) {
    const json& value = member(object, key);
    if (!value.is_string()) throw wrongType(key, "a string");
    return value.get<std::string>();
}

const json& requireObject(const json& object, const std::string& key) {
    const json& value = member(object, key);
    if (!value.is_object()) throw wrongType(key, "an object");
    return value;
}

std::string optionalString(const json& object, const std::string& key, const std::string& fallback) {
    if (!object.is_object()) throw FieldError("not an object where \"" + key + "\" was expected");
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return fallback;
    if (!it->is_string()) throw wrongType(key, "a string");
    return it->get<std::string>();
}

void forEachElement(const json& object, const std::string& key,
                    const std::function<void(const json& element)>& read) {
    if (!object.is_object()) throw FieldError("not an object where \"" + key + "\" was expected");
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return;
    if (!it->is_array()) throw wrongType(key, "an array");
    for (size_t index = 0; index < it->size(); ++index) {
        try {
            read((*it)[index]);
        } catch (const FieldError& error) {
            // Nested lists add their prefixes from the inside out, giving "outer[0]: inner[2]: "
            // before the fault. The rethrow ends the loop: earlier elements have already been
            // handed to read, later ones never are.
            throw FieldError(key + "[" + std::to_string(index) + "]: " + error.what());
        }
    }
}

}  // namespace jsonfields
