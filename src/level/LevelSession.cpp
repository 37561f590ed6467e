// LevelSession: the rules of one attempt, stepped in model time.
//
// [SECTION] State and steps   the attempt's values and its queue of due steps
// [SECTION] Board             dealing, selection, removal with falls and refills, rows, re-deals
// [SECTION] Progress          score, stars, missions
// [SECTION] Limit and ending  ticks, idle moves, the closing count-down, the end, the continue
// [SECTION] Tutorial          the lesson's boards and locks
// [SECTION] Hint              the idle board's hint
// [SECTION] Public API
#include "level/LevelSession.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "board/Grid.h"
#include "board/MoveSearch.h"
#include "board/TileDetector.h"
#include "content/ContinueOffers.h"
#include "content/TileCode.h"
#include "level/Pacing.h"
#include "level/Random.h"
#include "level/TutorialBoards.h"

namespace level {

Micros toMicros(double seconds) {
    if (!(seconds > 0)) return 0;
    // Beyond a century of play the rounding is not worth keeping: clamp instead of overflowing.
    constexpr double kMost = 3.0e9;
    return static_cast<Micros>(std::llround(std::min(seconds, kMost) * static_cast<double>(kMicrosPerSecond)));
}

double toSeconds(Micros time) { return static_cast<double>(time) / static_cast<double>(kMicrosPerSecond); }

// [SECTION] State and steps --------------------------------------------------------------------

namespace {

enum class StepKind {
    COLLAPSE_SHAPE,  // a figure's tiles are collected and the move counted
    ROW_CHECK,       // rows of one kind are looked for (and, when none, whether a move is left)
    UNLOCK,          // the turn is over: the selection let go, every tile touchable
    TICK,            // a TIME level's second
    IDLE_MOVE,       // a MOVE level's five idle seconds
    CLOSING_UNIT,    // one unit of the closing count-down
    SHOW_END,        // the end after the greying
    GRANT,           // a continue's grant arrives
    TUTORIAL_LOAD,   // the next lesson board
    TUTORIAL_LOCK,   // only the tomatoes take touches; the hand may trace
    HINT,            // the idle board shows a move
};

struct Step {
    Micros due = 0;
    std::uint64_t order = 0;  // scheduling order: breaks ties between steps due together
    StepKind kind = StepKind::TICK;
    int arg = 0;
};

constexpr std::size_t kCellCount = static_cast<std::size_t>(board::kCells);

}  // namespace

struct LevelSession::State {
    std::shared_ptr<const Definition> def;
    Context context;
    std::uint64_t seed = 0;
    Random random;
    Micros now = 0;
    std::uint64_t nextOrder = 0;
    std::vector<Step> steps;

    board::Grid grid;  // codes and locks
    std::array<int, board::kCells> tiles{};
    std::array<bool, board::kCells> selected{};  // the judged selection and rows being cleared
    std::vector<int> active;                     // tile identities of the judged selection

    int score = 0;
    int stars = 0;
    int figuresMade = 0;
    std::vector<int> collected;
    int finishedMissions = 0;
    bool won = false;

    int count = 0;  // seconds or moves left; below 0 once a TIME level or the count-down ran out
    bool limitFinished = false;
    Micros closingPace = pacing::kClosingUnit;  // between two units of the closing count-down

    Phase phase = Phase::PLAYING;
    bool inputEnabled = true;
    bool shapePending = false;  // a figure made and not collected yet
    bool removingShape = false;
    bool continueAvailable = true;
    bool endShown = false;
    bool left = false;

    bool tutorialMode = false;
    int tutorialShapes = 0;
    int tutorialStep = -1;

    bool boardRunning = false;  // the hint's idle time runs

    std::vector<TimedEvent> events;
    std::vector<Input> inputs;

    State(std::shared_ptr<const Definition> definition, std::uint64_t seed_, Context context_)
        : def(std::move(definition)), context(context_), seed(seed_), random(seed_) {}

    void emit(Event event) {
        if (context.keepEvents) events.push_back({now, std::move(event)});
    }

    void schedule(StepKind kind, Micros delay, int arg = 0) { steps.push_back({now + delay, nextOrder++, kind, arg}); }

    void cancel(StepKind kind) {
        steps.erase(std::remove_if(steps.begin(), steps.end(), [kind](const Step& s) { return s.kind == kind; }),
                    steps.end());
    }

