// The bot's commands: `--autoplay` prints what the games gave in seed order whatever the threads,
// `--autoplay-jobs` answers each job line with its batch, and bad input gets a reason and exit 2.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "AutoplayLevels.h"
#include "autoplay/Autoplay.h"
#include "autoplay/Commands.h"

namespace {

// Runs the two autoplay commands in process on string streams and compares exit status, output and
// error text. autoplayCommand gathers one run of the plain command into a CommandRun, and linesOf
// turns its output into JSON values, one per game followed by a summary. The jobs test takes the
// plain command as its reference: a played job must carry the same summary figures and per-game
// results as a single-threaded run of the same batch.
struct CommandRun {
    int status = -1;
    std::string out, errors;
};

// The fixed 1 is the first seed. The jobs test relies on it: its inline job names seed 1, and its
// first job names no seed yet must give the same games.
CommandRun autoplayCommand(const std::string& label, int games, int threads, const std::string& input = "", bool human = false) {
    std::istringstream in(input);
    std::ostringstream out, errors;
    CommandRun run;
    run.status = autoplay::runAutoplayCommand(label, games, 1, human, threads, in, out, errors);
    run.out = out.str();
    run.errors = errors.str();
    return run;
}

// Each line must be a whole JSON document, since parse throws on anything else, a blank line
// included. Empty text gives an empty vector, so check the status or the size before calling
// back() on the result.
std::vector<nlohmann::json> linesOf(const std::string& text) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

TEST(AutoplayCommand, PlaysAContentLevelOrOneReadFromInputTheSameOnAnyNumberOfThreads) {
    const CommandRun content = autoplayCommand("3_5", 6, 4);
    ASSERT_EQ(content.status, 0) << content.errors;
    const std::vector<nlohmann::json> lines = linesOf(content.out);
    // Six games give six lines, and the summary makes the seventh.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines.back()["level"], "3_5");
    EXPECT_EQ(lines.back()["games"], 6);
    EXPECT_EQ(lines.back()["player"], "greedy");
    EXPECT_TRUE(lines.front().contains("won") && lines.front().contains("seconds"));
    // Compares the whole text, so the figures and the order of the lines must both match between
    // one thread and four.
    EXPECT_EQ(autoplayCommand("3_5", 6, 1).out, content.out);

    const std::string given = autoplaytest::levelJson("MOVE", 15, autoplaytest::kTomatoes).dump();
    const CommandRun piped = autoplayCommand("-", 5, 3, given, true);
    ASSERT_EQ(piped.status, 0) << piped.errors;
    EXPECT_EQ(linesOf(piped.out).back()["player"], "human");
    EXPECT_EQ(autoplayCommand("-", 5, 1, given, true).out, piped.out);
}

TEST(AutoplayCommand, RefusesWhatItCannotPlayWithAReason) {
    const struct {
        const char* label;
        std::string input;
        const char* reason;
    } cases[] = {
        {"x", "", "--autoplay wants a level as M_L"},
        {"9_99", "", "the content has no level 9_99"},
        {"-", R"({"mapId": 2})", "cannot be played: levelId is missing"},
        {"-", "{not json", "cannot be played: it is not JSON"},
    };
    for (const auto& c : cases) {
        const CommandRun run = autoplayCommand(c.label, 2, 2, c.input);
        EXPECT_EQ(run.status, 2) << c.label;
        EXPECT_NE(run.errors.find(c.reason), std::string::npos) << c.label << ": " << run.errors;
        // The reason goes to the error stream alone; a refused run leaves the output empty.
        EXPECT_EQ(run.out, "") << c.label;
    }
}

TEST(AutoplayJobsCommand, AnswersEveryJobInOrderAndRefusesABadOneWithoutStopping) {
    const nlohmann::json inline_ = {{"level", autoplaytest::levelJson("MOVE", 15, autoplaytest::kTomatoes)},
                                    {"games", 5},
                                    {"seed", 1},
                                    {"player", "human"}};
    // Six input lines: a good job, a blank, zero games, an array, a numeric player and the inline
    // job. The five that are not blank get answers 0 to 4.
    std::istringstream in(nlohmann::json{{"level", "3_5"}, {"games", 6}}.dump() + "\n\n" +
                          R"({"level":"3_5","games":0})" + "\n" + "[1,2]\n" + R"({"level":"3_5","games":2,"player":5})" +
                          "\n" + inline_.dump() + "\n");
    std::ostringstream out, errors;
    // The status is 2 although the first and last jobs are played, so it does not mean that
    // nothing ran.
    EXPECT_EQ(autoplay::runAutoplayJobsCommand(3, in, out, errors), 2);
    const std::vector<nlohmann::json> answers = linesOf(out.str());
    ASSERT_EQ(answers.size(), 5u) << "the blank line is no job";
    EXPECT_NE(answers[1].value("error", "").find("games must be"), std::string::npos);
    EXPECT_EQ(answers[2].value("error", ""), "a job is a JSON object");
    EXPECT_EQ(answers[3].value("error", ""), "player must be greedy or human");
    EXPECT_NE(errors.str().find("job 3: games must be"), std::string::npos) << errors.str();

    // Each answer is the batch the plain command plays, with the games by seed.
    const struct {
        const nlohmann::json& answer;
        CommandRun alone;
    } batches[] = {
        {answers[0], autoplayCommand("3_5", 6, 1)},
        {answers[4], autoplayCommand("-", 5, 1, inline_["level"].dump(), true)},
    };
    for (const auto& b : batches) {
        const std::vector<nlohmann::json> games = linesOf(b.alone.out);
        const nlohmann::json& summary = games.back();
        for (const char* key : {"level", "player", "games", "winRate", "meanStars", "meanScore"}) {
            EXPECT_EQ(b.answer[key], summary[key]) << key;
        }
        // The last line is the summary, so seven lines mean six games; the loop below stops one
        // short for the same reason.
        ASSERT_EQ(b.answer["won"].size(), games.size() - 1);
        for (size_t g = 0; g + 1 < games.size(); ++g) {
            EXPECT_EQ(b.answer["won"][g], games[g]["won"]);
            EXPECT_EQ(b.answer["score"][g], games[g]["score"]);
            EXPECT_EQ(b.answer["stars"][g], games[g]["stars"]);
        }
    }
}

}  // namespace
