// The browser build's property-list reader. Its property lists were converted to JSON when the
// build packed them (tools/web/pack.py maps a plist onto JSON exactly as PropertyList.h says),
// so reading one is reading bounded JSON; text that is not JSON gives a discarded value, as a
// broken property list does.
#include <nlohmann/json.hpp>

#include "engine/BoundedJson.h"
#include "engine/PropertyList.h"

namespace engine {

nlohmann::json parsePropertyList(const std::string& text) { return parseBoundedJson(text, "a property list"); }

}  // namespace engine
