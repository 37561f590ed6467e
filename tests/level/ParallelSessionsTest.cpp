// Sessions share nothing: 64 attempts played on 8 threads at once end exactly as each does when
// played alone, event for event and snapshot for snapshot. Run under ThreadSanitizer as well,
// where a shared cache or a global random source inside the model shows as a race.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "board/MoveSearch.h"
#include "level/LevelSession.h"

namespace {
using level::Definition;
using level::LevelSession;

// Four levels that between them use every rule the model has: seconds and moves, food and
// figure missions, rotten and poisoned tiles, a level without missions, and continues.
std::vector<Definition> definitions() {
    std::vector<Definition> levels(4);
    const std::vector<level::TileEntry> plain = {{1, 0, 30}, {2, 0, 30}, {3, 0, 25}, {4, 0, 15}};
    const std::vector<level::TileEntry> spoilt = {{1, 0, 30}, {2, 100, 20}, {3, 200, 25}, {4, 0, 25}};
    levels[0].limitKind = level::LimitKind::MOVES;
    levels[0].limit = 12;
    levels[0].missions = {{false, 1, 20}, {true, 25, 2}};
    levels[0].tiles = plain;
    levels[1].limitKind = level::LimitKind::SECONDS;
    levels[1].limit = 30;
    levels[1].missions = {{false, 3, 16}};
    levels[1].tiles = spoilt;
    levels[2].limitKind = level::LimitKind::MOVES;
    levels[2].limit = 6;
    levels[2].missions = {{false, 4, 60}};  // not in six moves: lost, then continued
    levels[2].tiles = spoilt;
    levels[3].limitKind = level::LimitKind::SECONDS;
    levels[3].limit = 8;
    levels[3].tiles = plain;
    for (size_t i = 0; i < levels.size(); ++i) {
        levels[i].mapId = 2;
        levels[i].levelId = static_cast<int>(i) + 1;
        levels[i].poisonKinds = {1, 2, 3, 4};
    }
    return levels;
}

struct Outcome {
    std::uint64_t snapshotHash = 0;
    std::string events;  // every event as text, in order
};

// A simple player's turn: the first move the board offers, then 0.7 s of model time.
void takeATurn(LevelSession& session) {
    if (session.takesSelection()) {
        if (const auto move = MoveSearch::findMove(session.grid())) session.select({move->begin(), move->end()});
    }
    session.advance(0.7);
}

// The simple player through a whole attempt, with the one continue when it is lost.
Outcome play(const Definition& definition, std::uint64_t seed) {
    LevelSession session(definition, seed);
    Outcome outcome;
    const auto keepEvents = [&] {
        for (const level::TimedEvent& event : session.takeEvents()) outcome.events += level::toText(event) + "\n";
    };
    for (int step = 0; step < 600; ++step) {
        if (session.phase() == level::Phase::ENDED) {
            if (session.won() || !session.snapshot().continueAvailable) break;
            session.continueWith(1 + static_cast<int>(seed % 3));
        }
        takeATurn(session);
        keepEvents();
    }
    outcome.snapshotHash = session.snapshot().hash();
    return outcome;
}

struct Attempt {
    size_t definition;
    std::uint64_t seed;
};

std::vector<Attempt> attempts() {
    std::vector<Attempt> all;
    for (std::uint64_t seed = 1; seed <= 16; ++seed) {
        for (size_t d = 0; d < 4; ++d) all.push_back({d, seed * 7919});
    }
    return all;
}

TEST(ParallelSessions, SixtyFourSessionsOnEightThreadsEndAsEachDoesAlone) {
    const std::vector<Definition> levels = definitions();
    const std::vector<Attempt> all = attempts();
    ASSERT_EQ(all.size(), 64u);
    std::vector<Outcome> alone;
    for (const Attempt& a : all) alone.push_back(play(levels[a.definition], a.seed));

    std::vector<Outcome> shared(all.size());
    std::atomic<size_t> next{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (size_t i; (i = next.fetch_add(1)) < all.size();) shared[i] = play(levels[all[i].definition], all[i].seed);
        });
    }
    for (std::thread& thread : threads) thread.join();

    for (size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE("level " + std::to_string(all[i].definition + 1) + ", seed " + std::to_string(all[i].seed));
        EXPECT_EQ(shared[i].snapshotHash, alone[i].snapshotHash);
        EXPECT_EQ(shared[i].events, alone[i].events);
    }
    // The comparison means something only if the attempts differ from one another.
    std::vector<std::uint64_t> hashes;
    for (const Outcome& o : alone) hashes.push_back(o.snapshotHash);
    std::sort(hashes.begin(), hashes.end());
    EXPECT_GT(std::unique(hashes.begin(), hashes.end()) - hashes.begin(), 48);
}

// Copies are values too: a session copied mid-attempt on one thread and played on on another
// ends as the original does.
TEST(ParallelSessions, ACopyPlayedOnAnotherThreadEndsAsTheOriginal) {
    const Definition definition = definitions()[0];
    LevelSession original(definition, 42);
    original.advance(3.0);
    LevelSession copy = original;
    const auto finish = [](LevelSession& session) {
        for (int step = 0; step < 200 && session.phase() != level::Phase::ENDED; ++step) takeATurn(session);
        return session.snapshot().hash();
    };
    std::uint64_t copied = 0;
    std::thread other([&] { copied = finish(copy); });
    const std::uint64_t kept = finish(original);
    other.join();
    EXPECT_EQ(copied, kept);
}

}  // namespace
