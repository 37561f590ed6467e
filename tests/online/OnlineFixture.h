#pragma once
// The real game client, on the headless runtime, against the real server on loopback. The
// network is real, so the game is pumped frame by frame (1/60 s of game time each) with 2 ms of
// real time between frames (the game's clock runs some eight times faster than the wall's),
// until what the test waits for happens or ten seconds of real time pass.
//
// A "launch" is what starting the game again does to the process: the backend client and its
// connection are made anew, the player record and the content are read from the data directory,
// and the game launches (splash first).
#include <functional>
#include <optional>
#include <vector>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Scene.h"
#include "support/ServerProcess.h"
#include "support/game/GameFixture.h"

namespace onlinetest {

// One whole number from the server's SQLite database, read as the server left it; nothing when
// the row is not there.
std::optional<long long> storedNumber(const std::string& databasePath, const std::string& sql,
                                      const std::vector<std::string>& values = {});

class OnlineFixture : public GameFixture {
protected:
    std::string scratch;  // this test's folder: the server's data and the game's data dirs
    std::unique_ptr<keloserver::testing::ServerProcess> server;
    bool secure = false;  // the server speaks TLS

    void SetUp() override;
    void TearDown() override;
    // The server's "tls" settings, made in `folder` before it starts; null (the default): plain.
    // With TLS the game finds the server at wss://localhost and https://localhost.
    virtual nlohmann::json serverTls(const std::string& folder);

    // Starts the server again after a stop or a kill, on the port it had, so the game finds it.
    bool restartServer();
    std::string serverUrl() const;
    // A folder of its own under the scratch folder, made empty.
    std::string freshDir(const std::string& name) const;
    // Launches the game with its files in `dataDir`.
    void launch(const std::string& dataDir);
    // Pumps the game until `done` holds; false after ten seconds of real time.
    bool pumpUntil(const std::function<bool()>& done, double realSeconds = 10);
    // Launches, and pumps until the splash has led on to the entrance.
    bool launchToEntrance(const std::string& dataDir);
    // Plays level 1 of map 1 of the content to a win (the bot's, on the fixture's seed), and pumps
    // until the player record holds its entry; false when it does not come.
    bool winFirstLevelLocally();

    // The server's SQLite database.
    std::string database() const { return scratch + "server/kelotile-server.db"; }
    // One value from the server's database, read as the server left it (the first column of the
    // first row, `values` bound to its ?s); nothing when the row is not there or holds null.
    static std::optional<long long> storedNumber(const std::string& databasePath, const std::string& sql,
                                                 const std::vector<std::string>& values);
    static std::optional<std::string> storedText(const std::string& databasePath, const std::string& sql,
                                                 const std::vector<std::string>& values);

    // The layer of type T in the running scene, or null.
    template <typename T>
    static T* running() {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        if (!scene) return nullptr;
        for (engine::Node* child : scene->getChildren()) {
            if (auto* found = dynamic_cast<T*>(child)) return found;
        }
        return nullptr;
    }
};

}  // namespace onlinetest
