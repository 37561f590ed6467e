#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include "autoplay/Replay.h"
#include "game/CellLayout.h"
#include "content/ZoFileUtils.h"
#include "engine/FileUtils.h"
#include "player/Player.h"
#include "player/PlayerLevelInfo.h"
#include "storage/FileOperation.h"
#include "support/RegressionInputs.h"

namespace {

// Runs the program and returns what it printed on standard output.
std::string run(const std::string& arguments) {
    const std::string command = std::string(KELO_KELOTILE_BINARY) + " " + arguments + " 2>/dev/null";
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
        pclose(pipe);
    }
    return output;
}

struct Outcome {
    int status = -1;  // the program's exit status, -1 when it did not exit normally
    std::string errors;
};

// Runs the program with the environment assignments in front and returns how it ended and
// what it printed on standard error.
Outcome runForErrors(const std::string& environment, const std::string& arguments) {
    const std::string command = environment + " " + std::string(KELO_KELOTILE_BINARY) + " " + arguments + " 2>&1 >/dev/null";
    Outcome outcome;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe)) outcome.errors += buffer;
        const int status = pclose(pipe);
        if (WIFEXITED(status)) outcome.status = WEXITSTATUS(status);
    }
    return outcome;
}

// The player file of someone who has won the first level, as the game writes it.
std::string playerFileAfterTheFirstLevel() {
    Player player;
    player.addLevel(std::make_unique<PlayerLevelInfo>(1, 1, 3, 540));
    return engine::FileUtils::readFile(FileOperation::fullPath(ZoFileUtils::kPlayerFileName)).value_or("");
}

class ReplayCommandTest : public ::testing::Test {
protected:
    std::string path = engine::FileUtils::getInstance().getWritablePath() + "session.jsonl";
    std::ofstream file{path};

    void header(const std::string& playerFile = "") {
        file << nlohmann::json{{"kelotileReplay", 1}, {"seed", 7}, {"width", 540}, {"height", 960}, {"language", "en"},
                               {"clockStart", 1800000000}, {"playerFile", replay::toHex(playerFile)}, {"userDefaults", ""}}
                    .dump()
             << "\n";
    }
    void frames(double seconds) {
        for (double t = 0; t < seconds; t += 1.0 / 60) file << R"({"f":0.016666668})" << "\n";
    }
    void touch(const char* kind, float x, float y) {
        file << nlohmann::json{{"t", kind}, {"x", x}, {"y", y}}.dump() << "\n";
        frames(1.0 / 60);
    }
    void tap(float x, float y) {
        touch("b", x, y);
        touch("e", x, y);
    }
    // A finger over the centres of these cells, with three points between each two.
    void drag(const std::vector<engine::Vec2>& cells) {
        const board::CellLayout layout = board::cellLayout(540);
        std::vector<engine::Vec2> points;
        for (const engine::Vec2& cell : cells) {
            points.push_back(layout.centre(static_cast<int>(cell.x), static_cast<int>(cell.y)));
        }
        touch("b", points[0].x, points[0].y);
        for (size_t i = 1; i < points.size(); ++i) {
            for (int k = 1; k <= 4; ++k) {
                const engine::Vec2 at = points[i - 1] + (points[i] - points[i - 1]) * (static_cast<float>(k) / 4);
                touch("m", at.x, at.y);
            }
        }
        touch("e", points.back().x, points.back().y);
    }
    // Offline start, the entrance, then PLAY as a guest.
    void toTheMap() {
        frames(4.5);
        tap(405, 192);  // PLAY on the entrance
        frames(1.5);
    }

    // Plays the file twice: both runs must print the same result, which is returned.
    nlohmann::json replayTwice() {
        file.close();
        const std::string first = run("--replay " + path);
        EXPECT_EQ(run("--replay " + path), first);
        const auto result = nlohmann::json::parse(first, nullptr, false);
        EXPECT_TRUE(result.is_object()) << first;
        return result;
    }
};

// The first level's details (opened by themselves on a first run) with their tour (three
// missions, the limit, then PLAY), then the tutorial's first shape: the upright stick of tomatoes
// in column 2. The tutorial's boards are fixed: the hash pins the detector and the removal.
TEST_F(ReplayCommandTest, TheTutorialsFirstShapeEndsOnTheSameBoardEveryTime) {
    header();
    toTheMap();
    for (const float x : {166.3f, 270.0f, 373.7f}) {
        tap(x, 447.6f);  // the mission buttons, as the tour's hand asks
        frames(0.5);
    }
    tap(62.6f, 207.8f);  // the limit
    frames(0.5);
    tap(270, 305);       // PLAY
    frames(2.5);
    const float x = 10 + 86.667f * 2.5f;
    touch("b", x, 316.5f);
    for (float y = 316.5f; y <= 576.5f; y += 21.6f) touch("m", x, y);
    touch("m", x, 576.5f);
    touch("e", x, 576.5f);
    frames(3.0);

    const nlohmann::json result = replayTwice();
    EXPECT_EQ(result["level"], "1_1");
    EXPECT_EQ(result["score"], 12);  // four tomatoes, 3 points each
    EXPECT_EQ(result["boardHash"], "a963b39972faed03");
}

