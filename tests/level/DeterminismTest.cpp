// Same seed and same inputs give the same events and the same hash: however the time is cut,
// on any thread, and when the record is replayed. And the generator itself is pinned.
#include <gtest/gtest.h>

#include <thread>

#include <nlohmann/json.hpp>

#include "LevelFixtures.h"
#include "level/Random.h"

using namespace leveltest;
using level::LevelSession;
using level::LimitKind;

namespace {

// A level dealt and refilled from the seed: three foods, a poisoned share and a rotten one.
level::Definition dealtLevel(LimitKind kind, int limit) {
    // Passing std::nullopt matters: leaving the argument out would take the fixture's default
    // board with its apple square, and the opening board would no longer come from the seed.
    level::Definition def = makeLevel(kind, limit, {food(kCheese, 30), figure(28, 2)}, std::nullopt);
    // The middle number carries a tile's state, 200 for poisoned and 100 for rotten, and the
    // weights add up to 100: 30 + 30 + 30 + 5 + 5. Chicken has a plain entry and a rotten one.
    def.tiles = {{kCheese, 0, 30}, {kChicken, 0, 30}, {kCorn, 0, 30}, {kApple, 200, 5}, {kChicken, 100, 5}};
    def.poisonKinds = {kApple, kCheese, kChicken, kCorn};
    return def;
}

struct Played {
    std::vector<std::string> events;
    std::uint64_t hash = 0;
    level::AttemptRecord record;
};

// Runs one attempt in a session of its own, so calls share only the constant definition and can
// run side by side. The bot's 1.7 s of thought is fixed and only `frame` varies, so two results
// for one seed can differ only through how the time was cut.
Played play(const level::Definition& def, std::uint64_t seed, double frame) {
    LevelSession session(def, seed);
    Played played;
    played.events = texts(playToTheEnd(session, 1.7, frame));
    played.hash = session.snapshot().hash();
    played.record = session.record();
    return played;
}

}  // namespace

TEST(Determinism, HowTheTimeIsCutChangesNothing) {
    for (LimitKind kind : {LimitKind::MOVES, LimitKind::SECONDS}) {
        const level::Definition def = dealtLevel(kind, 25);
        // Frame 0 jumps from one due step to the next and serves as the reference. Asking for more
        // than 50 events keeps two nearly empty attempts from passing as equal.
        const Played jumps = play(def, 11, 0);
        EXPECT_GT(jumps.events.size(), 50u);
        // 0.25 s does not divide the 1.7 s of thought, and 1/60 s is no whole number of
        // microseconds, so frames need not line up with the model's steps.
        for (double frame : {1.0 / 60, 1.0 / 30, 0.25}) {
            const Played framed = play(def, 11, frame);
            EXPECT_EQ(framed.events, jumps.events) << frame;
            EXPECT_EQ(framed.hash, jumps.hash) << frame;
        }
    }
}

TEST(Determinism, SessionsOnManyThreadsGiveTheSameAsOne) {
    const level::Definition def = dealtLevel(LimitKind::MOVES, 30);
    std::vector<std::uint64_t> alone;
    for (std::uint64_t seed = 1; seed <= 8; ++seed) alone.push_back(play(def, seed, 0).hash);
    // Sized before the threads start: each thread writes just its own element, so no lock is
    // needed.
    std::vector<std::uint64_t> threaded(alone.size());
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < alone.size(); ++i) {
        // `i` is captured by value because the loop goes on changing it while the thread runs.
        // Index i plays seed i + 1, matching the order of `alone`.
        threads.emplace_back([&, i] { threaded[i] = play(def, i + 1, 1.0 / 60).hash; });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(threaded, alone);
    EXPECT_NE(alone[0], alone[1]) << "different seeds deal different games";
}

