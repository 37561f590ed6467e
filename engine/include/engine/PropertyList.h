#pragma once
// Reader for XML property lists (dict, array, key, string, integer, real, true, false, date,
// data as text). The result is a JSON value: dicts become objects, arrays arrays, scalars their
// JSON kind. Malformed input gives a discarded value (is_discarded()).
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace engine {

nlohmann::json parsePropertyList(const std::string& xml);

}  // namespace engine
