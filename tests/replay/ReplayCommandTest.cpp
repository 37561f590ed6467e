#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "autoplay/Replay.h"
#include "engine/FileUtils.h"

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

class ReplayCommandTest : public ::testing::Test {
protected:
    std::string path = engine::FileUtils::getInstance().getWritablePath() + "session.jsonl";
    std::ofstream file{path};

    void header() {
        file << nlohmann::json{{"kelotileReplay", 1}, {"seed", 7}, {"width", 540}, {"height", 960}, {"language", "en"},
                               {"clockStart", 1800000000}, {"playerFile", ""}, {"userDefaults", ""}}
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
};

// Offline start, the entrance, PLAY as a guest, the first level's details (opened by itself on a
// first run) with its tour (three missions, the limit, then PLAY), then the tutorial's first
// shape: the upright stick of tomatoes in column 2.
TEST_F(ReplayCommandTest, TheSameFilePlaysTheSameGameEveryTime) {
    header();
    frames(4.5);
    tap(405, 192);   // PLAY on the entrance
    frames(1.5);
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
    file.close();

    const std::string first = run("--replay " + path);
    const auto result = nlohmann::json::parse(first, nullptr, false);
    ASSERT_TRUE(result.is_object()) << first;
    EXPECT_EQ(result["level"], "1_1");
    EXPECT_EQ(result["score"], 12);  // four tomatoes, 3 points each
    EXPECT_EQ(run("--replay " + path), first);
}

TEST_F(ReplayCommandTest, ABrokenFileIsRefusedWithAReason) {
    file << "{\"not\":\"a header\"}\n";
    file.close();
    EXPECT_EQ(run("--replay " + path), "");
    std::string error;
    EXPECT_FALSE(replay::load(path, error).has_value());
    EXPECT_NE(error.find("header"), std::string::npos);
}

}  // namespace
