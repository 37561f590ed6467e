/*
 * Builds fixed boards and level definitions for the model's tests, turns a session's events into
 * searchable text, and drives a session with a simple bot. A board goes into a definition as its
 * first board, the test makes the session from that, and the events it hands out go to the text
 * helpers. Searching by name relies on level::toText writing the time, a space and then the name.
 * The bot reads and clears the session's pending events as it goes, so a test must use the
 * returned list.
 */
#include "LevelFixtures.h"

#include <algorithm>

#include "board/MoveSearch.h"

namespace leveltest {

std::array<int, board::kCells> patternBoard() {
    std::array<int, board::kCells> codes{};
    for (int column = 0; column < board::kSide; ++column) {
        for (int row = 0; row < board::kSide; ++row) {
            // One column on adds 1 and one row on adds 2, neither a multiple of 3, so edge
            // neighbours differ. Column 1, row 1 gives 3 % 3 = 0, cheese; the next column gives
            // chicken, the next row corn. This needs the three kinds to be consecutive numbers.
            codes[static_cast<std::size_t>(board::indexOf(column, row))] = kCheese + (column + 2 * row) % 3;
        }
    }
    return codes;
}

std::array<int, board::kCells> boardWithSquare(int code) {
    std::array<int, board::kCells> codes = patternBoard();
    for (int cell : kSquare) codes[static_cast<std::size_t>(cell)] = code;
    return codes;
}

level::Definition makeLevel(level::LimitKind kind, int limit, std::vector<level::MissionRule> missions,
                            std::optional<std::array<int, board::kCells>> first) {
    level::Definition def;
    def.mapId = 2;
    def.levelId = 3;
    def.limitKind = kind;
    def.limit = limit;
    def.missions = std::move(missions);
    // Apple is left out, so the four apples of the default square are not replaced by new ones: a
    // mission for 4 apples can be won, one for 8 cannot.
    def.tiles = {{kCheese, 0, 34}, {kChicken, 0, 33}, {kCorn, 0, 33}};
    def.poisonKinds = {kCheese, kChicken, kCorn};
    def.firstBoard = first;
    return def;
}

level::MissionRule food(int kind, int count) { return {false, kind, count}; }
level::MissionRule figure(int code, int count) { return {true, code, count}; }

std::vector<std::string> texts(const std::vector<level::TimedEvent>& events) {
    std::vector<std::string> out;
    for (const level::TimedEvent& e : events) out.push_back(level::toText(e));
    return out;
}

namespace {
std::string nameOf(const std::string& text) {
    // In "1.000000 LimitChanged 29 tick" the name starts at 9 and ends before the space at 21. If
    // no space follows the name, substr stops at the end of the text.
    const std::size_t start = text.find(' ') + 1;
    return text.substr(start, text.find(' ', start) - start);
}
}  // namespace

std::vector<std::string> named(const std::vector<level::TimedEvent>& events, const std::string& name) {
    std::vector<std::string> out;
    for (const std::string& text : texts(events)) {
        if (nameOf(text) == name) out.push_back(text);
    }
    return out;
}

double firstAt(const std::vector<level::TimedEvent>& events, const std::string& name) {
    for (const level::TimedEvent& e : events) {
        if (nameOf(level::toText(e)) == name) return level::toSeconds(e.at);
    }
    return -1;
}

std::vector<level::TimedEvent> playToTheEnd(level::LevelSession& session, double thinkSeconds, double frameSeconds,
                                            double mostSeconds) {
    std::vector<level::TimedEvent> all;
    auto drain = [&] {
        std::vector<level::TimedEvent> some = session.takeEvents();
        all.insert(all.end(), some.begin(), some.end());
    };
    auto pass = [&](level::Micros until) {
        if (frameSeconds <= 0) {
            while (session.nextDue() && *session.nextDue() <= until) session.advanceTo(*session.nextDue());
            session.advanceTo(until);
            return;
        }
        // The last frame is cut short to land exactly on `until`: 1.7 s in 0.25 s frames is six
        // whole ones and one of 0.2 s. Selections therefore fall at the same model time for every
        // frame length.
        const level::Micros frame = level::toMicros(frameSeconds);
        while (session.now() < until) session.advanceTo(std::min(until, session.now() + frame));
    };
    const level::Micros most = level::toMicros(mostSeconds);
    while (session.phase() != level::Phase::ENDED && session.now() < most) {
        if (!session.takesSelection()) {
            const std::optional<level::Micros> due = session.nextDue();
            pass(due ? *due : most);
            drain();
            continue;
        }
        pass(session.now() + level::toMicros(thinkSeconds));
        drain();
        // The limit may have run out during the wait, so the session is asked again before a move
        // is sought.
        if (!session.takesSelection()) continue;
        const std::optional<MoveSearch::Move> move = MoveSearch::findMove(session.grid());
        if (move) session.select({move->begin(), move->end()});
        drain();
    }
    return all;
}

}  // namespace leveltest
