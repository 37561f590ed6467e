/*
 * Looks a token up by exact match in an in-memory table and leaves the passed store untouched.
 */
#include "server/service/SocialVerifier.h"

namespace keloserver {

std::optional<SocialAccount> FixedSocialVerifier::verify(const std::string& accessToken, Store&) const {
    const auto it = accounts_.find(accessToken);
    if (it == accounts_.end()) return std::nullopt;
    return SocialAccount{it->second.id, it->second.name};
}

}  // namespace keloserver
