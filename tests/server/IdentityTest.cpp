// The development identity provider through the real server: the sign-in page and its form,
// the code exchange with PKCE, the inspection and "me" end points, revocation, and the social
// sign-in of the game's backend that trusts only what the provider vouches for.
#include "server/identity/IdentityStore.h"
#include "server/storage/StorageWorker.h"
#include "support/ServerFixture.h"
#include "support/SignInFlow.h"

namespace keloserver::testing {
namespace {

using nlohmann::json;

// Drives a running server over HTTP as a browser and an app would, and over WebSocket as the game
// does. A test starts the provider first and uses its port for everything after. openSignInPage
// gives a page with its cookie and hidden inputs, submitSignIn turns that into a redirect with a
// code, exchangeCode trades the code and its verifier for a token, and the token then goes to
// inspect or connect. Tests also open the server's own database through store(), to plant codes
// and tokens the pages would not issue and to check what was stored.
class Identity : public ServerFixture {
protected:
    int startProvider(const json& extra = json::object()) { return startServer(identitySettings(extra)).port(); }
    json inspect(int port, const std::string& token, const std::string& appToken = "") {
        // The app proves itself with "id|secret". An empty appToken selects the right pair, so
        // this helper cannot send an empty one.
        const std::string app = appToken.empty() ? std::string(kTestAppId) + "|" + kTestAppSecret : appToken;
        return httpGet(port, "/identity/debug_token?" + formEncode({{"input_token", token}, {"access_token", app}}))
            .json();
    }
    // The account is bound to the player this client is signed in as, so callers call signIn
    // first. The whole answer comes back, for reading either userId or the error.
    json connect(WsClient& client, const std::string& token) {
        return client.request({{"@class", ".FacebookConnectRequest"}, {"accessToken", token}});
    }
    // The social account bound to the player, "" when none.
    std::string socialIdOf(const std::string& playerId) {
        // An unknown player and a player with no account both give "", so pass an id that came
        // from signIn.
        const SqlResult row = store().database().run("SELECT social_id FROM players WHERE player_id = $1", {playerId});
        return row.rows.empty() || row.rows[0].isNull(0) ? "" : row.rows[0].text(0);
    }
};

TEST_P(Identity, APageSignInGivesATokenThatSignsTheGameIn) {
    const int port = startProvider();
    const Pkce pkce = makePkce();
    const SignInPage page = openSignInPage(port, authorizeQuery(pkce, "s-42"));
    ASSERT_EQ(page.answer.status, 200);
    EXPECT_NE(page.answer.header("content-type").find("text/html"), std::string::npos);
    EXPECT_NE(page.answer.header("set-cookie").find("HttpOnly"), std::string::npos);
    EXPECT_NE(page.answer.header("set-cookie").find("SameSite=Strict"), std::string::npos);
    // The page has to work without any script.
    EXPECT_EQ(page.answer.body.find("<script"), std::string::npos);

    const HttpAnswer sent =
        submitSignIn(port, page, {{"name", "Ayse"}, {"email", "Ayse@Example.org"}, {"password", kTestPassword}});
    // 303 makes the browser fetch the redirect with GET, so the form with the password is not
    // posted on to the app.
    ASSERT_EQ(sent.status, 303) << sent.body;
    const std::string location = sent.header("location");
    // rfind from position 0 can match only at the start, so this is a "starts with" check.
    EXPECT_EQ(location.rfind(std::string(kTestRedirect) + "?", 0), 0u) << location;
    Fields back = queryFields(location);
    EXPECT_EQ(back["state"], "s-42");
    ASSERT_FALSE(back["code"].empty());

    const json grant = exchangeCode(port, back["code"], pkce.verifier).json();
    ASSERT_TRUE(grant.is_object());
    EXPECT_EQ(grant["token_type"], "bearer");
    EXPECT_GT(grant["expires_in"].get<int>(), 0);
    const std::string token = grant["access_token"];
    EXPECT_GE(token.size(), 43u);

    const json data = inspect(port, token)["data"];
    EXPECT_EQ(data["is_valid"], true);
    EXPECT_EQ(data["app_id"], kTestAppId);
    const std::string accountId = data["user_id"];
    // expires_at is in seconds while nowMs() is in milliseconds, hence the division.
    EXPECT_GT(data["expires_at"].get<std::int64_t>(), nowMs() / 1000);
    // The whole object is compared, so an extra field such as the e-mail address would fail here.
    EXPECT_EQ(httpGet(port, "/identity/me?access_token=" + token).json(), json({{"id", accountId}, {"name", "Ayse"}}));
    EXPECT_EQ(httpGet(port, "/identity/me", {{"Authorization", "Bearer " + token}}).json()["id"], accountId);

    // The same address later is the same account; the account binds to the device's player.
    EXPECT_EQ(inspect(port, signInForToken(port, "Ayse K", "ayse@example.org"))["data"]["user_id"], accountId);
    auto phone = openClient();
    const std::string player = phone->signIn("phone");
    EXPECT_EQ(connect(*phone, token)["userId"], player);
    EXPECT_EQ(socialIdOf(player), accountId);
    auto tablet = openClient();
    tablet->signIn("tablet");
    // The account already belongs to the phone's player, so the tablet is answered with that
    // player and not with the one it signed in as.
    EXPECT_EQ(connect(*tablet, token)["userId"], player);

    // Neither the token, the code nor the app secret is ever written to the log.
    const std::string log = servers_[0]->log();
    for (const std::string& secret : {token, back["code"], std::string(kTestAppSecret), pkce.verifier})
        EXPECT_EQ(log.find(secret), std::string::npos) << secret;
}

// Each case breaks one thing in an otherwise valid request. An error may be sent to the redirect
// address only once the app and that address have been accepted; until then the answer is a plain
// 400 page.
TEST_P(Identity, ABadRequestOfTheAppNeverRedirectsAnywhereUnchecked) {
    const int port = startProvider();
    const Pkce pkce = makePkce();
    struct Case {
        const char* what;
        Fields change;
        int status;                // 400: the error page; 303: back to the app with error
        const char* error;         // the error the app gets back
    };
    const Case cases[] = {
        {"unknown app", {{"client_id", "other-app"}}, 400, ""},
        {"redirect to another host", {{"redirect_uri", "http://evil.example:45678/cb"}}, 400, ""},
        {"redirect to localhost", {{"redirect_uri", "http://localhost:45678/cb"}}, 400, ""},
        {"https redirect", {{"redirect_uri", "https://127.0.0.1:45678/cb"}}, 400, ""},
        {"redirect without a port", {{"redirect_uri", "http://127.0.0.1/cb"}}, 400, ""},
        {"redirect with a query", {{"redirect_uri", "http://127.0.0.1:45678/cb?x=1"}}, 400, ""},
        {"redirect to a user-info host", {{"redirect_uri", "http://127.0.0.1:1@evil.example/cb"}}, 400, ""},
        {"plain challenge", {{"code_challenge_method", "plain"}}, 303, "invalid_request"},
        {"short challenge", {{"code_challenge", "abc"}}, 303, "invalid_request"},
        {"no state", {{"state", ""}}, 303, "invalid_request"},
        {"implicit grant", {{"response_type", "token"}}, 303, "unsupported_response_type"},
    };
    for (const Case& c : cases) {
        Fields query = authorizeQuery(pkce);
        for (const auto& [name, value] : c.change) query[name] = value;
        const HttpAnswer answer = httpGet(port, authorizeTarget(query));
        EXPECT_EQ(answer.status, c.status) << c.what;
        if (c.status == 400) EXPECT_EQ(answer.header("location"), "") << c.what;
        else EXPECT_EQ(queryFields(answer.header("location"))["error"], c.error) << c.what;
        // A refused request starts no sign-in, so it leaves no cookie either.
        EXPECT_EQ(answer.header("set-cookie"), "") << c.what;
    }
}

TEST_P(Identity, TheFormCountsOnlyFromItsOwnPageInTheSameBrowser) {
    const int port = startProvider();
    const SignInPage page = openSignInPage(port, authorizeQuery(makePkce()));
    const Fields inputs = {{"name", "Ayse"}, {"email", "ayse@example.org"}, {"password", kTestPassword}};

    // The changes are made on copies, so that the untouched page can still be used for the cancel
    // below.
    SignInPage noCookie = page;
    noCookie.cookie.clear();
    EXPECT_EQ(submitSignIn(port, noCookie, inputs).status, 400);
    SignInPage otherCookie = page;
    // This cookie is genuine but belongs to a second page: its nonce differs from the one in the
    // form being posted.
    otherCookie.cookie = "kelo_signin=" + openSignInPage(port, authorizeQuery(makePkce())).hidden["nonce"];
    EXPECT_EQ(submitSignIn(port, otherCookie, inputs).status, 400);
    // The signed request cannot be pointed elsewhere.
    for (const char* field : {"redirect_uri", "code_challenge", "state", "expires"}) {
        SignInPage tampered = page;
        // One more digit keeps "expires" a number, merely a later one, so the refusal has to come
        // from the signature and not from parsing.
        tampered.hidden[field] += "9";
        EXPECT_EQ(submitSignIn(port, tampered, inputs).status, 400) << field;
    }
    // The earlier refusals did not use up the page, and cancelling needs no name, address or
    // password.
    const HttpAnswer cancelled = submitSignIn(port, page, {{"action", "cancel"}});
    EXPECT_EQ(cancelled.status, 303);
    EXPECT_EQ(queryFields(cancelled.header("location"))["error"], "access_denied");
    EXPECT_EQ(queryFields(cancelled.header("location"))["code"], "");
    // Neither the refused forms nor the cancel created an account.
    EXPECT_EQ(store().database().run("SELECT 1 FROM identity_accounts", {}).rows.size(), 0u);
}

TEST_P(Identity, WhatThePageShowsIsEscaped) {
    const int port = startProvider();
    // The state comes back in a hidden input; written raw, its leading quote and bracket would
    // close that input and start a script.
    const SignInPage page = openSignInPage(port, authorizeQuery(makePkce(), "\"><script>alert(1)</script>"));
    EXPECT_EQ(page.answer.body.find("<script>"), std::string::npos);
    const std::string name = "<b onclick=\"x\">Ayse</b>";
    // The bad address makes the server show the form again with the typed name in it, which is the
    // output under test.
    const HttpAnswer refused = submitSignIn(port, page, {{"name", name}, {"email", "not an address"}});
    EXPECT_EQ(refused.status, 400);
    EXPECT_NE(refused.body.find("e-mail address"), std::string::npos);
    EXPECT_EQ(refused.body.find(name), std::string::npos);
    // The escaped form must be present as well, since the check above would also pass if the name
    // were simply dropped.
    EXPECT_NE(refused.body.find("&lt;b onclick=&quot;x&quot;&gt;Ayse&lt;/b&gt;"), std::string::npos);
    // A refused form may be sent again, corrected.
    EXPECT_EQ(submitSignIn(port, page, {{"name", "Ayse"}, {"email", "ayse@example.org"}, {"password", kTestPassword}})
                  .status,
              303);
}

TEST_P(Identity, ACodeIsSpentOnceAndOnlyWithItsVerifier) {
    const int port = startProvider();
    const Pkce pkce = makePkce();
    // Wrong verifier: refused, and the code is spent.
    std::string code = signInForCode(port, pkce, "Ayse", "ayse@example.org");
    EXPECT_EQ(exchangeCode(port, code, makePkce().verifier).json()["error"], "invalid_grant");
    // The verifier is the right one this time; only the failed attempt before it can explain the
    // refusal.
    EXPECT_EQ(exchangeCode(port, code, pkce.verifier).json()["error"], "invalid_grant");
    // Another redirect than the one it was issued for.
    code = signInForCode(port, pkce, "Ayse", "ayse@example.org");
    EXPECT_EQ(exchangeCode(port, code, pkce.verifier, "http://127.0.0.1:1/other").json()["error"], "invalid_grant");
    // Redeemed twice: the second is refused and takes back the token of the first.
    code = signInForCode(port, pkce, "Ayse", "ayse@example.org");
    const std::string token = exchangeCode(port, code, pkce.verifier).json()["access_token"];
    // Checked before the second exchange, so that the false below is known to come from that
    // exchange.
    EXPECT_EQ(inspect(port, token)["data"]["is_valid"], true);
    EXPECT_EQ(exchangeCode(port, code, pkce.verifier).json()["error"], "invalid_grant");
    EXPECT_EQ(inspect(port, token)["data"]["is_valid"], false);
    // A code past its minute.
    identity::IdentityStore identities(store().database());
    // Written straight to the store, because a code issued in the past cannot be had through the
    // page.
    const std::string accountId = identities.create("old@example.org", "Old", std::nullopt, nowMs()).id;
    // Issued 120 s ago with a life of 60 s, it ran out 60 s ago. Client, redirect and challenge
    // all match, which leaves age as the only reason to refuse it.
    const std::string stale = identities.issueCode({accountId, kTestAppId, kTestRedirect, pkce.challenge},
                                                   nowMs() - 120 * 1000, 60 * 1000);
    EXPECT_EQ(exchangeCode(port, stale, pkce.verifier).json()["error"], "invalid_grant");
    // Another client, or a verifier too short to be one.
    json other = httpPostForm(port, "/identity/token", {{"client_id", "other-app"}, {"code", code},
                                                          {"code_verifier", pkce.verifier},
                                                          {"grant_type", "authorization_code"},
                                                          {"redirect_uri", kTestRedirect}})
                     .json();
    // The code sent here is already spent, yet the error is invalid_client and not invalid_grant:
    // the client is judged before the code.
    EXPECT_EQ(other["error"], "invalid_client");
    // The verifier's form is likewise judged before the spent code is.
    EXPECT_EQ(exchangeCode(port, code, "short").json()["error"], "invalid_request");
}

TEST_P(Identity, AForgedExpiredOrRevokedTokenIsRefusedAndBindsNothing) {
    const int port = startProvider();
    identity::IdentityStore identities(store().database());
    const std::string accountId = identities.create("ayse-direct@example.org", "Ayse", std::nullopt, nowMs()).id;
    // Ran out one second ago; the next one is good for an hour but was issued to another app.
    const std::string expired = identities.issueToken(accountId, kTestAppId, "test", nowMs() - 1000);
    const std::string otherApp = identities.issueToken(accountId, "other-app", "test", nowMs() + 3600 * 1000);
    const std::string revoked = signInForToken(port, "Ayse", "ayse@example.org");
    // An empty token would be refused as well, and the revoked case would then pass without
    // testing revocation.
    ASSERT_FALSE(revoked.empty());
    EXPECT_EQ(httpPostForm(port, "/identity/revoke", {{"token", revoked}}).status, 200);

    auto phone = openClient();
    const std::string player = phone->signIn("phone");
    for (const std::string& token : {std::string("forged-token-000000000000000000000000000000"), expired, otherApp,
                                     revoked}) {
        // All three ways of using a token must agree: inspection, "me" and the game's sign-in.
        EXPECT_EQ(inspect(port, token)["data"]["is_valid"], false) << token;
        EXPECT_EQ(httpGet(port, "/identity/me?access_token=" + token).status, 400) << token;
        EXPECT_EQ(errorOf(connect(*phone, token)), json({{"authentication", "NOT_VERIFIED"}})) << token;
    }
    EXPECT_EQ(socialIdOf(player), "");
    // Looks at all players, so a binding made to some other player by mistake would show too.
    EXPECT_EQ(store().database().run("SELECT 1 FROM players WHERE social_id IS NOT NULL", {}).rows.size(), 0u);

    // Only the app itself may inspect tokens.
    const std::string good = signInForToken(port, "Ayse", "ayse@example.org");
    // The token is shown to be good first, so the refusals below can only be due to the app's
    // credentials: a wrong secret, the right secret under another id, and the secret with no id.
    EXPECT_EQ(inspect(port, good)["data"]["is_valid"], true);
    for (const std::string& app : {std::string(kTestAppId) + "|wrong-secret", std::string("other-app|") + kTestAppSecret,
                                   std::string(kTestAppSecret)})
        EXPECT_EQ(inspect(port, good, app)["error"]["type"], "OAuthException") << app;
}

TEST_P(Identity, TheProviderIsOffWhenTheSettingsSaySo) {
    // The query is the same valid one that gets a page elsewhere, so the 404 comes from the
    // setting alone.
    const int port = startProvider({{"identity", {{"enabled", false}}}});
    EXPECT_EQ(httpGet(port, authorizeTarget(authorizeQuery(makePkce()))).status, 404);
}

// TEST_P bodies run only for the parameters a suite is instantiated with, so this line must stay
// for the tests above to run.
KELO_BOTH_BACKENDS(Identity);

}  // namespace
}  // namespace keloserver::testing
