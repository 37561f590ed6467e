#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "engine/PropertyList.h"
#include "targets/Targets.h"

namespace engine {
// The browser build's reader (engine/src/web/PropertyListJson.cpp), built here under this name
// beside the desktop's XML reader (fuzz/CMakeLists.txt).
nlohmann::json parsePropertyListJson(const std::string& text);
}  // namespace engine

namespace fuzz {
namespace {
using nlohmann::json;

// Whether an XML property list can say the text the same: XML turns a carriage return into a
// line feed, has no control characters, and drops text that is only white space.
bool xmlSaysTheSame(const std::string& text) {
    if (text.find_first_not_of(" \t\n") == std::string::npos) return text.empty();
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n') return false;
    return true;
}

std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else out += c;
    }
    return out;
}

// The XML property list of the value, as the build's packer maps one onto the other; false when
// the value has no such form.
bool toXml(const json& value, std::string& xml) {
    switch (value.type()) {
        case json::value_t::object:
            xml += "<dict>";
            for (const auto& [key, item] : value.items()) {
                if (!xmlSaysTheSame(key)) return false;
                xml += "<key>" + escaped(key) + "</key>";
                if (!toXml(item, xml)) return false;
            }
            xml += "</dict>";
            return true;
        case json::value_t::array:
            xml += "<array>";
            for (const json& item : value)
                if (!toXml(item, xml)) return false;
            xml += "</array>";
            return true;
        case json::value_t::string:
            if (!xmlSaysTheSame(value.get_ref<const std::string&>())) return false;
            xml += "<string>" + escaped(value.get<std::string>()) + "</string>";
            return true;
        case json::value_t::boolean:
            xml += value.get<bool>() ? "<true/>" : "<false/>";
            return true;
        case json::value_t::number_integer:
            xml += "<integer>" + std::to_string(value.get<std::int64_t>()) + "</integer>";
            return true;
        case json::value_t::number_unsigned:
            if (value.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<std::int64_t>::max())) return false;
            xml += "<integer>" + std::to_string(value.get<std::uint64_t>()) + "</integer>";
            return true;
        case json::value_t::number_float: {
            if (!std::isfinite(value.get<double>())) return false;
            char text[40];
            std::snprintf(text, sizeof text, "%.17g", value.get<double>());
            xml += std::string("<real>") + text + "</real>";
            return true;
        }
        default:
            return false;
    }
}

}  // namespace

void runPropertyListJson(std::string_view input) {
    const json web = engine::parsePropertyListJson(std::string(input));
    if (web.is_discarded()) return;
    // What the browser reads of a packed property list is what the desktop reads of the list.
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\">";
    if (!toXml(web, xml)) return;
    xml += "</plist>";
    const json desktop = engine::parsePropertyList(xml);
    check(!desktop.is_discarded() && desktop == web,
          "the browser reads a property list otherwise than the desktop: " + xml.substr(0, 300));
}

}  // namespace fuzz
