#pragma once
// LeaderboardSource: where the leaderboard dialog gets a level's best scores from.
//
// The screens cannot reach the backend client (the layers forbid it), so the program installs
// the fetch at start (app/LeaderboardFetch.h) and the dialog asks through this slot. Nothing
// installed means no backend: every request is answered at once as offline.
//
// A request is answered exactly once, on the main thread, possibly later: the dialog that asked
// may be gone by then, so it hands over a reply that checks it is still there.
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct LeaderboardRow {
    int rank = 0;
    std::string userId;
    std::string userName;
    int score = 0;
};

struct LeaderboardAnswer {
    enum class Status { OK, OFFLINE, ERROR };
    Status status = Status::OFFLINE;
    std::vector<LeaderboardRow> rows;      // best first
    std::optional<LeaderboardRow> player;  // the asking player's own row, wherever it ranks
    std::string playerId;                  // the asking player's id, to mark its row
};

class LeaderboardSource {
public:
    using Reply = std::function<void(const LeaderboardAnswer&)>;
    // A board by its short code: a level's, or a day's of the daily challenge.
    using Fetch = std::function<void(const std::string& shortCode, Reply reply)>;

    static constexpr int kEntryCount = 20;

    // An empty fetch takes the installed one away.
    static void install(Fetch fetch);
    static void request(const std::string& shortCode, Reply reply);
    static void request(int mapId, int levelId, Reply reply) { request(levelBoard(mapId, levelId), std::move(reply)); }

    // "levelScoreLeaderboard.level.<level>.map.<map>" and "dailyChallengeLeaderboard.<day>".
    static std::string levelBoard(int mapId, int levelId);
    static std::string dailyBoard(const std::string& day);
    static bool isLevelBoard(const std::string& shortCode);
};
