// The real game client against the real server over TLS (wss://localhost), with a certificate
// of a throw-away authority the game trusts through its setting backend_ca_file: with a good
// certificate the game plays online as over a plain connection; with one it must refuse, it says
// why in its log and plays offline, as with a server it cannot reach.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "OnlineFixture.h"
#include "engine/Settings.h"
#include "player/Player.h"
#include "sdk/desktop/net/TlsClient.h"
#include "support/TestCertificates.h"

namespace {
using keloserver::testing::CertificatePair;
using keloserver::testing::TestCertificates;
using onlinetest::OnlineFixture;

// The server with the pair `Pick` chooses from a fresh authority, which the game trusts.
template <CertificatePair TestCertificates::*Pick>
class GameOverTls : public OnlineFixture {
protected:
    nlohmann::json serverTls(const std::string& folder) override {
        certificates = std::make_unique<TestCertificates>(folder);
        engine::Settings::getInstance().set(sdk::net::kCaFileSetting, certificates->caFile);
        const CertificatePair& pair = (*certificates).*Pick;
        return {{"certificate_file", pair.certificate}, {"key_file", pair.key}};
    }
    void TearDown() override {
        OnlineFixture::TearDown();
        engine::Settings::getInstance().set(sdk::net::kCaFileSetting, "");
    }

    static const std::string& playerId() { return Player::getInstance()->profileInfo().gsId; }

    std::unique_ptr<TestCertificates> certificates;
};

using GameWithAGoodCertificate = GameOverTls<&TestCertificates::good>;
using GameWithAnExpiredCertificate = GameOverTls<&TestCertificates::expired>;

TEST_F(GameWithAGoodCertificate, SignsInAndItsWonLevelIsStored) {
    ASSERT_TRUE(launchToEntrance(freshDir("game")));
    ASSERT_FALSE(playerId().empty()) << "the device signed in over wss://";
    EXPECT_TRUE(storedNumber(database(), "SELECT 1 FROM players WHERE player_id = ?", {playerId()}));
    ASSERT_TRUE(winFirstLevelLocally());
    EXPECT_TRUE(pumpUntil([] { return Player::getInstance()->getLevelInfo(1, 1)->isSynced; }))
        << "the server confirmed the level's entry";
}

TEST_F(GameWithAnExpiredCertificate, SaysWhyAndPlaysOffline) {
    engine::headless::LogRecorder log;
    ASSERT_TRUE(launchToEntrance(freshDir("game"))) << "the entrance opens as without a server";
    EXPECT_TRUE(pumpUntil([&] { return log.contains("the server's certificate was refused: it has expired"); }));
    EXPECT_TRUE(playerId().empty());
    EXPECT_FALSE(storedNumber(database(), "SELECT COUNT(*) FROM players WHERE player_id <> ''", {}).value_or(0))
        << "nothing reached the server";

    ASSERT_TRUE(winFirstLevelLocally());
    EXPECT_FALSE(Player::getInstance()->getLevelInfo(1, 1)->isSynced) << "kept for the next time online";
}

}  // namespace
