// Events as one line of text each: what tests compare and bug reports quote.
#include <cstdio>
#include <sstream>

#include "level/LevelSession.h"

namespace level {

namespace {

// Inherits every lambda's call operator, so std::visit picks one by the event's type. With no
// catch-all lambda here, an event type left without its own stops the build instead of printing
// nothing.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
// Lets the compiler take F from the lambdas in the braces, since their types cannot be written
// out; C++17 does not deduce this for an aggregate by itself.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// Takes arrays and vectors alike: 3 and 7 give "[3 7]", an empty list "[]".
template <class List>
std::string listOf(const List& items) {
    std::ostringstream out;
    out << "[";
    bool first = true;
    for (const auto& item : items) {
        out << (first ? "" : " ") << item;
        first = false;
    }
    out << "]";
    return out.str();
}

// One character per cell in index order, without row breaks: '#' is locked, '.' free.
std::string locksOf(const std::array<bool, board::kCells>& locked) {
    std::string text;
    for (bool lock : locked) text += lock ? '#' : '.';
    return text;
}

// These words end up in the text that tests compare, so rewording one changes expected output.
const char* causeName(event::LimitCause cause) {
    switch (cause) {
        case event::LimitCause::TICK: return "tick";
        case event::LimitCause::MOVE: return "move";
        case event::LimitCause::IDLE_MOVE: return "idle";
        case event::LimitCause::WINNING_MOVE: return "winning-move";
        case event::LimitCause::CLOSING: return "closing";
        case event::LimitCause::RESTART: return "restart";
    }
    // Reached only by a value that has no case above.
    return "?";
}

const char* causeName(event::ChangeCause cause) {
    switch (cause) {
        case event::ChangeCause::POISON: return "poison";
        case event::ChangeCause::RESHUFFLE: return "reshuffle";
        case event::ChangeCause::TUTORIAL_BOARD: return "tutorial-board";
    }
    return "?";
}

}  // namespace

std::string toText(const TimedEvent& timed) {
    char time[32];
    // Six decimals keep events one microsecond apart distinguishable.
    std::snprintf(time, sizeof time, "%.6f ", toSeconds(timed.at));
    std::ostringstream out;
    out << time;
    std::visit(Overloaded{
                   [&](const event::Dealt& e) { out << "Dealt " << listOf(e.codes); },
                   [&](const event::FigureMade& e) { out << "FigureMade " << e.figure << " " << listOf(e.cells); },
                   [&](const event::SelectionFailed& e) {
                       // The cells are those judge() kept: in range, unlocked, without repeats,
                       // four at most. Without " judged" fewer than four remained; with it, four
                       // were tried and made no figure.
                       out << "SelectionFailed " << listOf(e.cells) << (e.judged ? " judged" : "");
                   },
                   [&](const event::LocksChanged& e) { out << "LocksChanged " << locksOf(e.locked); },
                   [&](const event::TilesCollected& e) {
                       out << "TilesCollected" << (e.rows ? " rows" : "") << " towards=" << e.towardsMission;
                       // Tile 12 leaving cell 5 with code 3 reads "12@5:3"; a trailing "!" marks a
                       // rotten tile, which earns neither points nor mission progress.
                       for (const auto& t : e.tiles) out << " " << t.tile << "@" << t.cell << ":" << t.code << (t.scored ? "" : "!");
                   },
                   [&](const event::ColumnsRefilled& e) {
                       out << "ColumnsRefilled";
                       // Survivors that moved, as tile:from>to; those that stayed put are not
                       // listed.
                       for (const auto& f : e.falls) out << " " << f.tile << ":" << f.from << ">" << f.to;
                       out << " |";
                       // After the bar, which is printed even when nothing fell, come the
                       // collected tiles under their old identities with the codes they return
                       // with. "h" marks a refill during the lesson, where the tile keeps its
                       // code.
                       for (const auto& d : e.drops) out << " " << d.tile << "@" << d.cell << "=" << d.code << (d.hidden ? "h" : "");
                   },
                   [&](const event::TilesChanged& e) {
                       out << "TilesChanged " << causeName(e.cause);
                       for (const auto& c : e.changes) out << " " << c.cell << "=" << c.code;
                   },
                   [&](const event::RowsMatched& e) { out << "RowsMatched " << listOf(e.rows); },
                   [&](const event::ScoreChanged& e) {
                       // The total already includes the added points: 90 gaining 10 reads "100
                       // +10".
                       out << "ScoreChanged " << e.score << " +" << e.added << " stars=" << e.stars;
                   },
                   [&](const event::MissionProgressed& e) {
                       out << "MissionProgressed " << e.mission << " " << e.collected << (e.done ? " done" : "");
                   },
                   [&](const event::LimitChanged& e) { out << "LimitChanged " << e.left << " " << causeName(e.cause); },
                   [&](const event::LimitRunningLow&) { out << "LimitRunningLow"; },
                   [&](const event::HintAvailable& e) { out << "HintAvailable " << listOf(e.cells); },
                   [&](const event::MissionsComplete&) { out << "MissionsComplete"; },
                   [&](const event::LimitReached&) { out << "LimitReached"; },
                   [&](const event::EndingStarted& e) { out << "EndingStarted" << (e.won ? " won" : " lost"); },
                   [&](const event::Ended& e) {
                       // " continue" and " left" never appear together: leaving ends the attempt
                       // without an offer.
                       out << "Ended" << (e.won ? " won" : " lost") << " score=" << e.score << " stars=" << e.stars
                           << (e.continueOffered ? " continue" : "") << (e.left ? " left" : "");
                   },
                   [&](const event::Continued& e) { out << "Continued " << e.kind << " +" << e.grant; },
                   [&](const event::TutorialStep& e) { out << "TutorialStep " << e.step; },
                   [&](const event::TutorialHand& e) { out << "TutorialHand " << e.step; },
               },
               timed.event);
    return out.str();
}

}  // namespace level
