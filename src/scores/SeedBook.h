#pragma once
// SeedBook: the server's seeds for ranked attempts, asked for ahead and handed out when an
// attempt starts, and the memory of every deal handed out until its attempt is reported.
//
// A seed is asked for when a level's details open (and again whenever one is taken, for the
// next try), so the attempt that starts later finds it there and the start never waits on the
// network. A level that starts without a held seed is dealt locally and will not rank; the
// start may wait a moment for an answer on its way (whenSettled), never longer.
//
// A held seed is used only while it is fresh (kHoldSeconds after it came, well inside the
// server's window, leaving the attempt time to be played and reported); after that it is
// dropped and asked for again. Everything runs on the main thread, answers inside the backend
// client's pump; the book is a process-wide singleton.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "scores/Deal.h"
#include "scores/InstanceSlot.h"

namespace scores {

class SeedBook {
public:
    static constexpr double kHoldSeconds = 300;
    // How long a start waits for a seed already asked for.
    static constexpr double kStartWaitSeconds = 0.6;

    static SeedBook& getInstance();
    // For tests: forgets everything (answers still on their way find a new book and are dropped).
    static void resetInstance();

    // Asks the server for a seed for the level, when signed in, unless one is held or asked for.
    void ask(int map, int level);
    bool asking(int map, int level) const;
    bool holds(int map, int level) const;
    // Runs `then` once the level's answer came, or after `maxSeconds`, whichever is first; at
    // once (inside this call) when nothing is asked for.
    void whenSettled(int map, int level, double maxSeconds, std::function<void()> then);

    // The level's held seed, handed out once (and a new one asked for the next attempt); the
    // deal is remembered for dealOf. Nothing when no fresh seed is held.
    std::optional<Deal> take(int map, int level);
    // Remembers a deal handed out elsewhere (the daily challenge's).
    void remember(const Deal& deal);
    // The deal a seed was handed out with; nothing for a seed this book never gave (a local deal).
    std::optional<Deal> dealOf(std::uint64_t seed) const;
    // The content version the server named last (in a seed or a daily challenge), 0 before any.
    int lastServerVersion() const { return lastServerVersion_; }
    void noteServerVersion(int version);

private:
    using Level = std::pair<int, int>;
    struct Held {
        Deal deal;
        double at = 0;  // the engine's clock when it came
    };
    friend class InstanceSlot<SeedBook>;
    SeedBook() = default;
    void answered(const Level& level, std::optional<Deal> deal);
    void settle(const Level& level);

    std::map<Level, Held> held_;
    std::set<Level> asking_;
    std::map<Level, std::vector<std::function<void()>>> waiting_;
    // Deals handed out, oldest first; bounded, so a long session keeps the last ones only.
    std::vector<Deal> given_;
    int lastServerVersion_ = 0;
    std::uint64_t generation_ = 0;  // which book an answer was asked by
};

}  // namespace scores
