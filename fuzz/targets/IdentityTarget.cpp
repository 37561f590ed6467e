/*
 * Drives the identity provider with an HTTP request read from the input and checks the answer.
 * When the text contains an '@', a genuine sign-in is begun first and its values replace the
 * placeholders, so that inputs can get past the signed form, the cookie and the one-time values.
 * The request then goes to the server world if the provider serves its path, and the response is
 * held against rules for status, caching, redirects, page content and token answers. Placeholders
 * are filled after parsing, so they cannot change how the message is split into fields.
 */
#include <algorithm>
#include <cctype>
#include <regex>
#include <string>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "sdk/desktop/social/Pkce.h"
#include "server/identity/IdentityProvider.h"
#include "server/identity/Pkce.h"
#include "server/net/UrlForm.h"
#include "targets/HttpText.h"
#include "targets/ServerWorld.h"
#include "targets/Targets.h"

namespace fuzz {
namespace {
using nlohmann::json;
namespace http = boost::beast::http;
using keloserver::HttpRequest;
using keloserver::HttpResponse;
using keloserver::urlEncode;

// What the server's listener reads of a request's body (Beast's default for a request).
constexpr std::uint64_t kRequestBodyLimit = 1024 * 1024;
// The redirect's location is only read from the answer here, not followed, so nothing has to
// listen on this port.
constexpr const char* kRedirect = "http://127.0.0.1:9/callback";
// PKCE wants a verifier of 43 to 128 characters; this one has 46.
constexpr const char* kVerifier = "fuzz-verifier-0123456789-0123456789-0123456789";

// The lambda takes unsigned char because std::tolower is undefined for negative char values.
std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// An empty cookie leaves the header out altogether, and only a POST is marked as a form.
HttpRequest request(http::verb method, const std::string& target, const std::string& cookie, const std::string& body) {
    // Beast writes the version as major times ten plus minor, so 11 is HTTP/1.1.
    HttpRequest made(method, target, 11);
    if (!cookie.empty()) made.set(http::field::cookie, cookie);
    if (method == http::verb::post) made.set(http::field::content_type, "application/x-www-form-urlencoded");
    made.body() = body;
    // Sets the length header from the body, so it must come after the body is assigned.
    made.prepare_payload();
    return made;
}

// What an input may name as @NAME@ in a request's target, header values and body: the parts of a
// sign-in the provider has just begun, so that an input can carry the page's signed form and
// cookie, a fresh code and a fresh token.
class SignInUnderWay {
public:
    // The steps build on one another: the authorize page gives the form and the cookie, and
    // freshCode() needs both.
    explicit SignInUnderWay(const std::string& input) {
        ServerWorld& world = ServerWorld::get();
        const std::string appId = world.settings().identity.appId;
        const std::string challenge = sdk::social::s256Challenge(kVerifier);
        // Values meant for a query or form are stored already encoded. The '|' joining id and
        // secret, for instance, would otherwise stand raw in a target.
        values_ = {{"APP", appId},
                   {"APP_TOKEN", urlEncode(appId + "|" + world.settings().identity.appSecret)},
                   {"REDIRECT", urlEncode(kRedirect)},
                   {"CHALLENGE", challenge},
                   {"VERIFIER", kVerifier}};
        const HttpResponse page = world.serveHttp(request(
            http::verb::get,
            "/identity/authorize?client_id=" + appId + "&redirect_uri=" + urlEncode(kRedirect) +
                "&response_type=code&state=fuzz-state&code_challenge=" + challenge +
                "&code_challenge_method=S256&scope=public_profile",
            "", ""));
        check(page.result() == http::status::ok, "a good sign-in request was refused");
        // The page's hidden fields, as a browser would post them back.
        static const std::regex hidden("<input type=\"hidden\" name=\"([a-z_]+)\" value=\"([^\"]*)\">");
        // The iterator refers to the page's body and to the regex, so both must outlive the loop;
        // the static also compiles the pattern once.
        for (std::sregex_iterator it(page.body().begin(), page.body().end(), hidden), end; it != end; ++it) {
            std::string value = (*it)[2];
            // "&amp;" is undone last. Undone first, the text "&amp;lt;" would turn into "&lt;" and
            // then into "<", although the page meant the literal "&lt;".
            for (const auto& [escaped, plain] : {std::pair{"&quot;", "\""}, {"&#39;", "'"}, {"&lt;", "<"},
                                                 {"&gt;", ">"}, {"&amp;", "&"}}) {
                // Searching on from at + 1 steps past the character just put in, so "&amp;amp;"
                // becomes "&amp;" and is not unescaped twice.
                for (std::size_t at = value.find(escaped); at != std::string::npos; at = value.find(escaped, at + 1))
                    value.replace(at, std::string(escaped).size(), plain);
            }
            // Joins the fields as name=value with '&' between them, ready to post; only the value
            // needs encoding because the pattern limits names to a-z and underscore.
            form_ += (form_.empty() ? "" : "&") + (*it)[1].str() + "=" + urlEncode(value);
            std::string name = (*it)[1];
            // Each hidden field can also be named alone in capitals: a field called state would be
            // @STATE@.
            std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
            values_.emplace_back(name, urlEncode(value));
        }
        const std::string cookie(page[http::field::set_cookie]);
        // Drops the attributes after the first ';', since a browser sends back only the name=value
        // pair.
        cookie_ = cookie.substr(0, cookie.find(';'));
        values_.emplace_back("COOKIE", cookie_);
        values_.emplace_back("FORM", form_);
        // Made on demand, because a code costs a second request to the provider. It comes after
        // form_ and cookie_ are set, which freshCode() reads.
        if (input.find("@CODE@") != std::string::npos) values_.emplace_back("CODE", freshCode());
        if (input.find("@TOKEN@") != std::string::npos) values_.emplace_back("TOKEN", world.freshAccessToken());
    }

