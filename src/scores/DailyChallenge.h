#pragma once
// The daily challenge: each day (UTC) one level and one deal, the same for every player; the
// first start of the day is its ranked attempt, later ones are practice on the same deal. Its
// results go on the day's own board and are nobody's progress (no level entry, nothing opened).
//
// Both calls answer exactly once, on the main thread, inside the backend client's pump, or at
// once with nothing when offline or not signed in; an answer with errors, or one that cannot be
// read, is nothing too.
#include <functional>
#include <optional>
#include <string>

#include "scores/Deal.h"

namespace scores {

struct DailyChallenge {
    std::string day;        // "YYYY-MM-DD"
    std::string shortCode;  // the day's board
    int map = 0, level = 0;
    int contentVersion = 0;
    bool rankedPlayed = false;  // the day's ranked start is taken
};

struct DailyStart {
    DailyChallenge challenge;
    Deal deal;  // remembered by SeedBook, so the report names the day
};

namespace daily {

void fetchToday(std::function<void(const std::optional<DailyChallenge>&)> reply);
// Takes the day's start: ranked the first time (deal.practice false), practice after.
void start(std::function<void(const std::optional<DailyStart>&)> reply);

}  // namespace daily
}  // namespace scores
