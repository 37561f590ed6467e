#pragma once
// LevelSession: one attempt at a level, as a value. This header, with level/Definition.h (the
// level's rules as values), is the whole API of kelo_level.
//
// The session owns the truth of an attempt: the board (codes, locks, which tile is where), the
// seeded refill, the limit (seconds or moves, and on move levels the move that five idle seconds
// cost), the missions and their counts, score and stars, the one continue, the closing
// count-down, win or loss, and the tutorial's scripted boards. It touches no engine, file, clock
// or singleton: the definition, the seed and a context come in when it is made; after that only
// inputs change it, and it answers with events in order and a snapshot with a stable hash.
//
//   definition + seed + context  ->  LevelSession
//   select(cells) / advance(seconds) / continueWith(kind) / leave()   the only inputs
//   takeEvents()  ->  what happened, in order, each at its model time
//   snapshot()    ->  where the attempt stands; hash() is the same on every machine and thread
//   record()      ->  the seed and the timed inputs: replay() plays the attempt again exactly
//
// [SECTION] Time          model time in whole microseconds
//                         (the level's rules as the session reads them: level/Definition.h)
// [SECTION] Context       what else a session needs (the hint's delay, whether to keep events)
// [SECTION] Events        what the session tells, in order
// [SECTION] Snapshot      where an attempt stands, and its hash
// [SECTION] Record        seed + timed inputs, its JSON form, and replay
// [SECTION] LevelSession  the attempt itself
//
// Rules of time. The turn's pacing is part of the rules, in model time: after a figure the
// removal comes at 0.3 s, the rows of one kind at 0.6 s, the unlocking at 0.9 s; every cleared
// row of one kind is followed by the next row check 0.3 s later; a rejected selection unlocks
// after 0.3 s; the first row check runs 0.2 s after the deal. A TIME level ticks once a second
// from the start and ends at the tick that takes it below 0 (a level of N seconds ends N + 1 s
// after its start); a MOVE level loses a move after every 5 s without a counted move. Once every
// mission is done the closing count-down takes one unit every 0.2 s, 12 points each, but all of
// it within 1.2 s (with more than five units left they come 1.2 s / (units + 1) apart); the board
// greys and the attempt ends 1.51 s after the count-down (or the limit) ran out. A continue gives
// its grant 1.0 s after it is taken. Steps due at the same microsecond run in the order they were
// scheduled. How the time is cut into advance() calls never changes what happens: a frame of
// 1/60 s, a step of a minute and a jump straight to the next due step give the same events at
// the same model times.
//
// Threads: a session is a plain value with no shared mutable state; many sessions may run on
// many threads at once. One session is used by one thread at a time.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "board/BoardGeometry.h"
#include "level/Definition.h"

// What the rules read, and the bot and the hint: only the sources that read a board include it,
// so a change of it recompiles them and not every user of a session.
namespace board {
struct Grid;
}

