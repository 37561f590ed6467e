#pragma once
// The autoplay bot's verdict on a level: how many of a fixed set of games (seeds 1..N) it wins,
// and with how many stars on average.
//
// WARNING: the bot plays the real game, and the game runs on process-wide singletons (the
// director with its scheduler and event dispatcher, the autorelease pool, the player record, the
// random source), which the editor's own scenes are using on the main thread. So a check never
// runs the bot in this process: it starts headless copies of the game program
// (`<program> --autoplay - --games G --seed S`, the level's JSON on standard input, offline),
// each a game engine of its own, splits the games between them, and a worker thread reads the
// result line each copy writes per game. The main thread only asks how far it got; it never
// waits.
//
// A check stops its copies and joins its thread when it is destroyed, finished or not.
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>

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
        // The game program to start; empty: this very program (/proc/self/exe).
        std::string program;
        int games = kGames;
        // How many copies share the games; 0: one per core, at most four.
        int processes = 0;
        // Where each check makes the folder its copies keep their files in (and removes it after);
        // empty: the system's temporary folder.
        std::string scratchRoot;
    };
    // Process-wide; tests name the program (they are not it) and may play fewer games.
    static Settings& settings();

    // Starts checking the level (its compact JSON text) at once.
    explicit BotCheck(std::string levelText);
    ~BotCheck();
    BotCheck(const BotCheck&) = delete;
    BotCheck& operator=(const BotCheck&) = delete;

    const std::string& levelText() const { return levelText_; }
    int gamesPlanned() const { return planned_; }
    int gamesDone() const { return done_.load(); }
    bool finished() const { return finished_.load(); }
    // The verdict; complete once finished() is true.
    BotVerdict verdict() const;

    // "bot: 87% won (174 of 200), mean stars 1.83", or the error.
    static std::string describe(const BotVerdict& verdict);

    // Verdicts already made in this session, by level text, so a Sync after a SAVE need not play
    // the games again. Main thread only.
    static void remember(const std::string& levelText, const BotVerdict& verdict);
    static const BotVerdict* remembered(const std::string& levelText);

private:
    void run(int processes);

    const std::string levelText_;
    const std::string program_;
    const std::string scratchRoot_;
    const int planned_;
    std::atomic<int> done_{0};
    std::atomic<bool> finished_{false};
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    BotVerdict verdict_;
    std::thread worker_;
};
