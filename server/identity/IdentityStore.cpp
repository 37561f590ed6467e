/*
 * Runs the SQL behind accounts, codes and tokens, passing values as query parameters rather than
 * as part of the statement. issueCode stores a grant under the hash of a new code; redeemCode
 * finds that row by the same hash, spends it and calls issueToken, whose row inspect and revoke
 * later find by the token's own hash. The code's hash is also kept in the token's row, and that
 * link lets a repeated redemption revoke what the first one gave. Times are in milliseconds, and
 * the current time comes from the caller.
 */
#include "server/identity/IdentityStore.h"

#include "server/identity/Pkce.h"
#include "server/net/Crypto.h"

namespace keloserver::identity {
namespace {

// Account ids look like the social graph's: decimal digits, 16 of them, never starting with 0.
std::string newAccountId() {
    std::string id;
    // One batch of 16 bytes may fall short, since some bytes are skipped below, so batches are
    // drawn until 16 digits are there.
    while (id.size() < 16) {
        for (unsigned char byte : crypto::randomBytes(16)) {
            // The 250 values from 0 to 249 give each digit 25 times; 250 to 255 would favour 0 to
            // 5. Byte 137, for example, gives 7.
            if (byte >= 250) continue;  // keeps every digit equally likely
            const char digit = static_cast<char>('0' + byte % 10);
            if (id.empty() && digit == '0') continue;
            if (id.size() < 16) id += digit;
        }
    }
    return id;
}

}  // namespace

std::string secretHash(const std::string& text) { return crypto::sha256Hex(text); }

// Compares whole items, so "user_friends" is not found in "user_friends_x". In "a, b" the items
// are "a", an empty one between comma and space, and "b".
bool scopeHolds(const std::string& scope, const std::string& permission) {
    std::size_t start = 0;
    while (start <= scope.size()) {
        const std::size_t end = scope.find_first_of(", ", start);
        const std::size_t stop = end == std::string::npos ? scope.size() : end;
        // The length check keeps an empty item from matching an empty permission.
        if (scope.compare(start, stop - start, permission) == 0 && stop > start) return true;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

std::optional<Account> IdentityStore::find(const std::string& email) {
    const SqlResult found =
        db_.run("SELECT account_id, name, password_hash FROM identity_accounts WHERE email = $1", {email});
    if (found.rows.empty()) return std::nullopt;
    const SqlRow& row = found.rows[0];
    // A NULL hash stays apart from an empty text: it marks an account without a password.
    return Account{row.text(0), row.text(1), email,
                   row.isNull(2) ? std::nullopt : std::optional<std::string>(row.text(2))};
}

Account IdentityStore::create(const std::string& email, const std::string& name,
                              const std::optional<std::string>& passwordHash, std::int64_t nowMs) {
    Account account{newAccountId(), name, email, passwordHash};
    db_.run("INSERT INTO identity_accounts (account_id, email, name, created_ms, password_hash) "
            "VALUES ($1, $2, $3, $4, $5)",
            {account.id, email, name, nowMs, passwordHash ? SqlValue(*passwordHash) : SqlValue(nullptr)});
    return account;
}

void IdentityStore::rename(const std::string& accountId, const std::string& name) {
    db_.run("UPDATE identity_accounts SET name = $2 WHERE account_id = $1", {accountId, name});
}

std::string IdentityStore::issueCode(const CodeGrant& grant, std::int64_t nowMs, std::int64_t lifeMs) {
    const std::string code = randomToken();
    // Only the hash is stored, so the returned text cannot be read back from the database later.
    db_.run("INSERT INTO identity_codes (code_hash, account_id, client_id, redirect_uri, code_challenge, expires_ms, "
            "used, scope) VALUES ($1, $2, $3, $4, $5, $6, 0, $7)",
            {secretHash(code), grant.accountId, grant.clientId, grant.redirectUri, grant.codeChallenge, nowMs + lifeMs,
             grant.scope});
    // Codes live a minute: older ones are only clutter.
    db_.run("DELETE FROM identity_codes WHERE expires_ms < $1", {nowMs - 86400 * 1000LL});
    return code;
}

Redemption IdentityStore::redeemCode(const std::string& code, const std::string& clientId,
                                     const std::string& redirectUri, const std::string& codeVerifier,
                                     const std::string& appId, std::int64_t nowMs, std::int64_t lifeMs,
                                     std::string& token) {
    const std::string hash = secretHash(code);
    const SqlResult found = db_.run(
        "SELECT account_id, client_id, redirect_uri, code_challenge, expires_ms, used, scope FROM identity_codes "
        "WHERE code_hash = $1",
        {hash});
    if (found.rows.empty()) return Redemption::Unknown;
    const SqlRow& row = found.rows[0];
    // This comes before the expiry check, so a repeat revokes the first redemption's tokens even
    // after the code has run out.
    if (row.integer(5) != 0) {
        // A code redeemed twice may have been stolen: what it gave is taken back.
        db_.run("UPDATE identity_tokens SET revoked = 1 WHERE code_hash = $1", {hash});
        return Redemption::AlreadyUsed;
    }
    // Marked as used before the checks below, so an expired code or a wrong verifier spends it
    // too. This lasts only if the caller commits the transaction on those outcomes as well.
    db_.run("UPDATE identity_codes SET used = 1 WHERE code_hash = $1", {hash});
    // A code is already expired at the very millisecond of expires_ms.
    if (row.integer(4) <= nowMs) return Redemption::Expired;
    const bool matches = crypto::constantTimeEquals(row.text(1), clientId) &&
                         crypto::constantTimeEquals(row.text(2), redirectUri) &&
                         verifierMatches(codeVerifier, row.text(3));
    if (!matches) return Redemption::Mismatch;
    // The scope comes from the stored grant, not from the redeeming client. token is written only
    // here; on other outcomes the caller's text is left as it was.
    token = issueToken(row.text(0), appId, hash, nowMs + lifeMs, row.text(6));
    return Redemption::Issued;
}

std::string IdentityStore::issueToken(const std::string& accountId, const std::string& appId,
                                      const std::string& codeHash, std::int64_t expiresMs, const std::string& scope) {
    const std::string token = randomToken();
    db_.run("INSERT INTO identity_tokens (token_hash, account_id, app_id, code_hash, expires_ms, revoked, scope) "
            "VALUES ($1, $2, $3, $4, $5, 0, $6)",
            {secretHash(token), accountId, appId, codeHash, expiresMs, scope});
    return token;
}

// An expired or revoked token still gets its account, app and scope filled in, so callers must
// check valid before using them. An unknown token, or one whose account row is gone and so drops
// out of the join, leaves the defaults.
TokenInfo IdentityStore::inspect(const std::string& token, std::int64_t nowMs) {
    TokenInfo info;
    if (token.empty()) return info;
    const SqlResult found = db_.run(
        "SELECT t.account_id, a.name, t.app_id, t.expires_ms, t.revoked, t.scope FROM identity_tokens t "
        "JOIN identity_accounts a ON a.account_id = t.account_id WHERE t.token_hash = $1",
        {secretHash(token)});
    if (found.rows.empty()) return info;
    const SqlRow& row = found.rows[0];
    info.accountId = row.text(0);
    info.accountName = row.text(1);
    info.appId = row.text(2);
    info.expiresMs = row.integer(3);
    info.valid = row.integer(4) == 0 && info.expiresMs > nowMs;
    info.scope = row.text(5);
    return info;
}

bool IdentityStore::revoke(const std::string& token) {
    // The condition on revoked makes a second call change no row and return false, as for an
    // unknown token.
    return db_.run("UPDATE identity_tokens SET revoked = 1 WHERE token_hash = $1 AND revoked = 0", {secretHash(token)})
               .changedRows == 1;
}

}  // namespace keloserver::identity
