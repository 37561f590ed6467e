#pragma once
// What the development identity provider keeps, as operations on the server's database: its
// accounts (one per e-mail address, with a password hash), its authorization codes and its
// access tokens. Codes and tokens are stored only as SHA-256 hashes of their text, passwords
// only as slow salted hashes (Password.h), so a copy of the database signs nobody in. Every
// operation runs inside the caller's transaction.
#include <cstdint>
#include <optional>
#include <string>

#include "server/storage/Database.h"

namespace keloserver::identity {

struct Account {
    std::string id;
    std::string name;
    std::string email;
    // Password.h's hash; none for an account made by the e-mail-only development sign-in.
    std::optional<std::string> passwordHash;
};

// What an authorization code was issued for; its redemption must match every part of it.
struct CodeGrant {
    std::string accountId;
    std::string clientId;
    std::string redirectUri;
    std::string codeChallenge;  // base64url SHA-256 of the client's verifier
    std::string scope;          // the permissions asked for, comma- or space-separated
};

// What an access token stands for, as the inspection end point tells it.
struct TokenInfo {
    bool valid = false;
    std::string accountId;
    std::string accountName;
    std::string appId;
    std::int64_t expiresMs = 0;
    std::string scope;  // as the code it came from was granted
};

// Whether a scope text (permissions separated by commas or spaces) holds the permission.
bool scopeHolds(const std::string& scope, const std::string& permission);

enum class Redemption { Issued, Unknown, Expired, AlreadyUsed, Mismatch };

class IdentityStore {
public:
    explicit IdentityStore(Database& db) : db_(db) {}

    // The account of the e-mail address (lower case), if there is one.
    std::optional<Account> find(const std::string& email);
    // A new account; the address must have none yet.
    Account create(const std::string& email, const std::string& name, const std::optional<std::string>& passwordHash,
                   std::int64_t nowMs);
    void rename(const std::string& accountId, const std::string& name);

    // A fresh code for the grant, good until nowMs + lifeMs; returns its text.
    std::string issueCode(const CodeGrant& grant, std::int64_t nowMs, std::int64_t lifeMs);

    // Spends the code and, when clientId, redirectUri and the verifier's challenge all match it,
    // issues an access token of lifeMs (text in token). A code is spent by its first
    // redemption, whatever the outcome; a second one also revokes the tokens the first gave.
    Redemption redeemCode(const std::string& code, const std::string& clientId, const std::string& redirectUri,
                          const std::string& codeVerifier, const std::string& appId, std::int64_t nowMs,
                          std::int64_t lifeMs, std::string& token);

    // A token for the account, made directly (the redemption's last step; tests that need a
    // token of a given age).
    std::string issueToken(const std::string& accountId, const std::string& appId, const std::string& codeHash,
                           std::int64_t expiresMs, const std::string& scope = "");

    // What the token stands for; valid is false for an unknown, expired or revoked one.
    TokenInfo inspect(const std::string& token, std::int64_t nowMs);
    // Revokes the token; returns whether there was one to revoke.
    bool revoke(const std::string& token);

private:
    Database& db_;
};

// SHA-256 of a code's or token's text: the key it is stored under.
std::string secretHash(const std::string& text);

}  // namespace keloserver::identity
