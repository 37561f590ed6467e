#pragma once
// Helpers of the backend tests: a host with switchable connectivity that records message
// boxes, a backend client built fresh on a scripted connection for every test, a player record
// reset to a known state, and an empty writable directory.
#include <gtest/gtest.h>

#include <dirent.h>

#include <cstdio>
#include <string>
#include <vector>

#include "backend/GSHelper.h"
#include "engine/FileUtils.h"
#include "engine/Settings.h"
#include "engine/headless/Runtime.h"
#include "player/Player.h"
#include "sdk/backend/ScriptedConnection.h"
#include "sdk/host/HostBridge.h"
#include "widgets/AppConstants.h"

namespace backendtest {

// Account values no log line may ever show.
inline constexpr const char* kApiKey = "K3yOf12Chars";
inline constexpr const char* kApiSecret = "S3cretOfThirtyTwoCharactersXyZ90";
inline constexpr const char* kEndpoint = "ws://backend.test:8787/ws";

class TestHostBridge final : public sdk::HostBridge {
public:
    struct Box {
        std::string title, text;
    };
    static TestHostBridge& install() {
        auto bridge = std::make_unique<TestHostBridge>();
        TestHostBridge& ref = *bridge;
        setInstance(std::move(bridge));
        return ref;
    }
    void showLocalNotification(const std::string&, int, int) override {}
    void cancelLocalNotification(int) override {}
    bool isConnectedToInternet() override { return connected; }
    void showMessageBox(const std::string& title, const std::string& text) override { boxes.push_back({title, text}); }

    bool connected = true;
    std::vector<Box> boxes;
};

inline void setAccount(const std::string& key, const std::string& secret, const std::string& endpoint) {
    engine::Settings& settings = engine::Settings::getInstance();
    settings.set("backend_api_key", key);
    settings.set("backend_api_secret", secret);
    settings.set("backend_url", endpoint);
}

inline void clearWritableDir() {
    const std::string dir = engine::FileUtils::getInstance().getWritablePath();
    std::vector<std::string> names;
    if (DIR* handle = opendir(dir.c_str())) {
        while (const dirent* entry = readdir(handle)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        closedir(handle);
    }
    for (const auto& name : names) std::remove((dir + name).c_str());
}

// Every test gets: the headless engine, a connected host, the account settings, a new client on
// a new scripted connection (`service`), the default player record and no files.
class BackendTest : public ::testing::Test {
protected:
    engine::headless::Runtime runtime{kDesignSize};
    TestHostBridge& host = TestHostBridge::install();
    GSHelper* gs = nullptr;
    sdk::backend::ScriptedConnection* service = nullptr;

    void SetUp() override {
        clearWritableDir();
        resetPlayer();
        setAccount(kApiKey, kApiSecret, kEndpoint);
        sdk::backend::ScriptedConnection::install();
        rebuildClient();
    }

    void TearDown() override {
        GSHelper::resetInstance();
        sdk::backend::setConnectionFactory({});
        sdk::HostBridge::setInstance(nullptr);
        clearWritableDir();
    }

    void rebuildClient() {
        GSHelper::resetInstance();
        gs = GSHelper::getInstance();
        service = sdk::backend::ScriptedConnection::latest();
        ASSERT_NE(service, nullptr);
    }

    static void resetPlayer() {
        Player* player = Player::getInstance();
        player->replaceRecord(Player());
    }

    // The splash's start: the session begins and the service reports the connection available;
    // the handler makes the client ready.
    void connectReady() {
        gs->initialiseConnection(
            [](GSHelper::Connection&, bool available) {
                if (available) GSHelper::getInstance()->setIsAuth(true);
            },
            nullptr);
        service->setAvailable(true);
        runtime.frame();
        ASSERT_TRUE(gs->getIsAuth());
    }

    // The fields of every request sent so far, one "type fields" line each.
    std::vector<std::string> sentLines() const {
        std::vector<std::string> lines;
        for (const auto& sent : service->sent) {
            lines.push_back(sent.request.getType() + " " + sent.request.getFields().dump());
        }
        return lines;
    }
};

}  // namespace backendtest
