/*
 * Walks through an authorization-code sign-in with PKCE over the plain HTTP client. openSignInPage
 * fetches the form and keeps its hidden fields and cookie, submitSignIn sends them back with the
 * user's inputs, and exchangeCode trades the code from the redirect for a token. signInForCode and
 * signInForToken chain these steps. The verifier given to exchangeCode must belong to the
 * challenge in the authorize query, so one Pkce has to serve the whole chain.
 */
#include "support/SignInFlow.h"

#include <regex>

#include <openssl/evp.h>
#include <openssl/rand.h>

namespace keloserver::testing {
namespace {

std::string base64Url(const unsigned char* bytes, std::size_t count) {
    // Four characters for each started group of three bytes, plus the NUL that EVP_EncodeBlock
    // writes: 32 bytes need 4 * 11 + 1 = 45. The returned length, 44, leaves the NUL out, and
    // dropping the padding gives 43.
    std::string text(4 * ((count + 2) / 3) + 1, '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes, static_cast<int>(count));
    text.resize(static_cast<std::size_t>(length));
    while (!text.empty() && text.back() == '=') text.pop_back();
    for (char& c : text) c = c == '+' ? '-' : c == '/' ? '_' : c;
    return text;
}

std::string htmlUnescape(std::string text) {
    // "&amp;" comes last, so that "&amp;lt;" ends as "&lt;" and is not decoded a second time to
    // "<".
    for (const auto& [entity, plain] : {std::pair<std::string, std::string>{"&quot;", "\""}, {"&#39;", "'"},
                                        {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}}) {
        // The search goes on behind the character just put in, so "&amp;amp;" becomes "&amp;" and
        // no less.
        for (std::size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1))
            text.replace(at, entity.size(), plain);
    }
    return text;
}

}  // namespace

nlohmann::json identitySettings(const nlohmann::json& extra) {
    nlohmann::json settings = {
        {"identity", {{"app_id", kTestAppId}, {"app_secret", kTestAppSecret}, {"password_iterations", 1000}}}};
    // Nested objects merge key by key, so extra can change one identity setting and keep the rest;
    // a null in it removes the key.
    settings.merge_patch(extra);
    return settings;
}

Pkce makePkce() {
    unsigned char random[32];
    RAND_bytes(random, sizeof random);
    Pkce pkce;
    pkce.verifier = base64Url(random, sizeof random);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // The hash runs over the verifier's text, not over the random bytes behind it.
    EVP_Digest(pkce.verifier.data(), pkce.verifier.size(), digest, &length, EVP_sha256(), nullptr);
    pkce.challenge = base64Url(digest, length);
    return pkce;
}

Fields authorizeQuery(const Pkce& pkce, const std::string& state, const std::string& redirect,
                      const std::string& scope) {
    return {{"client_id", kTestAppId},      {"code_challenge", pkce.challenge}, {"code_challenge_method", "S256"},
            {"redirect_uri", redirect},     {"response_type", "code"},          {"scope", scope},
            {"state", state}};
}

std::string authorizeTarget(const Fields& query) { return "/identity/authorize?" + formEncode(query); }

SignInPage openSignInPage(int port, const Fields& query) {
    SignInPage page;
    page.answer = httpGet(port, authorizeTarget(query));
    // Matches only inputs with exactly these attributes in this order, so a change in the page's
    // markup leaves hidden empty.
    static const std::regex hidden(R"re(<input type="hidden" name="([^"]*)" value="([^"]*)">)re");
    for (std::sregex_iterator it(page.answer.body.begin(), page.answer.body.end(), hidden), end; it != end; ++it)
        page.hidden[htmlUnescape((*it)[1])] = htmlUnescape((*it)[2]);
    const std::string setCookie = page.answer.header("set-cookie");
    // Keeps what stands before the first ';', as the attributes after it are not sent back: "a=1;
    // Path=/" gives "a=1".
    page.cookie = setCookie.substr(0, setCookie.find(';'));
    return page;
}

HttpAnswer submitSignIn(int port, const SignInPage& page, const Fields& inputs) {
    Fields form = page.hidden;
    form["action"] = "allow";
    // Applied last, so a test can replace a hidden field or the action as well as fill in the
    // form.
    for (const auto& [name, value] : inputs) form[name] = value;
    Fields headers;
    if (!page.cookie.empty()) headers["Cookie"] = page.cookie;
    return httpPostForm(port, "/identity/authorize", form, headers);
}

std::string signInForCode(int port, const Pkce& pkce, const std::string& name, const std::string& email,
                          const std::string& password, const std::string& scope) {
    const SignInPage page = openSignInPage(port, authorizeQuery(pkce, "state-1", kTestRedirect, scope));
    const HttpAnswer sent = submitSignIn(port, page, {{"name", name}, {"email", email}, {"password", password}});
    if (sent.status != 303) return "";
    // A redirect without a code also gives "", because operator[] makes an empty entry for it.
    return queryFields(sent.header("location"))["code"];
}

HttpAnswer exchangeCode(int port, const std::string& code, const std::string& verifier, const std::string& redirect) {
    return httpPostForm(port, "/identity/token",
                        {{"client_id", kTestAppId},
                         {"code", code},
                         {"code_verifier", verifier},
                         {"grant_type", "authorization_code"},
                         {"redirect_uri", redirect}});
}

std::string signInForToken(int port, const std::string& name, const std::string& email, const std::string& password,
                           const std::string& scope) {
    const Pkce pkce = makePkce();
    const std::string code = signInForCode(port, pkce, name, email, password, scope);
    if (code.empty()) return "";
    const nlohmann::json answer = exchangeCode(port, code, pkce.verifier).json();
    // json() gives null for a body that is not JSON, and value() throws on anything but an object,
    // hence the check.
    return answer.is_object() ? answer.value("access_token", "") : "";
}

}  // namespace keloserver::testing
