#pragma once
// Small levels and boards for the model's tests, and a driver that plays a session to its end.
#include <string>
#include <vector>

#include "level/LevelSession.h"

namespace leveltest {

constexpr int kApple = 0;
constexpr int kCheese = 3, kChicken = 4, kCorn = 5;
constexpr int kRotten = 100, kPoisoned = 200;

// A board with no two edge-neighbours of one kind (cheese, chicken and corn in turn), so it holds
// no figure and no row of one kind: tests put what they need on it.
std::array<int, board::kCells> patternBoard();
// The pattern with a 2 x 2 block of `code` in the lower left corner (cells 0, 1, 6, 7).
std::array<int, board::kCells> boardWithSquare(int code = kApple);
inline const std::vector<int> kSquare = {0, 1, 7, 6};

// A level of the pattern's three foods, with the given limit, missions and first board.
level::Definition makeLevel(level::LimitKind kind, int limit, std::vector<level::MissionRule> missions,
                            std::optional<std::array<int, board::kCells>> first = boardWithSquare());
level::MissionRule food(int kind, int count);
level::MissionRule figure(int code, int count);

// Every event's text, in order.
std::vector<std::string> texts(const std::vector<level::TimedEvent>& events);
// The texts of the events of one kind (by its name, the first word after the time).
std::vector<std::string> named(const std::vector<level::TimedEvent>& events, const std::string& name);
// The model time of the first event of that name, in seconds; -1 when there is none.
double firstAt(const std::vector<level::TimedEvent>& events, const std::string& name);

// Plays the session to its end as a simple bot: whenever it takes a selection, waits
// `thinkSeconds` and takes the first move the board offers. `frameSeconds` cuts the time; 0
// jumps straight from one due step to the next. Returns every event.
std::vector<level::TimedEvent> playToTheEnd(level::LevelSession& session, double thinkSeconds, double frameSeconds,
                                            double mostSeconds = 600);

}  // namespace leveltest
