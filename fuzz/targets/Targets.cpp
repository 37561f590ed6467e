/*
 * Ties the name of each fuzz target to the function that runs it, in one table that lookups walk
 * from the top.
 */
#include "FuzzSupport.h"
#include "targets/Targets.h"

namespace fuzz {

const std::vector<Target>& targets() {
    // Built on the first call and kept until the process ends, so a pointer into it stays good.
    static const std::vector<Target> all = {
        {"content_cache", runContentCache}, {"player_file", runPlayerFile}, {"language_file", runLanguageFile},
        {"atlas", runAtlas},                {"settings", runSettings},      {"replay", runReplay},
        {"backend_answer", runBackendAnswer}, {"server_request", runServerRequest},
        {"server_connection", runServerConnection}, {"stored_json", runStoredJson},
        {"handshake", runHandshake},          {"url_form", runUrlForm},
        {"identity", runIdentity},            {"server_settings", runServerSettings},
        {"social_session", runSocialSession}, {"http_reply", runHttpReply},
        {"user_defaults", runUserDefaults},   {"property_list_json", runPropertyListJson},
        {"result_check", runResultCheck},
    };
    return all;
}

const Target* findTarget(std::string_view name) {
    for (const Target& target : targets()) {
        // The whole name must match, case included: "stored" does not find "stored_json".
        if (name == target.name) return &target;
    }
    // An unknown name gives null, so test the result before using it.
    return nullptr;
}

}  // namespace fuzz
