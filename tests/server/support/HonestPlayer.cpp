/*
 * Plays a level session in a single loop, where each pass either selects a move or moves the
 * clock, and returns the session by value once it has ended or the step bound is used up.
 */
#include "support/HonestPlayer.h"

#include <stdexcept>
#include <vector>

#include "board/MoveSearch.h"

namespace keloserver::testing {

level::LevelSession playHonestly(const nlohmann::json& levelContent, std::uint64_t seed) {
    std::string fault;
    std::optional<level::Definition> definition = level::Definition::fromJson(levelContent, fault);
    if (!definition) throw std::runtime_error("not a playable level: " + fault);
    level::LevelSession session(*definition, seed, level::Context{0, false});
    // A bound far above any attempt of the tests' levels, so a fault cannot hang a test.
    for (int step = 0; step < 100000 && session.phase() != level::Phase::ENDED; ++step) {
        if (session.takesSelection()) {
            if (const auto move = MoveSearch::findMove(session.grid())) {
                session.select(std::vector<int>(move->begin(), move->end()));
                continue;
            }
        }
        const std::optional<level::Micros> due = session.nextDue();
        // With nothing due the clock still moves on by a tenth of a second, so a pass without a
        // move cannot leave time standing still.
        session.advanceTo(due ? *due : session.now() + level::kMicrosPerSecond / 10);
    }
    return session;
}

// Base 16, so "ff" gives 255; stoull throws when the text starts with no hex number or the number
// needs more than 64 bits.
std::uint64_t seedOf(const std::string& text) { return std::stoull(text, nullptr, 16); }

}  // namespace keloserver::testing
