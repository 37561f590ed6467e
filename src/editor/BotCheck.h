#pragma once
// The autoplay bot's verdict on a level: how many of a fixed set of games (seeds 1..N) it wins,
// and with how many stars on average.
//
// The games are level model sessions (level/LevelSession.h), which touch no engine, file or
// singleton, so they run in this process beside the editor's own scenes: a pool of threads (one
// per core) plays them, and the editor's main thread only asks how far the check got; it never
// waits for a game.
//
// A check stops its games when it is destroyed, finished or not; a game already in play ends
// first (a model game takes milliseconds).
#include <memory>
#include <string>

namespace autoplay {
class GameBatch;
class ThreadPool;
}  // namespace autoplay

struct BotVerdict {
    int games = 0;  // games played and counted
    int won = 0;
    double meanStars = 0;  // over all games; a lost game counts 0
    std::string error;     // why the check could not be made; "" when it was
};

class BotCheck {
public:
    static constexpr int kGames = 200;

    struct Settings {
        int games = kGames;
        // Threads sharing the games; 0: one per core.
        int threads = 0;
    };
    // Process-wide; tests may play fewer games, on fewer threads.
    static Settings& settings();

    // Starts checking the level (its compact JSON text) at once.
    explicit BotCheck(std::string levelText);
    ~BotCheck();
    BotCheck(const BotCheck&) = delete;
    BotCheck& operator=(const BotCheck&) = delete;

    const std::string& levelText() const { return levelText_; }
    int gamesPlanned() const { return planned_; }
    int gamesDone() const;
    bool finished() const;
    // The verdict; complete once finished() is true.
    BotVerdict verdict() const;

    // "bot: 87% won (174 of 200), mean stars 1.83", or the error.
    static std::string describe(const BotVerdict& verdict);

    // Verdicts already made in this session, by level text, so a Sync after a SAVE need not play
    // the games again. Main thread only.
    static void remember(const std::string& levelText, const BotVerdict& verdict);
    static const BotVerdict* remembered(const std::string& levelText);

private:
    const std::string levelText_;
    const int planned_;
    std::string fault_;  // why the level cannot be played; then no game starts
    std::unique_ptr<autoplay::ThreadPool> pool_;
    std::unique_ptr<autoplay::GameBatch> batch_;
};
