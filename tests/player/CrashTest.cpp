// A process killed while it saves the player file must leave the previous record or the new one,
// never a torn or empty file.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "PlayerTestSupport.h"
#include "player/Player.h"
#include "storage/rwfile.h"

namespace {
using nlohmann::json;

// Two records of different sizes, so a torn write could not pass for either.
json recordWithLevels(int levels, int gem) {
    Player player;
    for (int level = 2; level <= levels; ++level) {
        player.gameInfo().mapInfoList[0]->addLevelInfo(std::make_unique<PlayerLevelInfo>(1, level, 3, 1000 + level));
    }
    player.edit([&](Player::Parts& parts) { parts.profileInfo.gem = gem; });
    return player.createJsonObject();
}

// Saves the two records in turn until killed; tells the parent once it is running.
[[noreturn]] void saveForever(int readyFd, const json& first, const json& second) {
    const Player one(first), two(second);
    if (write(readyFd, "r", 1) != 1) _exit(1);
    for (;;) {
        two.save();
        one.save();
    }
}

class CrashTest : public playertest::CleanWritableDir {};

TEST_F(CrashTest, AKilledSaveLeavesTheOldOrTheNewRecordIntact) {
    const json oldRecord = recordWithLevels(5, 11);
    const json newRecord = recordWithLevels(60, 99);
    Player(oldRecord).save();
    std::mt19937 random(20240517);
    std::uniform_int_distribution<int> delayMicros(0, 3000);

    for (int round = 0; round < 200; ++round) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            saveForever(ready[1], oldRecord, newRecord);
        }
        close(ready[1]);
        char signal = 0;
        ASSERT_EQ(read(ready[0], &signal, 1), 1);
        close(ready[0]);
        usleep(static_cast<useconds_t>(delayMicros(random)));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));

        const std::string text = rwfile::encryptDecrypt(FileOperation::readFromFile("player.txt", false));
        ASSERT_TRUE(text == oldRecord.dump() || text == newRecord.dump())
            << "round " << round << ": " << text.size() << " bytes";
        // A writer killed mid-write leaves its temporary file behind; only the record counts.
        for (const auto& name : playertest::writableFiles()) {
            if (name != "\\player.txt") std::remove((playertest::writableDir() + name).c_str());
        }
    }
}

}  // namespace
