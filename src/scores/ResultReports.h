#pragma once
// ResultReports: every won attempt reaches the server, as a result it plays again.
//
// A win is kept in a file of its own ("pendingResults.json" in the writable directory) before
// it is sent, and stays there until the server has given a final answer: ranked, unranked
// (offline play, an expired seed, the day's practice: the server still stores the progress it
// replayed), or refused (an answer that would be the same if sent again: a used seed, a level
// that does not replay, ...). An answer that says "not now" (the server busy or unavailable,
// no answer in time, the request rate, no sign-in yet) keeps it for the next sign-in, when
// every kept report is sent again, oldest first. The server stores a report sent twice once and
// answers it alike, so sending again after a lost answer is safe.
//
// What a report names: the deal's content version for a server seed, otherwise the version of
// the content the game has (ContentVersion.h, or the server's last named version when the game
// plays its shipped content); a report that cannot name one waits in the file.
//
// Main thread only; answers inside the backend client's pump. A process-wide singleton.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "scores/InstanceSlot.h"

namespace level {
struct AttemptRecord;
}

namespace scores {

// What became of a report, as the screens tell it.
struct Verdict {
    enum class Kind {
        HELD,      // kept: it goes at the next sign-in (offline, or the server said "not now")
        SENT,      // on its way
        RANKED,    // on the board: rank
        UNRANKED,  // stored as progress only; reason says why
        REFUSED,   // not stored; error says why (a log line, never an error box)
    };
    Kind kind = Kind::HELD;
    int score = 0;  // the server's, for RANKED and UNRANKED
    int stars = 0;
    int rank = 0;
    std::string reason;  // the server's "unranked" code
    std::string error;   // "member: CODE" of a refusal
};

// The localisation key of the one line a screen shows about a verdict, "" for none.
std::string lineKeyOf(const Verdict& verdict);
// That line in the player's language (a rank filled in), "" for none.
std::string lineOf(const Verdict& verdict);
// The line for an attempt dealt here, known at its start: "Played offline: not ranked".
inline constexpr const char* kPlayedOfflineKey = "NOT_RANKED_OFFLINE";

class ResultReports {
public:
    static constexpr const char* kFileName = "pendingResults.json";
    // The oldest kept reports give way past this many.
    static constexpr std::size_t kMaxKept = 50;

    static ResultReports& getInstance();
    // For tests: the next getInstance() reads the file again.
    static void resetInstance();

    using Told = std::function<void(const Verdict&)>;
    // Keeps and sends a won attempt: map, level, the score the game computed and the attempt's
    // record (its seed names the deal, SeedBook::dealOf). Returns SENT or HELD at once; `told`
    // hears the server's answer later (not when the report is held).
    Verdict reportWin(int map, int level, int score, const level::AttemptRecord& record, Told told = nullptr);
    // Sends every kept report again (at each sign-in).
    void sendKept();
    // Sends the kept reports that waited for a content version to name (the content came down).
    void contentVersionKnown();
    std::size_t keptCount() const;

    // Hooks the re-send to every sign-in of the backend client.
    static void listenForSignIns();

private:
    struct Kept {
        std::uint64_t id = 0;
        int map = 0, level = 0, score = 0;
        int contentVersion = 0;  // 0: named when it is sent
        std::string attempt;     // the record's compact JSON
        std::string daily;
    };
    friend class InstanceSlot<ResultReports>;
    ResultReports();
    // False when it cannot go now (not signed in, no content version to name).
    bool send(Kept& report, Told told);
    void answered(std::uint64_t id, const Verdict& verdict, const Told& told);
    void save() const;
    void load();

    std::vector<Kept> kept_;
    std::uint64_t nextId_ = 1;
    std::uint64_t generation_ = 0;  // which instance an answer was asked by
};

}  // namespace scores