    std::vector<Step>::iterator earliest() {
        return std::min_element(steps.begin(), steps.end(), [](const Step& a, const Step& b) {
            return a.due != b.due ? a.due < b.due : a.order < b.order;
        });
    }

    void runDue(Micros until) {
        while (!steps.empty()) {
            auto next = earliest();
            if (next->due > until) break;
            const Step step = *next;
            steps.erase(next);
            now = step.due;
            run(step);
            updateHint();
        }
        now = std::max(now, until);
    }

    void run(const Step& step);

    // [SECTION] Board ---------------------------------------------------------------------------

    int drawCode();
    void deal();
    void setLocks(const std::array<bool, board::kCells>& locked);
    void lockAll(bool locked) {
        std::array<bool, board::kCells> all;
        all.fill(locked);
        setLocks(all);
    }
    int cellOfTile(int tile) const {
        for (std::size_t i = 0; i < kCellCount; ++i) {
            if (tiles[i] == tile) return static_cast<int>(i);
        }
        return -1;
    }
    void letGoOfSelection();
    // Selections reach the board (they may still find every cell locked).
    bool accepting() const { return !left && phase == Phase::PLAYING && inputEnabled && active.empty(); }
    bool takesSelection() const {
        return accepting() && std::find(grid.locked.begin(), grid.locked.end(), false) != grid.locked.end();
    }
    void judge(const std::vector<int>& cells);
    void collapseShape();
    void removeSelected(bool rows);
    void checkRows();
    void advancePoison();

    // [SECTION] Progress -------------------------------------------------------------------------

    void addPoints(int points) {
        score += points;
        stars = 0;
        for (std::size_t i = 0; i < def->starThresholds.size(); ++i) {
            if (def->starThresholds[i] <= score) stars = static_cast<int>(i) + 1;
        }
        emit(event::ScoreChanged{score, stars, points});
    }
    void offer(bool figure, int value);
    void missionDone();

    // [SECTION] Limit and ending -----------------------------------------------------------------

    bool countsSeconds() const { return def->limitKind == LimitKind::SECONDS; }
    void startLimit(int units);
    void tick();
    void countMove(event::LimitCause cause);
    void limitReached();
    void closingUnit();
    void startEnding();
    void showEnd();

    // [SECTION] Tutorial -------------------------------------------------------------------------

    void tutorialDrawn(int step);
    void loadTutorialBoard(int step);
    void lockAllButTomatoes(int step);

    // [SECTION] Hint -----------------------------------------------------------------------------

    bool hintsOn() const { return !def->tutorial && context.hintDelaySeconds > 0; }
    bool boardIsIdle() const {
        if (!hintsOn() || phase != Phase::PLAYING || !inputEnabled || !active.empty()) return false;
        for (std::size_t i = 0; i < kCellCount; ++i) {
            if (grid.locked[i] || selected[i]) return false;
        }
        return true;
    }
    void updateHint() {
        const bool idle = boardIsIdle();
        if (idle == boardRunning) return;
        boardRunning = idle;
        cancel(StepKind::HINT);
        if (idle) schedule(StepKind::HINT, toMicros(context.hintDelaySeconds));
    }
    void touched() {
        if (!boardRunning) return;
        cancel(StepKind::HINT);
        schedule(StepKind::HINT, toMicros(context.hintDelaySeconds));
    }
    void showHint() {
        if (const std::optional<MoveSearch::Move> move = MoveSearch::findMove(grid)) emit(event::HintAvailable{*move});
    }

