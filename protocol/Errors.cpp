/*
 * Builds error objects and recognises the frames that carry them.
 */
#include "protocol/Errors.h"

namespace protocol {

nlohmann::json makeError(const std::string& key, const std::string& code, const std::string& detail) {
    nlohmann::json error = {{key, code}};
    if (!detail.empty()) error[errorkey::kDetail] = detail;
    return error;
}

bool hasError(const nlohmann::json& frame) {
    if (!frame.is_object()) return false;
    const auto it = frame.find("error");
    // A null "error" counts as success, so {"error": null} gives false.
    return it != frame.end() && !it->is_null();
}

}  // namespace protocol