namespace level {

// [SECTION] Time -------------------------------------------------------------------------------

// Model time: whole microseconds since the session began. Whole numbers keep the order of steps
// the same however the time is cut; every rule's interval is a whole number of them.
using Micros = std::int64_t;
constexpr Micros kMicrosPerSecond = 1000000;
// Seconds to model time, rounded to the nearest microsecond (negative gives 0).
Micros toMicros(double seconds);
double toSeconds(Micros time);

// [SECTION] Context ----------------------------------------------------------------------------

struct Context {
    // Seconds without a move on a running board before HintAvailable; 0 gives no hint.
    double hintDelaySeconds = 5;
    // False: takeEvents() always gives nothing and no event is kept, for sessions that only want
    // the outcome (the bot's games, the tuning): the rules run the same.
    bool keepEvents = true;
};

// [SECTION] Events -----------------------------------------------------------------------------
//
// Tiles have identities, 0..35: tile t is dealt into cell t and keeps its number while it falls
// and when it is recycled into the top of its column, so a view can keep one node per tile and
// move it as the events say. Cells are board-order indices (board/BoardGeometry.h).

namespace event {

// The board as it was dealt (the tutorial's first board included); tile t sits in cell t.
struct Dealt {
    std::array<int, board::kCells> codes{};
};
// Four selected cells (in drag order) made a figure. The board is locked from now to Unlocked.
struct FigureMade {
    std::array<int, 4> cells{};
    int figure = 0;  // 25..29
};
// A selection that made no figure. judged: four cells were judged and the board stays locked
// until the next LocksChanged; otherwise fewer than four cells reached the board.
struct SelectionFailed {
    std::vector<int> cells;
    bool judged = false;
};
// Which cells take touches now (true: locked).
struct LocksChanged {
    std::array<bool, board::kCells> locked{};
};
struct CollectedTile {
    int tile = 0;
    int cell = 0;  // where it was before the columns fell
    int code = 0;  // what it was
    bool scored = false;  // false for a rotten tile, which counts for nothing and leaves the board
};
// Tiles leave the board: a figure's four, or the rows of one kind. Listed column by column from
// the left, each column bottom to top. towardsMission: the mission whose plate the tiles fly to
// (the first food mission of the last tile's kind), -1 for the score bar.
struct TilesCollected {
    std::vector<CollectedTile> tiles;
    int towardsMission = -1;
    bool rows = false;  // cleared as rows of one kind, not drawn by the player
};
struct TileFall {
    int tile = 0;
    int from = 0;
    int to = 0;
};
struct NewTile {
    int tile = 0;
    int cell = 0;
    int code = 0;
    // The tutorial's boards keep a collected tile where it lands, unseen with its old code,
    // until the next lesson board shows it again.
    bool hidden = false;
};
// After TilesCollected: the survivors of each column fell, and the collected tiles came back as
// the top cells of their columns.
struct ColumnsRefilled {
    std::vector<TileFall> falls;
    std::vector<NewTile> drops;
};
enum class ChangeCause { POISON, RESHUFFLE, TUTORIAL_BOARD };
struct TileChange {
    int cell = 0;
    int code = 0;
};
// Tiles changed their code in place: poisoned tiles moving on after a figure, a new deal of
// every cell when no move was left, or the tutorial's next board.
struct TilesChanged {
    std::vector<TileChange> changes;
    ChangeCause cause = ChangeCause::POISON;
};
// Rows (0 = bottom) found to hold one kind; their TilesCollected follows at once.
struct RowsMatched {
    std::vector<int> rows;
};
struct ScoreChanged {
    int score = 0;
    int stars = 0;
    int added = 0;  // 3 a tile, 12 a unit of the closing count-down
};
struct MissionProgressed {
    int mission = 0;
    int collected = 0;
    bool done = false;  // this is the count that completed it (told once)
};
enum class LimitCause { TICK, MOVE, IDLE_MOVE, WINNING_MOVE, CLOSING, RESTART };
// The seconds or moves left changed. RESTART: a continue's grant starts a fresh limit.
struct LimitChanged {
    int left = 0;
    LimitCause cause = LimitCause::TICK;
};
// A TIME level's count just became 4: the last seconds.
struct LimitRunningLow {};
// A running board has waited the hint's delay: one move it offers, in its figure's cell order.
// It stays true until the next selection.
struct HintAvailable {
    std::array<int, 4> cells{};
};
// Every mission is done: the level is won, no more selections; the closing count-down follows.
struct MissionsComplete {};
// The limit ran out: no more selections. A figure already made still collects, and may still
// complete the missions before the attempt ends.
struct LimitReached {};
// The board greys; Ended follows 1.51 s later.
struct EndingStarted {
    bool won = false;
};
// The attempt's result is decided (told once per ending; a continue may open a new one).
struct Ended {
    bool won = false;
    int score = 0;
    int stars = 0;
    bool continueOffered = false;  // lost, and the one continue not taken yet
    bool left = false;             // the player left (leave()) before the end came by itself
};
// A continue was taken; its grant arrives 1.0 s later as LimitChanged{RESTART}.
struct Continued {
    int kind = 0;
    int grant = 0;
};
// The tutorial moved to a lesson step (0..14 show that step's text; 15: the lesson is over and
// the board plays on freely).
struct TutorialStep {
    int step = 0;
};
// The step's board and locks are in place: the hand may trace its figure.
struct TutorialHand {
    int step = 0;
};

}  // namespace event

using Event = std::variant<event::Dealt, event::FigureMade, event::SelectionFailed, event::LocksChanged,
                           event::TilesCollected, event::ColumnsRefilled, event::TilesChanged, event::RowsMatched,
                           event::ScoreChanged, event::MissionProgressed, event::LimitChanged, event::LimitRunningLow,
                           event::HintAvailable, event::MissionsComplete, event::LimitReached, event::EndingStarted,
                           event::Ended, event::Continued, event::TutorialStep, event::TutorialHand>;

struct TimedEvent {
    Micros at = 0;
    Event event;
};

// One line of text for an event ("1.200 TilesCollected tiles=[3@14:24 ...] towards=0"): for
// tests, logs and bug reports. Two event lists are equal when their texts are.
std::string toText(const TimedEvent& event);

// [SECTION] Snapshot ---------------------------------------------------------------------------

enum class Phase {
    PLAYING,  // selections are taken (when the board is not locked)
    CLOSING,  // won: the closing count-down runs
    ENDING,   // the board greys; the end follows
    ENDED,    // decided: the result page; continueWith may reopen a lost attempt
};

struct Snapshot {
    Micros time = 0;
    std::array<int, board::kCells> codes{};    // the tile class code in every cell
    std::array<bool, board::kCells> locked{};  // true: the cell takes no touches
    std::array<int, board::kCells> tiles{};    // the tile identity in every cell
    int score = 0;
    int stars = 0;
    int limitLeft = 0;  // seconds or moves left, never below 0
    std::vector<int> collected;  // one count per mission that counts
    int figuresMade = 0;
    Phase phase = Phase::PLAYING;
    bool won = false;  // every mission done (a level that counts none is won from the start)
    bool continueAvailable = true;
    int tutorialStep = -1;  // the lesson step, -1 when the level is no lesson

