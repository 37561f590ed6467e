#pragma once
// Reader for XML property lists, as sprite-sheet packers write them. The XML itself is read by
// pugixml; this maps the property list onto a JSON value: dict becomes an object (its <key>
// elements name the values that follow them), array an array, string, date and data a string,
// integer and real a number (the whole text must be the number), true and false a boolean.
// Anything else, or nesting deeper than 64, gives a discarded value (is_discarded()).
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace engine {

nlohmann::json parsePropertyList(const std::string& xml);

}  // namespace engine
