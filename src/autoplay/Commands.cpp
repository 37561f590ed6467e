/*
 * Turns the text of a command into level definitions and options, has the games played, and writes
 * the answers. Both entry points share the same helpers: a label is looked up in the content
 * store, while a level given as JSON goes through level::Definition::fromJson. A helper that
 * refuses its input returns nothing and puts the reason in `fault`, which the entry point then
 * reports. The single-level command hands over to playGames, whereas the jobs command runs one
 * GameBatch per line on a pool it keeps for its whole run.
 */
#include "autoplay/Commands.h"

#include <cstdio>
#include <optional>

#include <nlohmann/json.hpp>

#include "autoplay/Autoplay.h"
#include "autoplay/GameBatch.h"
#include "autoplay/ThreadPool.h"
#include "content/ContentStore.h"
#include "engine/BoundedJson.h"

namespace autoplay {
namespace {

// Bounds both a level read whole from standard input and a single line of the jobs command.
constexpr std::size_t kMostLevelBytes = 1 << 20;
constexpr int kMostGames = 1000000;

// At most `limit` bytes of the stream; more than that is not a level anyone wrote.
std::string readBounded(std::istream& in, std::size_t limit) {
    // One byte more than the limit is asked for, so the caller can tell a text that just fits from
    // one that goes on: 1048576 bytes pass levelFromText, 1048577 are refused there.
    std::string text(limit + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A shorter input ends the read early; without this cut the text would keep the unused zero
    // bytes at its end.
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

// The next line of the stream without its newline, at most `limit` bytes of it kept (the rest
// is read and dropped, and `tooLong` set); nothing at the end of the input.
std::optional<std::string> readLine(std::istream& in, std::size_t limit, bool& tooLong) {
    std::string line;
    tooLong = false;
    // `c` is an int because eof() lies outside the byte values; in a char, a byte of 255 could
    // pass for the end of the input.
    for (int c; (c = in.get()) != std::char_traits<char>::eof();) {
        if (c == '\n') return line;
        if (line.size() < limit) {
            line.push_back(static_cast<char>(c));
        } else {
            // Reading goes on to the newline, so the next call starts at the next job and not in
            // the middle of this one.
            tooLong = true;
        }
    }
    // A last line that lacks its newline still counts as a line.
    if (line.empty() && !tooLong) return std::nullopt;
    return line;
}

// A level label, M_L: its map and level ids.
bool parseLabel(const std::string& label, int& mapId, int& levelId) {
    char rest = 0;
    // The trailing %c catches leftovers: "2_1" converts two fields and passes, "2_1x" converts
    // three and "2_" only one, so both fail.
    return std::sscanf(label.c_str(), "%d_%d%c", &mapId, &levelId, &rest) == 2;
}

// The level a label names in the content the game plays.
std::optional<level::Definition> contentLevel(const std::string& label, std::string& fault) {
    int mapId = 0, levelId = 0;
    if (!parseLabel(label, mapId, levelId)) {
        fault = "a level is named M_L, for example 2_1";
        return std::nullopt;
    }
    const GameLevel* found = ContentStore::current().findLevel(mapId, levelId);
    if (!found) {
        fault = "the content has no level " + label;
        return std::nullopt;
    }
    return level::Definition::fromLevel(*found);
}

// A level's JSON text judged by the game's content rules.
std::optional<level::Definition> levelFromText(const std::string& text, const std::string& source, std::string& fault) {
    if (text.size() > kMostLevelBytes) {
        fault = "more than " + std::to_string(kMostLevelBytes) + " bytes";
        return std::nullopt;
    }
    const nlohmann::json parsed = engine::parseBoundedJson(text, source);
    if (parsed.is_discarded()) {
        fault = "it is not JSON, or nests too deep";
        return std::nullopt;
    }
    return level::Definition::fromJson(parsed, fault);
}

// One line of the jobs command: its level and options, or nothing with `fault`.
struct Job {
    level::Definition definition;
    Options options;
};

std::optional<Job> jobFrom(const nlohmann::json& line, std::string& fault) {
    if (!line.is_object()) {
        fault = "a job is a JSON object";
        return std::nullopt;
    }
    const auto levelField = line.find("level");
    std::optional<level::Definition> definition;
    if (levelField == line.end()) {
        fault = "the job names no level";
    } else if (levelField->is_string()) {
        definition = contentLevel(levelField->get<std::string>(), fault);
    } else {
        definition = level::Definition::fromJson(*levelField, fault);
    }
    // One exit for all three branches above: whichever left `definition` empty has a reason to
    // report.
    if (!definition) return std::nullopt;
    Job job{std::move(*definition), Options()};
    const auto games = line.find("games");
    // The type is tested before the comparisons, and the range before get<int>() below, so 2.5 is
    // refused and 5000000000 never gets narrowed to an int.
    if (games == line.end() || !games->is_number_integer() || *games < 1 || *games > kMostGames) {
        fault = "games must be a whole number from 1 to " + std::to_string(kMostGames);
        return std::nullopt;
    }
    job.options.games = games->get<int>();
    const auto seed = line.find("seed");
    // The parser stores whole numbers from 0 up as unsigned, so -1 and 1.5 both fail here while
    // the full 64-bit range is accepted.
    if (seed != line.end() && !seed->is_number_unsigned()) {
        fault = "seed must be a whole number of at least 0";
        return std::nullopt;
    }
    if (seed != line.end()) job.options.seed = seed->get<std::uint64_t>();
    const auto player = line.find("player");
    // Comparing a JSON value of another type with a string gives false and does not throw, so a
    // player of 5 ends in the refusal below.
    const bool human = player != line.end() && *player == "human";
    if (player != line.end() && !human && *player != "greedy") {
        fault = "player must be greedy or human";
        return std::nullopt;
    }
    job.options.player = human ? PlayerModel::HUMAN : PlayerModel::GREEDY;
    return job;
}

nlohmann::json answerTo(const Job& job, const std::vector<GameResult>& results) {
    Summary summary;
    nlohmann::json won = nlohmann::json::array(), score = nlohmann::json::array(), stars = nlohmann::json::array();
    // Results come by seed, so the three arrays line up: with seed 10, entry 3 of each belongs to
    // the game from seed 13.
    for (const GameResult& result : results) {
        summary.add(result);
        won.push_back(result.won);
        score.push_back(result.score);
        stars.push_back(result.stars);
    }
    nlohmann::json answer = summaryJson(job.definition, job.options.player, summary);
    answer["won"] = std::move(won);
    answer["score"] = std::move(score);
    answer["stars"] = std::move(stars);
    return answer;
}

}  // namespace

int runAutoplayCommand(const std::string& levelLabel, int games, std::uint64_t seed, bool human, int threads,
                       std::istream& in, std::ostream& out, std::ostream& errors) {
    std::string fault;
    std::optional<level::Definition> definition;
    if (levelLabel == "-") {
        definition = levelFromText(readBounded(in, kMostLevelBytes), "standard input", fault);
        if (!definition) {
            errors << "kelotile: the level on standard input cannot be played: " << fault << "\n";
            return 2;
        }
    } else {
        int mapId = 0, levelId = 0;
        // contentLevel parses the label too; checking first lets a malformed one get the message
        // that also mentions "-".
        if (!parseLabel(levelLabel, mapId, levelId)) {
            errors << "kelotile: --autoplay wants a level as M_L, for example 2_1, or - for a level's JSON on standard "
                      "input\n";
            return 2;
        }
        definition = contentLevel(levelLabel, fault);
        if (!definition) {
            errors << "kelotile: " << fault << "\n";
            return 2;
        }
    }
    Options options;
    options.games = games;
    options.seed = seed;
    options.player = human ? PlayerModel::HUMAN : PlayerModel::GREEDY;
    options.threads = threads;
    // The returned summary can be dropped because playGames has already written it to `out`.
    playGames(*definition, options, out);
    return 0;
}

int runAutoplayJobsCommand(int threads, std::istream& in, std::ostream& out, std::ostream& errors) {
    // Declared outside the loop because the pool must outlive each batch that runs on it.
    ThreadPool pool(threads);
    int refused = 0, lineNumber = 0;
    bool tooLong = false;
    for (std::optional<std::string> line; (line = readLine(in, kMostLevelBytes, tooLong));) {
        ++lineNumber;
        // Blank lines get no answer but have been counted, so the job numbers in messages match
        // the input's lines. An overlong line is refused even if the part kept is all spaces.
        if (!tooLong && line->find_first_not_of(" \t\r") == std::string::npos) continue;
        std::string fault = tooLong ? "more than " + std::to_string(kMostLevelBytes) + " bytes" : "";
        std::optional<Job> job;
        if (fault.empty()) {
            const nlohmann::json parsed = engine::parseBoundedJson(*line, "job " + std::to_string(lineNumber));
            if (parsed.is_discarded()) {
                fault = "it is not JSON, or nests too deep";
            } else {
                job = jobFrom(parsed, fault);
            }
        }
        if (!job) {
            ++refused;
            errors << "kelotile: job " << lineNumber << ": " << fault << "\n";
            // A refused job still gets its one line, so a reader can pair answers with jobs by
            // position.
            out << nlohmann::json{{"error", fault}}.dump() << std::endl;
            continue;
        }
        GameBatch batch(job->definition, job->options, pool);
        // results() copies whatever is there at the moment, so it must come after the wait. Jobs
        // therefore run one after another, with only the games inside a job in parallel.
        batch.wait();
        out << answerTo(*job, batch.results()).dump() << std::endl;
    }
    return refused > 0 ? 2 : 0;
}

}  // namespace autoplay