    // FNV-1a over every field above in a fixed byte order: equal snapshots, equal hashes, on
    // every machine.
    std::uint64_t hash() const;
    // board::Grid::hash of the codes alone (what replays have always pinned).
    std::uint64_t boardHash() const;
};

// [SECTION] Record -----------------------------------------------------------------------------

struct Input {
    enum class Kind { SELECT, CONTINUE, LEAVE };
    Micros at = 0;
    Kind kind = Kind::SELECT;
    std::vector<int> cells;  // SELECT: as given to select()
    int continueKind = 0;    // CONTINUE
};

// Everything an attempt was given: replayed on the same definition it gives the same events
// and the same snapshot.
struct AttemptRecord {
    std::uint64_t seed = 0;
    std::vector<Input> inputs;
    Micros end = 0;  // the model time when the record was taken

    // {"seed":"<16 hex digits>","end":<micros>,"inputs":[{"at":..,"select":[..]} |
    //  {"at":..,"continue":kind} | {"at":..,"leave":true}, ...]}
    nlohmann::json toJson() const;
    // Nothing, with `error` naming what is wrong, for anything else; never throws. Inputs must
    // be in time order.
    static std::optional<AttemptRecord> fromJson(const nlohmann::json& value, std::string& error);
};

// [SECTION] LevelSession -----------------------------------------------------------------------

class LevelSession {
public:
    // Deals the board from `seed` (the tutorial: its first lesson board) and starts the clock at
    // 0. The events of the start (Dealt, the first locks and steps) are waiting in takeEvents().
    LevelSession(Definition definition, std::uint64_t seed, Context context = {});
    // A session with the record's seed, given the record's inputs at their times and advanced to
    // its end.
    static LevelSession replay(Definition definition, const AttemptRecord& record, Context context = {});

    // [inputs]

    // A drag: board-order cells in the order the finger passed them. Repeats, cells off the
    // board and locked cells are passed over; the first four that remain are judged as a
    // selection, fewer than four fail (SelectionFailed), as a tap or a lifted finger does. Ignored
    // (false, nothing recorded) while the attempt takes no selection: out of PLAYING, or while a
    // judged selection waits for its turn to end.
    bool select(const std::vector<int>& cells);
    // Lets model time pass, running every step that falls due, in order.
    void advance(double seconds);
    void advanceTo(Micros time);
    // The continue of a failed attempt, once: kind 1 the video, 2 the small pack, any other the
    // large pack (content/ContinueOffers.h gives what each grants). False when none is offered.
    bool continueWith(int kind);
    // The player leaves. A won attempt still counting down gets every unit's points at once;
    // any other that has not ended ends as lost. Nothing is taken afterwards.
    void leave();

    // [outputs]

    // The events since the last call, in order.
    std::vector<TimedEvent> takeEvents();
    Snapshot snapshot() const;
    // Cheap reads of the same facts. The grid is declared in board/Grid.h, which its readers
    // include.
    const board::Grid& grid() const;
    Micros now() const;
    Phase phase() const;
    bool won() const;
    int score() const;
    // A select() now would be judged (PLAYING, no selection waiting for its turn, some cell
    // unlocked).
    bool takesSelection() const;
    // The earliest time a step is due, or nothing when no step is waiting: for drivers that
    // jump the clock instead of stepping it.
    std::optional<Micros> nextDue() const;
    const Definition& definition() const;
    AttemptRecord record() const;

    LevelSession(const LevelSession&);
    LevelSession& operator=(const LevelSession&);
    LevelSession(LevelSession&&) noexcept;
    LevelSession& operator=(LevelSession&&) noexcept;
    ~LevelSession();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace level