    Snapshot snapshot() const;
};

void LevelSession::State::run(const Step& step) {
    switch (step.kind) {
        case StepKind::COLLAPSE_SHAPE: return collapseShape();
        case StepKind::ROW_CHECK: return checkRows();
        case StepKind::UNLOCK:
            letGoOfSelection();
            return lockAll(false);
        case StepKind::TICK: return tick();
        case StepKind::IDLE_MOVE: return countMove(event::LimitCause::IDLE_MOVE);
        case StepKind::CLOSING_UNIT: return closingUnit();
        case StepKind::SHOW_END: return showEnd();
        case StepKind::GRANT:
            // Missions finished within the second: the closing count-down leads to the end, and
            // no fresh limit may start under it.
            if (!won) startLimit(step.arg);
            return;
        case StepKind::TUTORIAL_LOAD: return loadTutorialBoard(step.arg);
        case StepKind::TUTORIAL_LOCK: return lockAllButTomatoes(step.arg);
        case StepKind::HINT: return showHint();
    }
}

// [SECTION] Board --------------------------------------------------------------------------------

int LevelSession::State::drawCode() {
    const int roll = random.closed(0, 100);
    const std::vector<TileEntry>& table = def->tiles;
    if (table.empty()) return 0;
    const TileEntry* chosen = &table.back();  // a table that falls short: its last entry covers the rest
    int left = roll;
    for (const TileEntry& entry : table) {
        if (left <= entry.probability) {
            chosen = &entry;
            break;
        }
        left -= entry.probability;
    }
    if (chosen->typeCode == tilecode::typeCode(tilecode::Modifier::POISONED) && !def->poisonKinds.empty()) {
        // A poisoned tile takes any of the level's foods, not only the entry's own.
        const int index = random.closed(0, static_cast<int>(def->poisonKinds.size()) - 1);
        return tilecode::make(def->poisonKinds[static_cast<std::size_t>(index)], tilecode::Modifier::POISONED);
    }
    return tilecode::make(chosen->kind, chosen->typeCode);
}

void LevelSession::State::deal() {
    for (std::size_t i = 0; i < kCellCount; ++i) tiles[i] = static_cast<int>(i);
    won = def->missions.empty();
    collected.assign(def->missions.size(), 0);
    if (def->tutorial) {
        const std::vector<int>& first = tutorial::boards().front();
        std::copy(first.begin(), first.end(), grid.codes.begin());
        grid.locked.fill(true);  // nothing takes touches until the lesson's first step
        tutorialMode = true;
    } else if (def->firstBoard) {
        grid.codes = *def->firstBoard;
    } else {
        for (int& code : grid.codes) code = drawCode();
    }
    emit(event::Dealt{grid.codes});
    if (def->tutorial) emit(event::LocksChanged{grid.locked});
    count = def->limit;
    if (def->tutorial) {
        // A lesson's clock does not run; its idle moves do.
        if (!countsSeconds()) schedule(StepKind::IDLE_MOVE, pacing::kIdleMove);
        tutorialDrawn(0);
    } else {
        schedule(countsSeconds() ? StepKind::TICK : StepKind::IDLE_MOVE, countsSeconds() ? pacing::kTick : pacing::kIdleMove);
    }
    schedule(StepKind::ROW_CHECK, pacing::kFirstRowCheck);
}

void LevelSession::State::setLocks(const std::array<bool, board::kCells>& locked) {
    if (locked == grid.locked) return;
    grid.locked = locked;
    emit(event::LocksChanged{locked});
}

void LevelSession::State::letGoOfSelection() {
    for (int tile : active) {
        const int cell = cellOfTile(tile);
        if (cell >= 0) selected[static_cast<std::size_t>(cell)] = false;
    }
    active.clear();
}

void LevelSession::State::judge(const std::vector<int>& given) {
    std::vector<int> cells;
    for (int cell : given) {
        if (cells.size() == 4) break;
        if (cell < 0 || cell >= board::kCells || grid.locked[static_cast<std::size_t>(cell)]) continue;
        if (std::find(cells.begin(), cells.end(), cell) == cells.end()) cells.push_back(cell);
    }
    if (cells.size() < 4) {
        emit(event::SelectionFailed{cells, false});
        return;
    }
    lockAll(true);
    ShapeCells shape;
    std::array<int, 4> four{};
    for (std::size_t i = 0; i < 4; ++i) {
        const int cell = cells[i];
        four[i] = cell;
        selected[static_cast<std::size_t>(cell)] = true;
        active.push_back(tiles[static_cast<std::size_t>(cell)]);
        shape[i] = {static_cast<float>(board::columnOf(cell)), static_cast<float>(board::rowOf(cell)),
                    tilecode::kind(grid.codes[static_cast<std::size_t>(cell)])};
    }
    const int figure = TileDetector::checkTetrisObjects(shape);
    if (figure == 0) {
        emit(event::SelectionFailed{cells, true});
        schedule(StepKind::UNLOCK, pacing::kTurnStep);
        return;
    }
    emit(event::FigureMade{four, figure});
    ++figuresMade;
    offer(true, figure);
    if (tutorialMode) tutorialDrawn(++tutorialShapes);
    shapePending = true;
    schedule(StepKind::COLLAPSE_SHAPE, pacing::kTurnStep);
    schedule(StepKind::ROW_CHECK, 2 * pacing::kTurnStep);
    schedule(StepKind::UNLOCK, 3 * pacing::kTurnStep);
}

void LevelSession::State::collapseShape() {
    shapePending = false;
    // A mission finished by these tiles wins with this move not yet counted.
    removingShape = true;
    removeSelected(false);
    removingShape = false;
    countMove(event::LimitCause::MOVE);
    advancePoison();
}

void LevelSession::State::removeSelected(bool rows) {
    event::TilesCollected gone;
    gone.rows = rows;
    std::vector<bool> goneLocked;  // a tile keeps its lock as it comes back: the turn's unlocking frees it
    for (std::size_t i = 0; i < kCellCount; ++i) {
        if (!selected[i]) continue;
        gone.tiles.push_back({tiles[i], static_cast<int>(i), grid.codes[i], !tilecode::isRotten(grid.codes[i])});
        goneLocked.push_back(grid.locked[i]);
    }
    if (gone.tiles.empty()) return;
    // They fly to the first food mission of the last one's kind.
    const int lastKind = tilecode::kind(gone.tiles.back().code);
    for (std::size_t k = 0; k < def->missions.size(); ++k) {
        if (!def->missions[k].countsFigures && def->missions[k].kind == lastKind) {
            gone.towardsMission = static_cast<int>(k);
            break;
        }
    }
    emit(gone);

    const std::array<bool, board::kCells> locksBefore = grid.locked;
    event::ColumnsRefilled refill;
    std::size_t next = 0;  // the next collected tile, in the order they were listed
    for (int column = 0; column < board::kSide; ++column) {
        std::array<int, board::kSide> keptCells{};
        int kept = 0;
        for (int row = 0; row < board::kSide; ++row) {
            const int cell = board::indexOf(column, row);
            if (!selected[static_cast<std::size_t>(cell)]) keptCells[static_cast<std::size_t>(kept++)] = cell;
        }
        // Survivors fall in their order; a lower cell is never overwritten before it is read.
        for (int row = 0; row < kept; ++row) {
            const auto from = static_cast<std::size_t>(keptCells[static_cast<std::size_t>(row)]);
            const auto to = static_cast<std::size_t>(board::indexOf(column, row));
            if (from == to) continue;
            refill.falls.push_back({tiles[from], static_cast<int>(from), static_cast<int>(to)});
            tiles[to] = tiles[from];
            grid.codes[to] = grid.codes[from];
            grid.locked[to] = grid.locked[from];
            selected[to] = false;
        }
        for (int row = kept; row < board::kSide; ++row, ++next) {
            const event::CollectedTile& tile = gone.tiles[next];
            const auto to = static_cast<std::size_t>(board::indexOf(column, row));
            // Credited as it leaves, before its place is drawn anew: a mission may end the level
            // here, and the draws that follow stay the same either way.
            if (tile.scored) {
                addPoints(pacing::kPointsPerTile);
                offer(false, tilecode::kind(tile.code));
            }
            tiles[to] = tile.tile;
            selected[to] = false;
            grid.locked[to] = goneLocked[next];
            grid.codes[to] = tutorialMode ? tile.code : drawCode();
            refill.drops.push_back({tile.tile, static_cast<int>(to), grid.codes[to], tutorialMode});
        }
    }
    emit(refill);
    // Locks travel with their tiles; say so when that moved a lock.
    if (grid.locked != locksBefore) emit(event::LocksChanged{grid.locked});
}

void LevelSession::State::checkRows() {
    for (;;) {
        const std::vector<int> rows = TileDetector::allSameColorLineNumbers(grid);
        if (!rows.empty()) {
            for (int row : rows) {
                for (int column = 0; column < board::kSide; ++column) {
                    selected[static_cast<std::size_t>(board::indexOf(column, row))] = true;
                }
            }
            emit(event::RowsMatched{rows});
            removeSelected(true);
            schedule(StepKind::ROW_CHECK, pacing::kTurnStep);
            return;
        }
        if (MoveSearch::isMoveAvailable(grid)) return;
        // No move left: every cell is dealt anew, and the rows are looked at again.
        event::TilesChanged redeal;
        redeal.cause = event::ChangeCause::RESHUFFLE;
        for (std::size_t i = 0; i < kCellCount; ++i) {
            grid.codes[i] = drawCode();
            redeal.changes.push_back({static_cast<int>(i), grid.codes[i]});
        }
        emit(redeal);
    }
}

void LevelSession::State::advancePoison() {
    const std::vector<int>& kinds = def->poisonKinds;
    event::TilesChanged changed;
    for (std::size_t i = 0; i < kCellCount; ++i) {
        if (!tilecode::isPoisoned(grid.codes[i])) continue;
        const auto current = std::find(kinds.begin(), kinds.end(), tilecode::kind(grid.codes[i]));
        if (current == kinds.end()) continue;
        const std::size_t following = (static_cast<std::size_t>(current - kinds.begin()) + 1) % kinds.size();
        grid.codes[i] = tilecode::make(kinds[following], tilecode::Modifier::POISONED);
        changed.changes.push_back({static_cast<int>(i), grid.codes[i]});
    }
    if (!changed.changes.empty()) emit(changed);
}

// [SECTION] Progress -----------------------------------------------------------------------------

void LevelSession::State::offer(bool figure, int value) {
    // A mission that completes ends the level before the next mission is offered anything.
    for (std::size_t k = 0; k < def->missions.size(); ++k) {
        const MissionRule& mission = def->missions[k];
        if (mission.countsFigures != figure || mission.kind != tilecode::kind(value)) continue;
        if (collected[k] >= mission.count) continue;
        const bool done = ++collected[k] == mission.count;
        emit(event::MissionProgressed{static_cast<int>(k), collected[k], done});
        if (done) missionDone();
    }
}

void LevelSession::State::missionDone() {
    ++finishedMissions;
    won = finishedMissions == static_cast<int>(def->missions.size());
    if (!won) return;
    cancel(StepKind::TICK);
    cancel(StepKind::IDLE_MOVE);
    if (!countsSeconds() && removingShape && count > 0) {
        --count;
        emit(event::LimitChanged{count, event::LimitCause::WINNING_MOVE});
    }
    limitFinished = true;
    inputEnabled = false;
    if (!endShown) phase = Phase::CLOSING;
    emit(event::MissionsComplete{});
    closingPace = pacing::closingPace(count);
    schedule(StepKind::CLOSING_UNIT, closingPace);
}

// [SECTION] Limit and ending ---------------------------------------------------------------------

void LevelSession::State::startLimit(int units) {
    cancel(StepKind::TICK);
    cancel(StepKind::IDLE_MOVE);
    count = units;
    limitFinished = false;
    emit(event::LimitChanged{std::max(0, count), event::LimitCause::RESTART});
    schedule(countsSeconds() ? StepKind::TICK : StepKind::IDLE_MOVE, countsSeconds() ? pacing::kTick : pacing::kIdleMove);
}

void LevelSession::State::tick() {
    schedule(StepKind::TICK, pacing::kTick);
    --count;
    if (count < 0 && !limitFinished) {
        limitFinished = true;
        limitReached();
        return;
    }
    if (count >= 0) emit(event::LimitChanged{count, event::LimitCause::TICK});
    if (count == 4) emit(event::LimitRunningLow{});
}

void LevelSession::State::countMove(event::LimitCause cause) {
    if (countsSeconds() || limitFinished) return;
    --count;
    cancel(StepKind::IDLE_MOVE);
    emit(event::LimitChanged{std::max(0, count), cause});
    if (count <= 0) {
        limitFinished = true;
        limitReached();
        return;
    }
    schedule(StepKind::IDLE_MOVE, pacing::kIdleMove);
}

void LevelSession::State::limitReached() {
    inputEnabled = false;
    // A selection still waiting is dropped; a figure already made, whose tiles are about to be
    // collected, is the player's last move and counts.
    if (!shapePending) letGoOfSelection();
    cancel(StepKind::TICK);
    emit(event::LimitReached{});
    startEnding();
}

void LevelSession::State::closingUnit() {
    if (endShown) return;  // decided: nothing more is counted
    --count;
    if (count < 0) {
        startEnding();
        return;
    }
    addPoints(pacing::kPointsPerUnitLeft);
    emit(event::LimitChanged{count, event::LimitCause::CLOSING});
    schedule(StepKind::CLOSING_UNIT, closingPace);
}

void LevelSession::State::startEnding() {
    emit(event::EndingStarted{won});
    if (!endShown) phase = Phase::ENDING;
    schedule(StepKind::SHOW_END, pacing::kEndingDelay);
}

void LevelSession::State::showEnd() {
    // A second ending (missions completed after the limit ran out) finds the first decided.
    if (!endShown) {
        endShown = true;
        phase = Phase::ENDED;
        emit(event::Ended{won, score, stars, !won && continueAvailable, false});
    }
    inputEnabled = true;
}

// [SECTION] Tutorial -----------------------------------------------------------------------------

void LevelSession::State::tutorialDrawn(int step) {
    tutorialStep = step;
    emit(event::TutorialStep{step});
    // The lesson's own steps; the figure's turn runs beside them, so its second removal finds
    // nothing selected but still counts a move on a MOVE level.
    schedule(StepKind::COLLAPSE_SHAPE, pacing::kTutorialStep);
    if (step < pacing::kTutorialSteps) {
        schedule(StepKind::TUTORIAL_LOAD, 2 * pacing::kTutorialStep, step);
        schedule(StepKind::TUTORIAL_LOCK, 3 * pacing::kTutorialStep, step);
    } else {
        // Over: this figure is collected as on any board, and refilled from the table.
        tutorialMode = false;
        schedule(StepKind::UNLOCK, 2 * pacing::kTutorialStep);
    }
}

void LevelSession::State::loadTutorialBoard(int step) {
    const std::vector<int>& codes = tutorial::boards()[static_cast<std::size_t>(step)];
    event::TilesChanged board;
    board.cause = event::ChangeCause::TUTORIAL_BOARD;
    for (std::size_t i = 0; i < kCellCount; ++i) {
        grid.codes[i] = codes[i];
        selected[i] = false;
        board.changes.push_back({static_cast<int>(i), codes[i]});
    }
    emit(board);
    lockAll(false);
}

void LevelSession::State::lockAllButTomatoes(int step) {
    letGoOfSelection();
    std::array<bool, board::kCells> locked{};
    for (std::size_t i = 0; i < kCellCount; ++i) locked[i] = grid.codes[i] != tutorial::kTomato;
    setLocks(locked);
    emit(event::TutorialHand{step});
}

// [SECTION] Snapshot -----------------------------------------------------------------------------

Snapshot LevelSession::State::snapshot() const {
    Snapshot shot;
    shot.time = now;
    shot.codes = grid.codes;
    shot.locked = grid.locked;
    shot.tiles = tiles;
    shot.score = score;
    shot.stars = stars;
    shot.limitLeft = std::max(0, count);
    shot.collected = collected;
    shot.figuresMade = figuresMade;
    shot.phase = phase;
    shot.won = won;
    shot.continueAvailable = continueAvailable;
    shot.tutorialStep = tutorialStep;
    return shot;
}

namespace {
struct Fnv {
    std::uint64_t value = board::kEmptyHash;
    void add(std::int64_t number) {
        auto bits = static_cast<std::uint64_t>(number);
        for (int i = 0; i < 8; ++i) {
            value ^= (bits >> (8 * i)) & 0xFFu;
            value *= 1099511628211ULL;
        }
    }
};
}  // namespace

std::uint64_t Snapshot::hash() const {
    Fnv fnv;
    fnv.add(time);
    for (int code : codes) fnv.add(code);
    for (bool lock : locked) fnv.add(lock ? 1 : 0);
    for (int tile : tiles) fnv.add(tile);
    fnv.add(score);
    fnv.add(stars);
    fnv.add(limitLeft);
    fnv.add(static_cast<std::int64_t>(collected.size()));
    for (int count : collected) fnv.add(count);
    fnv.add(figuresMade);
    fnv.add(static_cast<int>(phase));
    fnv.add(won ? 1 : 0);
    fnv.add(continueAvailable ? 1 : 0);
    fnv.add(tutorialStep);
    return fnv.value;
}

std::uint64_t Snapshot::boardHash() const {
    board::Grid board;
    board.codes = codes;
    return board.hash();
}

// [SECTION] Public API ---------------------------------------------------------------------------

LevelSession::LevelSession(Definition definition, std::uint64_t seed, Context context)
    : state_(std::make_unique<State>(std::make_shared<const Definition>(std::move(definition)), seed, context)) {
    state_->deal();
    state_->updateHint();
}

LevelSession LevelSession::replay(Definition definition, const AttemptRecord& record, Context context) {
    LevelSession session(std::move(definition), record.seed, context);
    for (const Input& input : record.inputs) {
        session.advanceTo(input.at);
        switch (input.kind) {
            case Input::Kind::SELECT: session.select(input.cells); break;
            case Input::Kind::CONTINUE: session.continueWith(input.continueKind); break;
            case Input::Kind::LEAVE: session.leave(); break;
        }
    }
    session.advanceTo(record.end);
    return session;
}

bool LevelSession::select(const std::vector<int>& cells) {
    State& s = *state_;
    if (!s.accepting()) return false;
    s.inputs.push_back({s.now, Input::Kind::SELECT, cells, 0});
    s.touched();
    s.judge(cells);
    s.updateHint();
    return true;
}

void LevelSession::advance(double seconds) { advanceTo(state_->now + toMicros(seconds)); }

void LevelSession::advanceTo(Micros time) {
    if (time > state_->now) state_->runDue(time);
}

bool LevelSession::continueWith(int kind) {
    State& s = *state_;
    if (s.left || s.phase != Phase::ENDED || s.won || !s.continueAvailable) return false;
    s.inputs.push_back({s.now, Input::Kind::CONTINUE, {}, kind});
    s.continueAvailable = false;
    s.endShown = false;
    s.phase = Phase::PLAYING;
    s.inputEnabled = true;
    const ContinueOffer& offer = continueOfferOfKind(kind);
    const int grant = s.countsSeconds() ? offer.seconds : offer.moves;
    s.emit(event::Continued{kind, grant});
    s.schedule(StepKind::GRANT, pacing::kContinueGrantDelay, grant);
    s.updateHint();
    return true;
}

void LevelSession::leave() {
    State& s = *state_;
    if (s.left) return;
    s.inputs.push_back({s.now, Input::Kind::LEAVE, {}, 0});
    s.left = true;
    if (!s.endShown) {
        if (s.won) {
            // Left during the closing count-down: the level was won all the same, with every
            // unit's points.
            const int units = std::max(0, s.count);
            s.count = 0;
            if (units > 0) {
                s.addPoints(units * pacing::kPointsPerUnitLeft);
                s.emit(event::LimitChanged{0, event::LimitCause::CLOSING});
            }
        }
        s.endShown = true;
        s.emit(event::Ended{s.won, s.score, s.stars, false, true});
    }
    s.phase = Phase::ENDED;
    s.steps.clear();
    s.boardRunning = false;
}

std::vector<TimedEvent> LevelSession::takeEvents() { return std::exchange(state_->events, {}); }
Snapshot LevelSession::snapshot() const { return state_->snapshot(); }
const board::Grid& LevelSession::grid() const { return state_->grid; }
Micros LevelSession::now() const { return state_->now; }
Phase LevelSession::phase() const { return state_->phase; }
bool LevelSession::won() const { return state_->won; }
int LevelSession::score() const { return state_->score; }
bool LevelSession::takesSelection() const { return state_->takesSelection(); }

std::optional<Micros> LevelSession::nextDue() const {
    auto& steps = state_->steps;
    if (steps.empty()) return std::nullopt;
    return state_->earliest()->due;
}

const Definition& LevelSession::definition() const { return *state_->def; }
AttemptRecord LevelSession::record() const { return {state_->seed, state_->inputs, state_->now}; }

LevelSession::LevelSession(const LevelSession& other) : state_(std::make_unique<State>(*other.state_)) {}
LevelSession& LevelSession::operator=(const LevelSession& other) {
    if (this != &other) state_ = std::make_unique<State>(*other.state_);
    return *this;
}
LevelSession::LevelSession(LevelSession&&) noexcept = default;
LevelSession& LevelSession::operator=(LevelSession&&) noexcept = default;
LevelSession::~LevelSession() = default;

}  // namespace level
