// The server's OpenSSL pieces against values made elsewhere (Python's hmac and base64), so a
// client and the server that both got them wrong cannot agree by accident.
#include <gtest/gtest.h>

#include "server/net/Crypto.h"

namespace keloserver {
namespace {

TEST(Crypto, HmacOfTheProtocolsExample) {
    // protocol/README.md: the development secret over the example nonce.
    EXPECT_EQ(crypto::hmacSha256Base64("JU4IbTVvgYnLCpVoGikVinti9fo52Tm7", "q3dWl1Ny0qHkq2mF7n0bVZ0mVf3lW2xC"),
              "1rVCtZfLP0XZGaL7kqeTvAVd2t/a6da1veSB3wCTLpc=");
}

TEST(Crypto, Base64AndHashes) {
    EXPECT_EQ(crypto::base64(""), "");
    EXPECT_EQ(crypto::base64("f"), "Zg==");
    EXPECT_EQ(crypto::base64("fo"), "Zm8=");
    EXPECT_EQ(crypto::base64("foo"), "Zm9v");
    EXPECT_EQ(crypto::sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(crypto::randomHexId(12).size(), 24u);
    EXPECT_NE(crypto::randomBytes(24), crypto::randomBytes(24));
}

TEST(Crypto, ConstantTimeEquality) {
    EXPECT_TRUE(crypto::constantTimeEquals("same", "same"));
    EXPECT_FALSE(crypto::constantTimeEquals("same", "sane"));
    EXPECT_FALSE(crypto::constantTimeEquals("same", "same!"));
    EXPECT_TRUE(crypto::constantTimeEquals("", ""));
}

}  // namespace
}  // namespace keloserver