    // The request with the placeholders of its target, header values and body filled, its
    // length set again.
    HttpRequest fill(const HttpRequest& asked) const {
        HttpRequest filled(asked.method(), withPlaceholders(std::string(asked.target()), values_), asked.version());
        // insert adds a field without replacing one of the same name, so repeated headers in the
        // input survive the copy.
        for (const auto& field : asked)
            filled.insert(field.name_string(), withPlaceholders(std::string(field.value()), values_));
        filled.body() = withPlaceholders(asked.body(), values_);
        // Filling changes the body's size, so a length copied from the input would no longer fit.
        filled.prepare_payload();
        return filled;
    }

private:
    // Completes the sign-in by posting the page's form with its cookie and made-up credentials,
    // then takes the code from the query of the redirect.
    std::string freshCode() {
        const HttpResponse back = ServerWorld::get().serveHttp(
            request(http::verb::post, "/identity/authorize", cookie_, form_ + "&name=Fuzz&email=fuzz%40example.org&password=fuzz-password"));
        const std::string location(back[http::field::location]);
        const std::optional<keloserver::FormFields> query = keloserver::parseForm(keloserver::queryOf(location));
        check(back.result() == http::status::see_other && query && query->count("code"), "a good sign-in got no code");
        // Falls back to an empty code when the check above has returned, so at() is not called on
        // a missing key.
        return query && query->count("code") ? urlEncode(query->at("code")) : "";
    }

    std::vector<std::pair<std::string, std::string>> values_;
    std::string form_;
    std::string cookie_;
};

// The rules up to the page checks hold for every answer; those on the target's path apply only to
// a successful answer of that endpoint.
void checkResponse(const HttpRequest& asked, const HttpResponse& answer) {
    const unsigned status = answer.result_int();
    check(status == 200 || status == 303 || status == 400 || status == 401 || status == 403 || status == 404,
          "the identity provider answered " + std::to_string(status));
    check(answer[http::field::cache_control] == "no-store", "an identity answer may be cached");
    const std::string type(answer[http::field::content_type]);
    if (status == 303) {
        // Nothing is ever sent anywhere but to the app's own listener on this machine.
        const std::string location(answer[http::field::location]);
        // The query is cut off first, since it carries the changing code and state and only the
        // address is judged.
        check(keloserver::identity::isLoopbackRedirect(location.substr(0, location.find('?'))),
              "the provider redirected to " + location);
    }
    if (type == "application/json") check(json::accept(answer.body()), "a JSON answer is not JSON");
    if (type.rfind("text/html", 0) == 0) {
        // Lower-casing first makes the searches below catch spellings such as "<SCRIPT".
        const std::string page = lowerCase(answer.body());
        check(page.find("<script") == std::string::npos && page.find("javascript:") == std::string::npos,
              "a page carries a script");
        // First and last position are equal when there is one form, and also when there is none,
        // as both are then npos.
        check(page.find("<form") == page.rfind("<form"), "a page carries more than one form");
    }
    const std::string target(asked.target());
    const std::string path = target.substr(0, target.find('?'));
    if (path == "/identity/debug_token" && status == 200) {
        const auto query = keloserver::parseForm(keloserver::queryOf(target));
        const auto& identity = ServerWorld::get().settings().identity;
        // The caller must have shown the app's id and secret joined by '|'; the query is decoded
        // by parseForm before the comparison.
        check(query && query->count("access_token") &&
                  query->at("access_token") == identity.appId + "|" + identity.appSecret,
              "a token was inspected for someone who is not the app");
    }
    if (path == "/identity/token" && status == 200) {
        // With exceptions off, bad JSON gives a discarded value, which is_object() rejects before
        // value() is called on it.
        const json grant = json::parse(answer.body(), nullptr, false);
        // A missing member defaults to null, which equals neither the expected text nor the number
        // and is not a string.
        check(grant.is_object() && grant.value("token_type", json()) == "bearer" &&
                  grant.value("access_token", json()).is_string() &&
                  grant.value("expires_in", json()) == ServerWorld::get().settings().identity.tokenSeconds,
              "a token answer is not of the shape the game reads");
    }
}

}  // namespace

void runIdentity(std::string_view input) {
    try {
        const std::string text(input);
        std::optional<HttpRequest> asked = readHttp<true>(text, kRequestBodyLimit);
        if (!asked) return;
        // Beginning a sign-in costs extra requests, so it is skipped when no '@' can name a
        // placeholder.
        if (text.find('@') != std::string::npos) asked = SignInUnderWay(text).fill(*asked);
        // Taken after filling, because a placeholder may stand in the path itself.
        const std::string target(asked->target());
        // Only what the server routes to the provider reaches it.
        if (!ServerWorld::get().identity().serves(target.substr(0, target.find('?')))) return;
        checkResponse(*asked, ServerWorld::get().serveHttp(*asked));
    } catch (const std::exception& error) {
        check(false, std::string("an exception escaped the identity provider: ") + error.what());
    }
}

}  // namespace fuzz
