// The handshake's SHA-256 and HMAC are our own (the browser build has no OpenSSL): known
// vectors, and OpenSSL's answers for every message length around the padding's block edges.
#include <openssl/hmac.h>
#include <openssl/sha.h>

#include <gtest/gtest.h>

#include <string>

#include "sdk/websocket/HandshakeHmac.h"
#include "sdk/websocket/RandomHex.h"
#include "sdk/websocket/Sha256.h"

namespace {

// The size goes along with the pointer because a digest may contain zero bytes.
std::string hex(const std::string& bytes) {
    return sdk::backend::toHex(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

// Takes two digits at a time: "0b10" gives the bytes 11 and 16. A single digit left at the end is
// dropped, since the loop needs i + 1 to be inside the text.
std::string bytesFromHex(const std::string& text) {
    std::string bytes;
    for (size_t i = 0; i + 1 < text.size(); i += 2) bytes += static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16));
    return bytes;
}

// The 56-byte message is the telling one: its padding and 8-byte length no longer fit into the
// same 64-byte block, so a second block is needed. The million bytes run through many blocks.
TEST(Sha256, MatchesTheStandardsVectors) {
    struct Case {
        std::string message;
        const char* digest;
    };
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    // A failure prints the message's size, since the longest message would flood the output.
    for (const Case& c : cases) EXPECT_EQ(hex(sdk::backend::sha256(c.message)), c.digest) << c.message.size();
}

// One byte is added per round. Up to 55 bytes the padding fits into the last block and from 56 it
// spills over, and the same edge returns every 64 bytes, at 119/120, 183/184 and 247/248.
TEST(Sha256, AgreesWithOpenSslAtEveryLengthAcrossTheBlockEdges) {
    std::string message;
    for (int length = 0; length <= 300; ++length) {
        unsigned char expected[SHA256_DIGEST_LENGTH];
        SHA256(reinterpret_cast<const unsigned char*>(message.data()), message.size(), expected);
        // An ASSERT stops at the first length that differs. The explicit size keeps zero bytes in
        // the expected digest from cutting the string short.
        ASSERT_EQ(sdk::backend::sha256(message), std::string(reinterpret_cast<char*>(expected), sizeof expected))
            << "length " << length;
        // The bytes run 11, 48, 85 and so on, modulo 256. As 37 is odd, no value repeats within
        // 256 bytes, so swapped or skipped input bytes change the digest.
        message += static_cast<char>(length * 37 + 11);
    }
}

TEST(HmacSha256, MatchesRfc4231) {
    struct Case {
        std::string key;
        std::string data;
        const char* mac;  // a prefix where the RFC gives a truncated one
    };
    // 131 bytes are more than SHA-256's block of 64, so HMAC has to hash this key before using it.
    const std::string longKey(131, '\xaa');
    const Case cases[] = {
        {std::string(20, '\x0b'), "Hi There", "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"Jefe", "what do ya want for nothing?", "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {std::string(20, '\xaa'), std::string(50, '\xdd'),
         "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
        {bytesFromHex("0102030405060708090a0b0c0d0e0f10111213141516171819"), std::string(50, '\xcd'),
         "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
        {std::string(20, '\x0c'), "Test With Truncation", "a3b6167473100ee06e0c796c2955552b"},
        {longKey, "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
        {longKey,
         "This is a test using a larger than block-size key and a larger than block-size data. The key needs to "
         "be hashed before being used by the HMAC algorithm.",
         "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
    };
    for (const Case& c : cases) {
        const std::string mac = hex(sdk::backend::hmacSha256(c.key, c.data));
        // Cuts our result to the length of the expected one: 32 digits for the truncated case, all
        // 64 for the others.
        EXPECT_EQ(mac.substr(0, std::string(c.mac).size()), c.mac) << c.data;
    }
}

TEST(HmacSha256, AgreesWithOpenSslForKeysAroundTheBlockSize) {
    // HMAC fills keys of up to 64 bytes with zeros and hashes longer ones first, so 63, 64 and 65
    // surround the switch. Zero covers the empty key.
    for (size_t keyLength : {0u, 1u, 63u, 64u, 65u, 128u, 200u}) {
        const std::string key(keyLength, 'k');
        const std::string data = "nonce-" + std::to_string(keyLength);
        unsigned char expected[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(data.data()),
             data.size(), expected, &length);
        // The buffer has room for the largest digest OpenSSL knows; HMAC() sets length to the 32
        // bytes it really wrote.
        EXPECT_EQ(sdk::backend::hmacSha256(key, data), std::string(reinterpret_cast<char*>(expected), length))
            << "key of " << keyLength;
    }
}

TEST(HandshakeHmac, IsBase64WithPadding) {
    // 32 bytes make 44 characters, the last one padding.
    const std::string text = sdk::backend::handshakeHmac("secret", "nonce");
    // Ten groups of three bytes give 40 characters, and the two bytes left over give three more
    // and one '='.
    ASSERT_EQ(text.size(), 44u);
    EXPECT_EQ(text.back(), '=');
    // The list is the standard alphabet, so the URL variant's '-' and '_' fail here, and so would
    // a line break.
    EXPECT_EQ(text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos);
}

}  // namespace
