#include <ctime>
#include <string>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "engine/FileUtils.h"
#include "sdk/desktop/social/DesktopSocialLogin.h"
#include "sdk/desktop/social/SocialSession.h"
#include "targets/Targets.h"

namespace fuzz {
namespace {
using nlohmann::json;

// The provider's answer to the code exchange: a session granted holds the token sent and ends
// after now and no later than the longest life a session keeps.
void readTokenAnswer(const std::string& body) {
    const std::int64_t now = 1700000000;
    const std::optional<sdk::social::Session> session = sdk::social::sessionFromTokenAnswer(200, body, now);
    check(!sdk::social::sessionFromTokenAnswer(400, body, now), "a refused exchange granted a session");
    if (!session) return;
    const json grant = json::parse(body, nullptr, false);
    check(grant.is_object() && grant.value("access_token", json()) == session->token && !session->token.empty(),
          "the session's token is not the one sent");
    check(session->expiresAt > now && session->expiresAt <= now + sdk::social::kMaxSessionSeconds,
          "a session ends at " + std::to_string(session->expiresAt) + ", out of its range");
}

// The kept session file, as the sign-in reads it at start: signed in exactly when the file
// holds a session that has not ended, with the file's token; and a session read saves and
// reads back the same.
void readSessionFile(const std::string& text) {
    const std::optional<sdk::social::Session> session = sdk::social::readSessionFile(text);
    if (session) {
        const auto again = sdk::social::readSessionFile(sdk::social::sessionFileText(*session));
        check(again && again->token == session->token && again->expiresAt == session->expiresAt,
              "a session saved does not read back the same");
    }
    writeWritable(sdk::DesktopSocialLogin::kSessionFile, text);
    sdk::DesktopSocialLogin::Options options;
    options.sessionFile = engine::FileUtils::getInstance().getWritablePath() + sdk::DesktopSocialLogin::kSessionFile;
    sdk::DesktopSocialLogin login(options);
    const bool live = session && !session->token.empty() && session->expiresAt > std::time(nullptr);
    check(login.isLoggedIn() == live, "signed in or out against what the session file says");
    check(login.getAccessToken() == (live ? session->token : std::string()), "the token is not the file's");
}

}  // namespace

void runSocialSession(std::string_view input) {
    prepare();
    const std::string text(input);
    readTokenAnswer(text);
    readSessionFile(text);
}

}  // namespace fuzz
