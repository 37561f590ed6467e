#pragma once
// Checked reads of JSON object members for the records built from files and from the backend.
//
// Every read names what is wrong in the message of the FieldError it throws ("\"probability\" is
// not an integer", "missionList[1]: \"missionCount\" is missing"), so whoever refuses a record can
// say why. Integers must be JSON integers that fit the C++ type: 12.5, true and "12" are refused,
// not converted, because a silently converted limit or count is worse than a refused level.
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace jsonfields {

class FieldError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

int requireInt(const nlohmann::json& object, const std::string& key);
std::int64_t requireInt64(const nlohmann::json& object, const std::string& key);
bool requireBool(const nlohmann::json& object, const std::string& key);
std::string requireString(const nlohmann::json& object, const std::string& key);
const nlohmann::json& requireObject(const nlohmann::json& object, const std::string& key);
// A bare value (an array element) that must be a 32-bit integer.
int asInt(const nlohmann::json& value);

// A missing or null member gives the fallback; a member of any other non-string type is an error.
std::string optionalString(const nlohmann::json& object, const std::string& key,
                           const std::string& fallback);

// Calls read on every element of the array under key, in order; a missing or null member is an
// empty list. A FieldError thrown by read comes out prefixed with "key[index]: ".
void forEachElement(const nlohmann::json& object, const std::string& key,
                    const std::function<void(const nlohmann::json& element)>& read);

}  // namespace jsonfields