TEST(Determinism, TheRecordReplaysTheAttemptAndSurvivesItsJson) {
    const level::Definition def = dealtLevel(LimitKind::SECONDS, 20);
    LevelSession session(def, 5);
    playToTheEnd(session, 1.3, 1.0 / 60);
    // Seed 5 has to lose this 20 s level, or there would be nothing to continue. The record then
    // holds a continue among its selections.
    ASSERT_TRUE(session.continueWith(2));
    playToTheEnd(session, 0.9, 1.0 / 60);
    const level::AttemptRecord record = session.record();
    ASSERT_GT(record.inputs.size(), 3u);

    std::string error;
    // The replay below uses this copy, reread from JSON text, so an input lost in writing or
    // reading can show as a different hash.
    const auto reread = level::AttemptRecord::fromJson(nlohmann::json::parse(record.toJson().dump()), error);
    ASSERT_TRUE(reread.has_value()) << error;
    const LevelSession replayed = LevelSession::replay(def, *reread);
    EXPECT_EQ(replayed.snapshot().hash(), session.snapshot().hash());
    EXPECT_EQ(replayed.snapshot().score, session.snapshot().score);
}

TEST(Determinism, ABrokenRecordIsRefusedWithAReason) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"([])", "a record is a JSON object"},
        {R"({"seed":"12","end":0,"inputs":[]})", "\"seed\" is not 16 lower-case hex digits"},
        {R"({"seed":"000000000000000g","end":0,"inputs":[]})", "\"seed\" is not 16 lower-case hex digits"},
        {R"({"seed":"0000000000000001","end":-5,"inputs":[]})", "\"end\" is not a time (whole microseconds, not negative)"},
        {R"({"seed":"0000000000000001","end":10,"inputs":{}})", "\"inputs\" is not a list of at most 100000 inputs"},
        {R"({"seed":"0000000000000001","end":10,"inputs":[{"at":5,"select":[1]},{"at":4,"select":[2]}]})",
         "inputs[1]: \"at\" is not a time in order, before \"end\""},
        {R"({"seed":"0000000000000001","end":10,"inputs":[{"at":20,"leave":true}]})",
         "inputs[0]: \"at\" is not a time in order, before \"end\""},
        {R"({"seed":"0000000000000001","end":10,"inputs":[{"at":1,"select":[36]}]})",
         "inputs[0]: \"select\" holds something that is not a cell"},
        {R"({"seed":"0000000000000001","end":10,"inputs":[{"at":1,"select":"0,1"}]})",
         "inputs[0]: \"select\" is not a list of cells"},
        {R"({"seed":"0000000000000001","end":10,"inputs":[{"at":1,"continue":"video"}]})",
         "inputs[0]: \"continue\" is not an offer's kind"},
        {R"({"seed":"0000000000000001","end":10,"inputs":[{"at":1,"leave":false}]})",
         "inputs[0]: not a selection, a continue or a leave"},
    };
    // Each text is valid JSON, so the refusal comes from fromJson and not from parse(). The reason
    // is compared word for word.
    for (const auto& [text, reason] : cases) {
        std::string error;
        EXPECT_FALSE(level::AttemptRecord::fromJson(nlohmann::json::parse(text), error).has_value()) << text;
        EXPECT_EQ(error, reason) << text;
    }
}

// The generator is part of the rules: these numbers are what every machine deals from seed 42.
// A change here changes every recorded attempt.
TEST(Determinism, TheGeneratorGivesThePinnedNumbers) {
    level::Random random(42);
    std::vector<int> rolls;
    for (int i = 0; i < 10; ++i) rolls.push_back(random.closed(0, 100));
    EXPECT_EQ(rolls, (std::vector<int>{45, 76, 74, 55, 66, 73, 35, 45, 95, 21}));
    level::Random wide(7);
    for (int i = 0; i < 1000; ++i) {
        const int value = wide.closed(-5, 5);
        ASSERT_GE(value, -5);
        ASSERT_LE(value, 5);
    }
    // Equal bounds leave one possible value; with reversed bounds, as in closed(4, 2), the first
    // argument comes back.
    EXPECT_EQ(level::Random(9).closed(3, 3), 3);
    EXPECT_EQ(level::Random(9).closed(4, 2), 4);
}
