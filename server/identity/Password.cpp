#include "server/identity/Password.h"

#include <openssl/evp.h>

#include <cstdlib>
#include <stdexcept>

#include "server/identity/Pkce.h"
#include "server/net/Crypto.h"

namespace keloserver::identity {
namespace {

constexpr const char* kScheme = "pbkdf2-sha256";
constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kHashBytes = 32;
// What a stored hash may ask for: below it is no protection, above it a stored row could make
// every sign-in of the account take minutes.
constexpr long kMinIterations = 1000;
constexpr long kMaxIterations = 100000000;

std::string derive(std::string_view password, std::string_view salt, int iterations) {
    std::string hash(kHashBytes, '\0');
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()), iterations,
                          EVP_sha256(), static_cast<int>(hash.size()), reinterpret_cast<unsigned char*>(hash.data())) != 1)
        throw std::runtime_error("PBKDF2 failed");
    return hash;
}

}  // namespace

std::string hashPassword(std::string_view password, int iterations) {
    // The salt's text is what PBKDF2 is given: 16 random bytes either way.
    const std::string salt = base64Url(crypto::randomBytes(kSaltBytes));
    return std::string(kScheme) + "$" + std::to_string(iterations) + "$" + salt + "$" +
           base64Url(derive(password, salt, iterations));
}

bool passwordMatches(std::string_view password, std::string_view storedHash) {
    // scheme $ iterations $ salt $ hash
    std::string_view parts[4];
    std::string_view rest = storedHash;
    for (std::size_t i = 0; i < 4; ++i) {
        const std::size_t dollar = i < 3 ? rest.find('$') : rest.size();
        if (dollar == std::string_view::npos) return false;
        parts[i] = rest.substr(0, dollar);
        rest = i < 3 ? rest.substr(dollar + 1) : std::string_view();
    }
    if (parts[0] != kScheme || parts[1].empty() || parts[1].size() > 9) return false;
    for (char c : parts[1])
        if (c < '0' || c > '9') return false;
    const long iterations = std::strtol(std::string(parts[1]).c_str(), nullptr, 10);
    if (iterations < kMinIterations || iterations > kMaxIterations) return false;
    if (parts[2].empty()) return false;
    const std::string expected = base64Url(derive(password, parts[2], static_cast<int>(iterations)));
    return crypto::constantTimeEquals(expected, parts[3]);
}

}  // namespace keloserver::identity
