/*
 * Answers the HTTP end points of a browser sign-in that follows OAuth's authorization code flow
 * with PKCE. showSignIn checks the app's request and signs it into a form, takeSignIn checks the
 * posted form and sends a code back to the app, and exchangeCode trades that code and its verifier
 * for a token, which the remaining end points inspect, use or revoke. Database work runs as tasks
 * on the storage pool: a task puts its result as JSON in StorageOutcome::answer, and a second
 * callback turns that into the reply. The callbacks run after the handler may have returned, so
 * they capture copies of what they need from the request.
 */
#include "server/identity/IdentityProvider.h"

#include <functional>
#include <future>
#include <map>
#include <memory>

#include <nlohmann/json.hpp>

#include "protocol/Json.h"
#include "protocol/Text.h"
#include "server/friends/FriendStore.h"
#include "server/identity/IdentityFriends.h"
#include "server/identity/IdentityStore.h"
#include "server/identity/Password.h"
#include "server/identity/Pkce.h"
#include "server/identity/SignInPage.h"
#include "server/net/Crypto.h"
#include "server/service/Log.h"

namespace keloserver::identity {
namespace {

namespace http = boost::beast::http;
using nlohmann::json;

// Carries the form's nonce; takeSignIn wants the same value in the cookie and in the form.
constexpr const char* kCookieName = "kelo_signin";
// How long a sign-in page may stay open before its form is refused.
constexpr std::int64_t kFormLifeMs = 10 * 60 * 1000;
// The app gets its state back unchanged to match it with its own request, so a longer one is
// refused rather than cut.
constexpr std::size_t kMaxStateBytes = 512;
constexpr std::size_t kMaxNameBytes = 64;
constexpr std::size_t kMaxEmailBytes = 254;
// The fields the sign-in form carries back, signed.
const char* const kSignedFields[] = {"client_id", "code_challenge", "expires", "nonce", "redirect_uri", "scope",
                                     "state"};

// The answers of this file are all built through here, which keeps tokens and codes out of caches
// and keeps a page's address, with its query, out of the Referer header of the next request.
HttpResponse respond(http::status status, const std::string& contentType, std::string body) {
    // 11 is how Beast writes HTTP/1.1.
    HttpResponse response(status, 11);
    response.set(http::field::content_type, contentType);
    response.set(http::field::cache_control, "no-store");
    response.set(http::field::pragma, "no-cache");
    response.set("X-Content-Type-Options", "nosniff");
    response.set("Referrer-Policy", "no-referrer");
    response.body() = std::move(body);
    return response;
}

HttpResponse html(http::status status, std::string body) {
    HttpResponse response = respond(status, "text/html; charset=utf-8", std::move(body));
    // Nothing on these pages runs a script, loads a resource or may be framed by another site.
    response.set("Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'; frame-ancestors 'none'");
    // Says the same as frame-ancestors, for browsers that know only the older header.
    response.set("X-Frame-Options", "DENY");
    return response;
}

HttpResponse jsonAnswer(http::status status, const json& body) {
    return respond(status, "application/json", protocol::writeJson(body));
}

// The social graph's shape of a refused token.
HttpResponse graphError(const std::string& message) {
    return jsonAnswer(http::status::bad_request,
                      {{"error", {{"message", message}, {"type", "OAuthException"}, {"code", 190}}}});
}

// RFC 6749's shape of a refused token request.
HttpResponse oauthError(http::status status, const std::string& error, const std::string& description) {
    return jsonAnswer(status, {{"error", error}, {"error_description", description}});
}

// A 303 makes the browser follow with a GET even after a POST, so the sign-in form's fields, the
// password among them, are not posted on to the app's address.
HttpResponse redirectTo(const std::string& location) {
    HttpResponse response = respond(http::status::see_other, "text/plain", "");
    response.set(http::field::location, location);
    return response;
}

// Appends the fields as a query, both names and values encoded: code=a and state=b on address R
// give R?code=a&state=b. The address must have no query of its own, since the first separator is a
// question mark.
std::string withQuery(const std::string& redirectUri, const FormFields& fields) {
    std::string out = redirectUri;
    char separator = '?';
    for (const auto& [name, value] : fields) {
        out += separator + urlEncode(name) + "=" + urlEncode(value);
        separator = '&';
    }
    return out;
}

// The JSON end points' answer when a storage task comes back without an outcome; the sign-in page
// shows an HTML page instead.
HttpResponse unavailable() {
    return jsonAnswer(http::status::service_unavailable, {{"error", "temporarily_unavailable"}});
}

// A missing field and an empty one look the same to the caller, so a required field is tested with
// empty().
std::string field(const FormFields& fields, const char* name) {
    const auto it = fields.find(name);
    return it == fields.end() ? std::string() : it->second;
}

// Walks the Cookie header pair by pair and returns the first match, or "" when there is none. With
// "a=1; kelo_signin=xyz" the first round takes "a=1" and leaves " kelo_signin=xyz"; the second
// drops the leading space and returns "xyz".
std::string cookie(const HttpRequest& request, std::string_view name) {
    const auto header = request.find(http::field::cookie);
    if (header == request.end()) return "";
    std::string_view text = header->value();
    while (!text.empty()) {
        const std::size_t semicolon = text.find(';');
        std::string_view pair = text.substr(0, semicolon);
        // Without another semicolon the rest becomes empty, which ends the loop after this pair.
        text = semicolon == std::string_view::npos ? std::string_view() : text.substr(semicolon + 1);
        while (!pair.empty() && pair.front() == ' ') pair.remove_prefix(1);
        // The '=' must follow the name at once, or a cookie called kelo_signin2 would match too;
        // the size is compared first so that the index stays inside the pair.
        if (pair.substr(0, name.size()) == name && pair.size() > name.size() && pair[name.size()] == '=')
            return std::string(pair.substr(name.size() + 1));
    }
    return "";
}

// Compares only the start of the type, so that a parameter such as "; charset=UTF-8" after it is
// accepted.
bool isFormPost(const HttpRequest& request) {
    const std::string type(request[http::field::content_type]);
    return request.method() == http::verb::post && type.rfind("application/x-www-form-urlencoded", 0) == 0;
}

bool hasControlCharacters(const std::string& text) {
    // Where char is signed, the bytes of non-ASCII UTF-8 letters are negative and would count as
    // below 0x20 without the cast.
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return true;
    return false;
}

// Strips spaces only, not tabs or line ends. For "  Ann " first is 2 and the last non-space is at
// 4, so 4 - 2 + 1 = 3 characters remain.
std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Text a person typed: UTF-8 without control characters.
bool isPlainText(const std::string& text) { return protocol::isText(text) && !hasControlCharacters(text); }

// "" when the name, address and password can sign in, or what is wrong with them.
std::string accountFault(const std::string& name, const std::string& email, const std::string& password,
                         bool asksPassword) {
    if (name.empty() || name.size() > kMaxNameBytes || !isPlainText(name))
        return "Give a display name of 1 to 64 characters.";
    const std::size_t at = email.find('@');
    const bool shaped = at != std::string::npos && at > 0 && at + 1 < email.size() &&
                        email.find('@', at + 1) == std::string::npos && email.find(' ') == std::string::npos &&
                        email.find('.', at) != std::string::npos;
    if (!shaped || email.size() > kMaxEmailBytes || !isPlainText(email))
        return "Give an e-mail address such as name@example.org.";
    // With e-mail-only sign-in the form has no password to judge, so its length is not looked at.
    if (asksPassword && (password.size() < kMinPasswordBytes || password.size() > kMaxPasswordBytes))
        return "Give a password of 8 to 128 characters.";
    return "";
}

// Both turn a count for a period into a rate per second, followed by the count itself:
// perMinute(6) is {0.1, 6} and perHour(36) is {0.01, 36}.
RatePolicy perMinute(double count) { return {count / 60, count}; }
RatePolicy perHour(double count) { return {count / 3600, count}; }

HttpResponse tooMany(double seconds, const std::string& message) {
    HttpResponse response = html(http::status::too_many_requests, errorPage(message));
    // Retry-After takes whole seconds. The cast drops the fraction and the 1 makes up for it, so
    // 12.4 becomes 13 and a wait below one second becomes 1, not 0.
    response.set(http::field::retry_after, std::to_string(static_cast<long long>(seconds) + 1));
    return response;
}

// How a sign-in's storage task ended short of a code.
constexpr const char* kRefusal = "refusal";
// These two are values stored under the kRefusal key; the storage task of takeSignIn writes them
// and its callback compares them.
constexpr const char* kWrongPassword = "wrong_password";
constexpr const char* kTooManyAccounts = "too_many_accounts";

// The cast matters: std::tolower is undefined for a negative value other than EOF, which a
// non-ASCII byte would be where char is signed.
std::string lowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The Authorization header wins over the access_token field. The fields may come from a query or,
// for deleteAccount, from the form body; with neither the result is "", which is then inspected
// like any other token.
std::string bearerToken(const HttpRequest& request, const FormFields& query) {
    const std::string header(request[http::field::authorization]);
    if (header.rfind("Bearer ", 0) == 0) return header.substr(7);
    return field(query, "access_token");
}

}  // namespace

// The form key is derived from the app secret under a label of its own, so the secret itself does
// not sign forms. It comes out the same after a restart, so open sign-in pages stay good then, but
// not after a change of the secret.
IdentityProvider::IdentityProvider(const IdentitySettings& settings, StoragePool& storage)
    : settings_(settings), storage_(storage),
      formKey_(crypto::hmacSha256Base64(settings.appSecret, "kelotile sign-in form")),
      attemptsByAddress_(perMinute(settings.attemptsPerMinute)),
      attemptsByAccount_(perMinute(settings.accountAttemptsPerMinute)),
      newAccountsByAddress_(perHour(settings.newAccountsPerHour)) {
    if (settings.emailOnlySignIn)
        logLine("identity: WARNING: identity.email_only_sign_in is on: an e-mail address alone signs in as its "
                "account, no password asked. Anyone who knows a player's address is that player: switch it off "
                "on any server others can reach");
    if (!settings.testAccounts.empty())
        logLine("identity: WARNING: identity.test_accounts makes " + std::to_string(settings.testAccounts.size()) +
                " accounts whose passwords stand in the settings file: for development and tests only, remove "
                "them on any server others can reach");
    makeTestAccounts();
}

// Creates the configured accounts that do not exist yet and links their friends, and blocks the
// constructor until that has ended. An account found by its address is left as it is, with its
// stored name and password.
void IdentityProvider::makeTestAccounts() {
    if (settings_.testAccounts.empty()) return;
    const std::vector<TestAccount> accounts = settings_.testAccounts;
    const int iterations = settings_.passwordIterations;
    // Lives on this stack and is captured by reference below; that holds because the wait at the
    // end keeps this function from returning before set_value has been called.
    std::promise<void> made;
    storage_.submit(
        "identity",
        [accounts, iterations](Store& store) {
            IdentityStore identities(store.database());
            std::map<std::string, std::string> ids;  // by e-mail address
            for (const TestAccount& test : accounts) {
                std::optional<Account> account = identities.find(test.email);
                if (!account)
                    account = identities.create(test.email, test.name, hashPassword(test.password, iterations), nowMs());
                // Filled for the whole list before any linking, so an account can name a friend
                // that stands later in the list.
                ids[test.email] = account->id;
            }
            IdentityFriends friendships(store.database());
            // A friend's address that is not among the test accounts is skipped. Two accounts
            // naming each other cause no duplicates, as befriend ignores existing links.
            for (const TestAccount& test : accounts)
                for (const std::string& email : test.friends)
                    if (ids.count(email)) friendships.befriend(ids[test.email], ids[email]);
            return StorageOutcome{};
        },
        [&made](std::optional<StorageOutcome> outcome) {
            // A failure is only logged. The promise is fulfilled in this case too, or the
            // constructor would wait for ever.
            if (!outcome) logLine("identity: the test accounts could not be made");
            made.set_value();
        });
    // Before the first request: a sign-in racing the task would make a test account of its own.
    made.get_future().wait();
}

// Picks the handler by path and method. The target must begin with kPathPrefix: the prefix is cut
// off by length without being compared, and substr throws when the path is shorter.
void IdentityProvider::serve(const HttpRequest& request, const std::string& peerAddress, HttpReply reply) {
    const std::string_view target = request.target();
    const std::string_view path = target.substr(0, target.find('?')).substr(kPathPrefix.size());
    const bool get = request.method() == http::verb::get;
    if (path == "authorize" && get) return showSignIn(request, std::move(reply));
    // Any method but GET ends up here; takeSignIn turns away what is not a form POST. The token
    // and revoke end points check their method in the handler in the same way.
    if (path == "authorize") return takeSignIn(request, peerAddress, std::move(reply));
    if (path == "token") return exchangeCode(request, std::move(reply));
    if (path == "debug_token" && get) return inspectToken(request, std::move(reply));
    if (path == "me" && get) return describeAccount(request, std::move(reply));
    if (path == "revoke") return revokeToken(request, std::move(reply));
    if (path == "me/friends" && get) return listFriends(request, std::move(reply));
    // The method is checked here because deleteAccount also accepts requests without a form body
    // and so cannot tell a POST by it.
    if (path == "delete_account" && request.method() == http::verb::post) return deleteAccount(request, std::move(reply));
    // Also reached by a known path with the wrong method, such as a POST to "me".
    reply(jsonAnswer(http::status::not_found, {{"error", "no such end point"}}));
}

// Joins the signed fields in the fixed order of kSignedFields, so the order in which a browser
// posts them does not matter. Values are encoded so that an '&' or '=' inside one cannot pass for
// a border between fields: a state of "a&b" is signed as "state=a%26b&". A missing field is signed
// as an empty one.
std::string IdentityProvider::formSignature(const FormFields& hidden) const {
    std::string canonical;
    for (const char* name : kSignedFields) canonical += std::string(name) + "=" + urlEncode(field(hidden, name)) + "&";
    return crypto::hmacSha256Base64(formKey_, canonical);
}

// --- the sign-in page ------------------------------------------------------------------------

void IdentityProvider::showSignIn(const HttpRequest& request, HttpReply reply) {
    const std::optional<FormFields> query = parseForm(queryOf(request.target()));
    if (!query) return reply(html(http::status::bad_request, errorPage("The sign-in request is malformed.")));
    const std::string clientId = field(*query, "client_id");
    // The order of the checks decides who hears of a fault: up to the test of this address it is
    // shown as a page to the person, after it refuse sends it to the app.
    const std::string redirectUri = field(*query, "redirect_uri");
    // Until the app and its return address are known good, nothing is sent back to it.
    if (!crypto::constantTimeEquals(clientId, settings_.appId))
        return reply(html(http::status::bad_request, errorPage("The sign-in request names an unknown app.")));
    if (!isLoopbackRedirect(redirectUri))
        return reply(html(http::status::bad_request,
                          errorPage("The app's return address must be its own listener on this machine "
                                    "(http://127.0.0.1:PORT/...).")));
    const std::string state = field(*query, "state");
    // Captures by reference, so it is for use within this call only. It can run before the state
    // has been checked, hence it leaves out one that is empty or too long.
    const auto refuse = [&](const std::string& error, const std::string& description) {
        FormFields back{{"error", error}, {"error_description", description}};
        if (!state.empty() && state.size() <= kMaxStateBytes) back["state"] = state;
        reply(redirectTo(withQuery(redirectUri, back)));
    };
    if (field(*query, "response_type") != "code") return refuse("unsupported_response_type", "only code");
    if (field(*query, "code_challenge_method") != "S256" || !isS256Challenge(field(*query, "code_challenge")))
        return refuse("invalid_request", "an S256 code_challenge is required");
    if (state.empty() || state.size() > kMaxStateBytes || !isPlainText(state))
        return refuse("invalid_request", "a state of 1 to 512 characters is required");

    // The form itself carries all that takeSignIn will need, so the server stores nothing between
    // showing the page and receiving the post. A field added here must be added to kSignedFields
    // as well, or it would travel unsigned and be dropped on return.
    FormFields hidden{{"client_id", clientId},
                      {"code_challenge", field(*query, "code_challenge")},
                      {"expires", std::to_string(nowMs() + kFormLifeMs)},
                      {"nonce", randomToken()},
                      {"redirect_uri", redirectUri},
                      {"scope", isPlainText(field(*query, "scope")) ? field(*query, "scope").substr(0, 200) : ""},
                      {"state", state}};
    // Comes after the other fields are set, as a later change to one of them would no longer match
    // the signature.
    hidden["signature"] = formSignature(hidden);
    // Name, address and message are empty on the first showing; takeSignIn fills them when it
    // shows the form again.
    HttpResponse page = html(http::status::ok, signInPage({hidden, hidden["scope"], "", "", "", !settings_.emailOnlySignIn}));
    // The form is good only with this cookie beside it: a page of another site can post the
    // form's fields but never send the cookie (SameSite) nor read it (HttpOnly).
    page.set(http::field::set_cookie, std::string(kCookieName) + "=" + hidden["nonce"] +
                                          "; Path=/identity/; HttpOnly; SameSite=Strict; Max-Age=600");
    reply(std::move(page));
}

void IdentityProvider::takeSignIn(const HttpRequest& request, const std::string& peerAddress, HttpReply reply) {
    const std::optional<FormFields> form = isFormPost(request) ? parseForm(request.body()) : std::nullopt;
    if (!form) return reply(html(http::status::bad_request, errorPage("The sign-in form is malformed.")));
    FormFields hidden;
    // Rebuilds exactly the set that was signed and takes nothing else from the post into it; the
    // name, address, password and action are read separately.
    for (const char* name : kSignedFields) hidden[name] = field(*form, name);
    hidden["signature"] = field(*form, "signature");
    const bool signedByUs = crypto::constantTimeEquals(formSignature(hidden), hidden["signature"]);
    // An absent cookie reads as "", so without the first test an empty nonce would match a browser
    // that sent no cookie at all.
    const bool sameBrowser =
        !hidden["nonce"].empty() && crypto::constantTimeEquals(cookie(request, kCookieName), hidden["nonce"]);
    // atoll gives 0 for text that is no number, which then counts as long expired.
    const std::int64_t expires = std::atoll(hidden["expires"].c_str());
    if (!signedByUs || !sameBrowser || expires <= nowMs())
        return reply(html(http::status::bad_request,
                          errorPage("This sign-in form has expired or did not come from this page. "
                                    "Start the sign-in again from the game.")));
    // Not tested again for being a loopback address: showSignIn signs only addresses that passed,
    // and the signature has just been checked.
    const std::string redirectUri = hidden["redirect_uri"];
    const std::string state = hidden["state"];
    // After the signature check, because it redirects to an address taken from the form, and
    // before the checks of name and password, so that a person can cancel with empty fields.
    if (field(*form, "action") == "cancel")
        return reply(redirectTo(withQuery(redirectUri, {{"error", "access_denied"}, {"state", state}})));

    const bool asksPassword = !settings_.emailOnlySignIn;
    const std::string name = trimmed(field(*form, "name"));
    const std::string email = lowerCase(trimmed(field(*form, "email")));
    const std::string password = field(*form, "password");
    // What the page shows if the person has to try again. It keeps the same signed fields, so the
    // cookie still fits and the expiry is not extended; text that is not plain is blanked, and the
    // password has to be typed anew.
    SignInForm again{hidden, hidden["scope"], isPlainText(name) ? name : "", isPlainText(email) ? email : "", "",
                     asksPassword};
    again.message = accountFault(name, email, password, asksPassword);
    if (!again.message.empty()) return reply(html(http::status::bad_request, signInPage(again)));
    // Counted before the password is tried: a guesser pays for every guess, right or wrong.
    if (!attemptsByAddress_.allow(peerAddress))
        return reply(tooMany(attemptsByAddress_.secondsUntil(peerAddress),
                             "Too many sign-in attempts from this network. Wait a minute and try again."));
    // Asked only after the network's limit has let the attempt through, so attempts refused there
    // do not use up the account's allowance.
    if (!attemptsByAccount_.allow(email))
        return reply(tooMany(attemptsByAccount_.secondsUntil(email),
                             "Too many sign-in attempts for this account. Wait a minute and try again."));

    // The first value, the account id, is filled in by the storage task once the account is found
    // or made; the others come from the signed fields.
    CodeGrant grant{"", hidden["client_id"], redirectUri, hidden["code_challenge"], hidden["scope"]};
    const std::int64_t codeLifeMs = static_cast<std::int64_t>(settings_.codeSeconds * 1000);
    const int iterations = settings_.passwordIterations;
    // Named here so that the task can capture the limiter without capturing the provider. It is
    // still a reference to a member, so the provider must outlive the tasks it has submitted.
    AddressRateLimiter& newAccounts = newAccountsByAddress_;
    // One address's sign-ins stay in order on one worker, so two first sign-ins of it cannot
    // both make its account.
    storage_.submit(
        "identity:" + crypto::sha256Hex(email),
        [grant, name, email, password, asksPassword, iterations, codeLifeMs, peerAddress,
         &newAccounts](Store& store) mutable {
            IdentityStore identities(store.database());
            StorageOutcome outcome;
            std::optional<Account> account = identities.find(email);
            if (account) {
                // An account made while e-mail-only sign-in was on has no password hash. Once
                // passwords are asked it is refused just like a wrong password.
                if (asksPassword && !(account->passwordHash && passwordMatches(password, *account->passwordHash))) {
                    outcome.answer = {{kRefusal, kWrongPassword}};
                    return outcome;
                }
                // The name typed at the latest successful sign-in replaces the stored one; a
                // refused attempt has returned before this and changes nothing.
                identities.rename(account->id, name);
            } else {
                // Only a first sign-in counts against the hourly limit of new accounts. It is
                // asked before the password is hashed, so a refused request does not cost the
                // hashing rounds.
                if (!newAccounts.allow(peerAddress)) {
                    outcome.answer = {{kRefusal, kTooManyAccounts}};
                    return outcome;
                }
                account = identities.create(email, name,
                                            asksPassword ? std::optional<std::string>(hashPassword(password, iterations))
                                                         : std::nullopt,
                                            nowMs());
            }
            grant.accountId = account->id;
            outcome.answer = {{"code", identities.issueCode(grant, nowMs(), codeLifeMs)}};
            return outcome;
        },
        [reply, redirectUri, state, again](std::optional<StorageOutcome> outcome) mutable {
            if (!outcome) return reply(html(http::status::service_unavailable, errorPage("Try again in a moment.")));
            // A successful answer holds only "code", so the default "" stands for no refusal.
            const std::string refusal = outcome->answer.value(kRefusal, "");
            if (refusal == kWrongPassword) {
                again.message = "The e-mail address or the password is wrong.";
                return reply(html(http::status::forbidden, signInPage(again)));
            }
            // A flat hour instead of the limiter's own figure; tooMany turns it into a Retry-After
            // of 3601.
            if (refusal == kTooManyAccounts)
                return reply(tooMany(3600, "Too many new accounts from this network. Try again later."));
            HttpResponse back = redirectTo(
                withQuery(redirectUri, {{"code", outcome->answer["code"].get<std::string>()}, {"state", state}}));
            // Max-Age=0 deletes the cookie, for which the path has to equal the one it was set
            // with. From then on the same form fails the cookie check if posted again; after a
            // refusal the cookie stays, so the person can retry.
            back.set(http::field::set_cookie, std::string(kCookieName) + "=; Path=/identity/; HttpOnly; "
                                                                          "SameSite=Strict; Max-Age=0");
            reply(std::move(back));
        });
}

// --- the app's end points --------------------------------------------------------------------

void IdentityProvider::exchangeCode(const HttpRequest& request, HttpReply reply) {
    const std::optional<FormFields> form = isFormPost(request) ? parseForm(request.body()) : std::nullopt;
    if (!form) return reply(oauthError(http::status::bad_request, "invalid_request", "a form POST is required"));
    if (field(*form, "grant_type") != "authorization_code")
        return reply(oauthError(http::status::bad_request, "unsupported_grant_type", "only authorization_code"));
    // No app secret is asked for: the code_verifier, matched with the challenge signed into the
    // form, shows that the caller is the one who began the sign-in.
    if (!crypto::constantTimeEquals(field(*form, "client_id"), settings_.appId))
        return reply(oauthError(http::status::unauthorized, "invalid_client", "unknown client_id"));
    const std::string code = field(*form, "code");
    const std::string verifier = field(*form, "code_verifier");
    const std::string redirectUri = field(*form, "redirect_uri");
    if (code.empty() || redirectUri.empty() || !isCodeVerifier(verifier))
        return reply(oauthError(http::status::bad_request, "invalid_request",
                                "code, redirect_uri and a code_verifier of 43 to 128 characters are required"));
    const std::string appId = settings_.appId;
    const std::int64_t tokenLifeMs = static_cast<std::int64_t>(settings_.tokenSeconds * 1000);
    // Tasks under one key stay in order on one worker, as takeSignIn relies on too, so two
    // exchanges of the same code cannot overlap.
    storage_.submit(
        "identity",
        [code, verifier, redirectUri, appId, tokenLifeMs](Store& store) {
            std::string token;
            const Redemption result = IdentityStore(store.database())
                                          .redeemCode(code, appId, redirectUri, verifier, appId, nowMs(), tokenLifeMs,
                                                      token);
            StorageOutcome outcome;
            outcome.answer = {{"issued", result == Redemption::Issued}, {"token", token}};
            return outcome;
        },
        [reply, tokenLifeMs](std::optional<StorageOutcome> outcome) {
            if (!outcome) return reply(unavailable());
            // Every result other than Issued gets this one answer, so the app does not learn which
            // of the reasons applied.
            if (!outcome->answer["issued"].get<bool>())
                return reply(oauthError(http::status::bad_request, "invalid_grant",
                                        "the code is unknown, expired, already used or not for this verifier"));
            // The lifetime is kept in milliseconds inside and told in seconds: 3600000 becomes
            // 3600.
            reply(jsonAnswer(http::status::ok, {{"access_token", outcome->answer["token"]},
                                                {"token_type", "bearer"},
                                                {"expires_in", tokenLifeMs / 1000}}));
        });
}

void IdentityProvider::inspectToken(const HttpRequest& request, HttpReply reply) {
    const std::optional<FormFields> query = parseForm(queryOf(request.target()));
    if (!query) return reply(graphError("Malformed request."));
    // Only the app itself may ask, and only about its own tokens.
    if (!crypto::constantTimeEquals(field(*query, "access_token"), settings_.appId + "|" + settings_.appSecret))
        return reply(graphError("Invalid OAuth access token: the app's access token is required."));
    const std::string token = field(*query, "input_token");
    const std::string appId = settings_.appId;
    storage_.submit(
        "identity",
        [token](Store& store) {
            const TokenInfo info = IdentityStore(store.database()).inspect(token, nowMs());
            StorageOutcome outcome;
            // The expiry time is also turned from milliseconds into seconds here.
            outcome.answer = {{"valid", info.valid},
                              {"user_id", info.accountId},
                              {"app_id", info.appId},
                              {"expires_at", info.expiresMs / 1000}};
            return outcome;
        },
        [reply, appId](std::optional<StorageOutcome> outcome) {
            if (!outcome) return reply(unavailable());
            const json& info = outcome->answer;
            // Belonging to the app and being valid are told apart. A token of this app that is not
            // valid is reported with is_valid false but still with its user and expiry; for any
            // other token these are withheld and an error is put inside data, with the HTTP status
            // still 200.
            const bool ours = info["app_id"].get<std::string>() == appId;
            json data = {{"app_id", appId}, {"type", "USER"}, {"is_valid", ours && info["valid"].get<bool>()}};
            if (ours) {
                data["user_id"] = info["user_id"];
                data["expires_at"] = info["expires_at"];
            } else {
                data["error"] = {{"code", 190}, {"message", "Invalid OAuth access token."}};
            }
            reply(jsonAnswer(http::status::ok, {{"data", data}}));
        });
}

// The common frame of the end points that act for a token's account. The token is inspected and
// the work done in one storage task, and the work runs only for a valid token of this app. It
// returns a JSON object; a top-level "error" in it makes the reply a 403. As it runs later on the
// storage pool, it must capture by value.
void IdentityProvider::forAccount(const std::string& token, bool writes, HttpReply reply,
                                  std::function<json(Store& store, const TokenInfo& info)> work) {
    const std::string appId = settings_.appId;
    StorageTask task = [token, appId, work](Store& store) {
        const TokenInfo info = IdentityStore(store.database()).inspect(token, nowMs());
        StorageOutcome outcome;
        // Wrapping the result under "answer" lets the callback tell a finished work from a refused
        // token, for which the answer stays unset.
        if (info.valid && info.appId == appId) outcome.answer = {{"answer", work(store, info)}};
        return outcome;
    };
    StorageDone done = [reply](std::optional<StorageOutcome> outcome) {
        if (!outcome) return reply(unavailable());
        if (!outcome->answer.is_object() || !outcome->answer.contains("answer"))
            return reply(graphError("Error validating access token: it is unknown, expired or revoked."));
        const json& answer = outcome->answer["answer"];
        reply(jsonAnswer(answer.contains("error") ? http::status::forbidden : http::status::ok, answer));
    };
    // Work that changes the database must come with writes set, since the other branch hands it to
    // the pool as a read.
    if (writes) storage_.submit("identity", std::move(task), std::move(done));
    else storage_.submitRead("identity", std::move(task), std::move(done));
}

void IdentityProvider::describeAccount(const HttpRequest& request, HttpReply reply) {
    const std::optional<FormFields> query = parseForm(queryOf(request.target()));
    if (!query) return reply(graphError("Malformed request."));
    // No permission is asked for here: a valid token of this app is enough for the account's id
    // and name.
    forAccount(bearerToken(request, *query), false, std::move(reply),
               [](Store&, const TokenInfo& info) { return json{{"id", info.accountId}, {"name", info.accountName}}; });
}

void IdentityProvider::revokeToken(const HttpRequest& request, HttpReply reply) {
    const std::optional<FormFields> form = isFormPost(request) ? parseForm(request.body()) : std::nullopt;
    // An empty token is a malformed request, whereas an unknown one is answered with success like
    // a real one.
    if (!form || field(*form, "token").empty())
        return reply(oauthError(http::status::bad_request, "invalid_request", "a form POST with token is required"));
    const std::string token = field(*form, "token");
    storage_.submit(
        "identity",
        [token](Store& store) {
            IdentityStore(store.database()).revoke(token);
            return StorageOutcome{};
        },
        // Whether there was such a token is nobody's business (RFC 7009): the answer is the same.
        [reply](std::optional<StorageOutcome> outcome) {
            reply(outcome ? jsonAnswer(http::status::ok, {{"success", true}}) : unavailable());
        });
}

void IdentityProvider::listFriends(const HttpRequest& request, HttpReply reply) {
    const std::optional<FormFields> query = parseForm(queryOf(request.target()));
    if (!query) return reply(graphError("Malformed request."));
    const std::string appId = settings_.appId;
    forAccount(bearerToken(request, *query), false, std::move(reply), [appId](Store& store, const TokenInfo& info) {
        // Checked inside the task because the scope is known only once the token has been
        // inspected. The "error" key makes forAccount answer 403.
        if (!scopeHolds(info.scope, kFriendsPermission))
            return json{{"error",
                         {{"message", "(#200) Requires user_friends permission."}, {"type", "OAuthException"}, {"code", 200}}}};
        // Made an array from the start, so that an account without friends gives [] and not null.
        json data = json::array();
        for (const FriendAccount& account : IdentityFriends(store.database()).friendsWhoPlay(info.accountId, appId))
            data.push_back({{"id", account.id}, {"name", account.name}});
        // The total counts the friends listed, that is those who have used the app, not all of the
        // account's friendships.
        return json{{"data", data}, {"summary", {{"total_count", data.size()}}}};
    });
}

void IdentityProvider::deleteAccount(const HttpRequest& request, HttpReply reply) {
    // Without a form body the fields are simply empty and the token must come in the Authorization
    // header; a form body that cannot be parsed is still refused.
    const std::optional<FormFields> form = isFormPost(request) ? parseForm(request.body()) : FormFields{};
    if (!form) return reply(oauthError(http::status::bad_request, "invalid_request", "malformed form"));
    forAccount(bearerToken(request, *form), true, std::move(reply), [](Store& store, const TokenInfo& info) {
        // The game's side first: its links name the account.
        friends::FriendStore(store.database()).unbindAccount(info.accountId);
        // In the same task as the game's side. It removes the account's tokens too, the one used
        // for this request among them, so a repeat of the request is answered as an unknown token.
        IdentityFriends(store.database()).deleteAccount(info.accountId);
        return json{{"success", true}};
    });
}

}  // namespace keloserver::identity
