#include "level/LevelSession.h"

#include <cmath>

#include "level/Random.h"

namespace level {

Micros toMicros(double seconds) { return seconds <= 0 ? 0 : static_cast<Micros>(std::llround(seconds * 1e6)); }
double toSeconds(Micros time) { return static_cast<double>(time) / 1e6; }

// FIXME: a skeleton: the rules follow.
struct LevelSession::State {
    Definition definition;
    Context context;
    std::uint64_t seed = 0;
    Random random{0};
    Micros now = 0;
    Snapshot shot;
    std::vector<TimedEvent> events;
    std::vector<Input> inputs;
};

LevelSession::LevelSession(Definition definition, std::uint64_t seed, Context context)
    : state_(std::make_unique<State>(State{std::move(definition), context, seed, Random(seed), 0, {}, {}, {}})) {}

LevelSession LevelSession::replay(Definition definition, const AttemptRecord& record, Context context) {
    LevelSession session(std::move(definition), record.seed, context);
    session.advanceTo(record.end);
    return session;
}

bool LevelSession::select(const std::vector<int>&) { return false; }
void LevelSession::advance(double seconds) { advanceTo(state_->now + toMicros(seconds)); }
void LevelSession::advanceTo(Micros time) {
    if (time > state_->now) state_->now = time;
}
bool LevelSession::continueWith(int) { return false; }
void LevelSession::leave() {}
std::vector<TimedEvent> LevelSession::takeEvents() { return std::move(state_->events); }
Snapshot LevelSession::snapshot() const { return state_->shot; }
const board::Grid& LevelSession::grid() const { return state_->shot.grid; }
Micros LevelSession::now() const { return state_->now; }
Phase LevelSession::phase() const { return state_->shot.phase; }
bool LevelSession::won() const { return state_->shot.won; }
int LevelSession::score() const { return state_->shot.score; }
bool LevelSession::takesSelection() const { return false; }
std::optional<Micros> LevelSession::nextDue() const { return std::nullopt; }
const Definition& LevelSession::definition() const { return state_->definition; }
AttemptRecord LevelSession::record() const { return {state_->seed, state_->inputs, state_->now}; }

LevelSession::LevelSession(const LevelSession& other) : state_(std::make_unique<State>(*other.state_)) {}
LevelSession& LevelSession::operator=(const LevelSession& other) {
    if (this != &other) state_ = std::make_unique<State>(*other.state_);
    return *this;
}
LevelSession::LevelSession(LevelSession&&) noexcept = default;
LevelSession& LevelSession::operator=(LevelSession&&) noexcept = default;
LevelSession::~LevelSession() = default;

std::uint64_t Snapshot::hash() const { return grid.hash(); }
std::string toText(const TimedEvent&) { return {}; }

}  // namespace level
