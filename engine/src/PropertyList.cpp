/*
 * Turns XML property-list text into a JSON value. parsePropertyList loads the text, takes the
 * first element inside plist and hands it to valueOf, which recurses through dict and array
 * elements down to text, number and boolean leaves. Whatever does not fit the format throws
 * NotAPropertyList from wherever it is found. parsePropertyList catches that, so a caller gets
 * either the complete tree or a discarded value, never a partial one.
 */
#include "engine/PropertyList.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

namespace engine {
namespace {
using nlohmann::json;

// Deeper than any atlas nests; the mapping recurses once per level.
constexpr int kMaxDepth = 64;

// Thrown inside the mapping for anything that is not a property list; becomes a discarded value.
struct NotAPropertyList {};

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The element's text without surrounding white space.
std::string trimmedText(const pugi::xml_node& node) {
    std::string text = node.text().get();
    size_t begin = 0, end = text.size();
    while (begin < end && isSpace(text[begin])) ++begin;
    while (end > begin && isSpace(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

// The whole text must be the number; strtoll and strtod alone accept "12abc" as 12.
long long integerOf(const pugi::xml_node& node) {
    const std::string text = trimmedText(node);
    char* end = nullptr;
    // strtoll sets errno on overflow but never clears it, so an ERANGE left by an earlier call
    // would reject a good number.
    errno = 0;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    // Empty text needs its own test: strtoll then leaves end at the terminator and returns 0,
    // which would pass as a number.
    if (text.empty() || *end != '\0' || errno == ERANGE) throw NotAPropertyList{};
    return value;
}

double realOf(const pugi::xml_node& node) {
    const std::string text = trimmedText(node);
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // strtod accepts "inf" and "nan" and returns infinity on overflow; the finite test rejects all
    // three.
    if (text.empty() || *end != '\0' || !std::isfinite(value)) throw NotAPropertyList{};
    return value;
}

// The next element child after `from`, skipping text, comments and instructions.
pugi::xml_node nextElement(pugi::xml_node from) {
    while (from && from.type() != pugi::node_element) from = from.next_sibling();
    return from;
}

json valueOf(const pugi::xml_node& node, int depth) {
    if (depth > kMaxDepth) throw NotAPropertyList{};
    const std::string tag = node.name();
    if (tag == "dict") {
        json object = json::object();
        // Keys and values are siblings, so each turn consumes a pair: the body moves key onto the
        // value and the loop step goes on to the element after it. A key without a value rejects
        // the whole list; a repeated key keeps its last value.
        for (pugi::xml_node key = nextElement(node.first_child()); key; key = nextElement(key.next_sibling())) {
            const pugi::xml_node value = nextElement(key.next_sibling());
            if (std::string(key.name()) != "key" || !value) throw NotAPropertyList{};
            object[key.text().get()] = valueOf(value, depth + 1);
            key = value;
        }
        return object;
    }
    if (tag == "array") {
        json array = json::array();
        for (pugi::xml_node item = nextElement(node.first_child()); item; item = nextElement(item.next_sibling())) {
            array.push_back(valueOf(item, depth + 1));
        }
        return array;
    }
    // Text keeps its surrounding white space, unlike numbers, and dates and data stay as the
    // strings they were written as.
    if (tag == "string" || tag == "date" || tag == "data") return node.text().get();
    if (tag == "integer") return integerOf(node);
    if (tag == "real") return realOf(node);
    if (tag == "true") return true;
    if (tag == "false") return false;
    throw NotAPropertyList{};
}
}  // namespace

nlohmann::json parsePropertyList(const std::string& xml) {
    pugi::xml_document document;
    if (!document.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8)) {
        return json(json::value_t::discarded);
    }
    const pugi::xml_node plist = document.child("plist");
    const pugi::xml_node root = nextElement(plist.first_child());
    if (!plist || !root) return json(json::value_t::discarded);
    try {
        return valueOf(root, 1);
    } catch (const NotAPropertyList&) {
        return json(json::value_t::discarded);
    }
}

}  // namespace engine