// A player past the tutorial opens level 2 from the map: its board is dealt from the attempt's
// seed (the first of the session seed's stream), and the session collects the L that deal holds
// (row 2 from column 0 to 2, and column 2 row 3). The hash pins the random sequence, the deal,
// the row checks and the refill: a change to any of them shows here.
TEST_F(ReplayCommandTest, ADealtLevelEndsOnTheSameBoardAndScoreEveryTime) {
    header(playerFileAfterTheFirstLevel());
    toTheMap();
    tap(265, 760);  // level 2
    frames(1.0);
    tap(270, 305);  // PLAY
    frames(2.5);
    drag({{0, 2}, {1, 2}, {2, 2}, {2, 3}});
    frames(3.0);

    const nlohmann::json result = replayTwice();
    EXPECT_EQ(result["level"], "1_2");
    EXPECT_EQ(result["score"], 12);
    EXPECT_EQ(result["boardHash"], "ca62be4b3b495ac8");
}

TEST_F(ReplayCommandTest, ARecordingStartsFromThePlayersOwnFile) {
    const std::string playerFile = playerFileAfterTheFirstLevel();
    ASSERT_FALSE(playerFile.empty());
    const std::string recorded = engine::FileUtils::getInstance().getWritablePath() + "recorded.jsonl";
    ASSERT_TRUE(replay::startRecording(recorded, 7, 540, 960, "en"));
    replay::stopRecording();
    std::string error;
    const auto recording = replay::load(recorded, error);
    ASSERT_TRUE(recording.has_value()) << error;
    EXPECT_EQ(recording->header.playerFile, playerFile);
}

TEST_F(ReplayCommandTest, ABrokenFileIsRefusedWithAReason) {
    file << "{\"not\":\"a header\"}\n";
    file.close();
    EXPECT_EQ(run("--replay " + path), "");
    std::string error;
    EXPECT_FALSE(replay::load(path, error).has_value());
    EXPECT_NE(error.find("header"), std::string::npos);
}

// Recordings that once threw a type error or cast a number that does not fit (kept as fuzz
// regressions): each is refused with its reason and exit status 2, never an abort.
TEST_F(ReplayCommandTest, BadRecordingsGiveAClearErrorAndAFailingExit) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"marker-is-text.jsonl", "not a recording (no header)"},
        {"key-pressed-is-a-number.jsonl", "line 2 is not an event: \"p\" is not true or false"},
        {"screen-size-huge.jsonl", "bad header: \"width\" is not a whole number in range"},
        {"touch-far-beyond-float.jsonl", "line 2 is not an event: \"x\" is not a number in range"},
        {"seed-negative.jsonl", "bad header: \"seed\" is not a whole number in range"},
        {"deep-nesting.jsonl", "line 2 is not an event: not a JSON object"},
    };
    for (const auto& [file, reason] : cases) {
        const std::string input = regressionPath("replay", file);
        std::string error;
        EXPECT_FALSE(replay::load(input, error).has_value()) << file;
        EXPECT_EQ(error, reason) << file;
        const Outcome outcome = runForErrors("", "--replay " + input);
        EXPECT_EQ(outcome.status, 2) << file << ": " << outcome.errors;
        EXPECT_NE(outcome.errors.find("kelotile: " + input + ": " + reason), std::string::npos) << outcome.errors;
    }
}

// No key is built in to stand in for a wrong one, so the program refuses to start on it.
TEST_F(ReplayCommandTest, AScramblingKeyOfTheWrongLengthStopsTheProgramAtStart) {
    header();
    file.close();
    for (const char* key : {"ab", "abcd"}) {
        const Outcome outcome = runForErrors(std::string("KELO_FILE_SCRAMBLE_KEY=") + key, "--replay " + path);
        EXPECT_EQ(outcome.status, 1) << key;
        EXPECT_NE(outcome.errors.find("setting \"file_scramble_key\" has " + std::to_string(std::string(key).size()) +
                                      " bytes instead of 3"),
                  std::string::npos)
            << outcome.errors;
        EXPECT_EQ(outcome.errors.find(key), std::string::npos) << "the key's value is never shown";
    }
    EXPECT_EQ(runForErrors("", "--replay " + path).status, 0);
}

}  // namespace
