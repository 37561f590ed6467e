/*
 * Fetches level seeds ahead of need, hands each out once and remembers the deals given. ask()
 * marks a level in asking_, and the answer moves it to held_ and releases the callbacks parked by
 * whenSettled(). take() empties the held place, records the deal for dealOf() and asks for the
 * next seed. Replies carry the book's generation, so one meant for a dropped book changes nothing.
 */
#include "scores/SeedBook.h"

#include <algorithm>
#include <memory>

#include <nlohmann/json.hpp>

#include "backend/GSHelper.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"
#include "sdk/backend/WireNames.h"
#include "services/LocalNotification.h"

namespace scores {
namespace {
namespace field = sdk::backend::field;
// Once this many newer deals have been remembered, an old one is forgotten and its seed looks like
// a local deal to dealOf().
constexpr std::size_t kDealsRemembered = 64;
constexpr const char* kWaitKey = "seed-wait";

double clockNow() { return engine::Director::getInstance()->getTotalTime(); }

// A seed answer's deal; nothing when it is not in the answer's shape.
std::optional<Deal> readSeedAnswer(const sdk::backend::Response& response) {
    if (response.getHasErrors()) return std::nullopt;
    const nlohmann::json& data = response.getScriptData();
    if (!data.is_object()) return std::nullopt;
    const auto seed = data.find(field::kSeed);
    const auto version = data.find(field::kContentVersion);
    // The seed must come as text and the version as an integer; if either is wrong the whole
    // answer counts as no seed.
    if (seed == data.end() || !seed->is_string() || version == data.end() || !version->is_number_integer())
        return std::nullopt;
    const std::optional<std::uint64_t> value = seedFromText(seed->get<std::string>());
    if (!value) return std::nullopt;
    Deal deal;
    deal.seed = *value;
    deal.fromServer = true;
    deal.contentVersion = version->get<int>();
    return deal;
}
}  // namespace

SeedBook& SeedBook::getInstance() { return InstanceSlot<SeedBook>::get(); }

void SeedBook::resetInstance() { InstanceSlot<SeedBook>::reset(); }

bool SeedBook::asking(int map, int level) const { return asking_.count({map, level}) > 0; }

bool SeedBook::holds(int map, int level) const {
    const auto it = held_.find({map, level});
    // A seed that came at 100 s is held at 399 s and no longer at 400 s. The stale entry itself
    // stays in held_ until ask() or take() removes it.
    return it != held_.end() && clockNow() - it->second.at < kHoldSeconds;
}

void SeedBook::ask(int map, int level) {
    const Level key{map, level};
    GSHelper* backend = GSHelper::getInstance();
    // Past the backend client's own guard only: a request it drops is never answered.
    if (asking_.count(key) || holds(map, level) || !backend->getIsAuth() || !InternetStatus::hasInternetConnection())
        return;
    held_.erase(key);
    // Marked before the request goes out, so that a second ask() for the level stops at the guard
    // above.
    asking_.insert(key);
    const std::uint64_t generation = generation_;
    const auto reply = [key, generation](sdk::backend::Connection&, const sdk::backend::Response& response) {
        if (SeedBook* book = InstanceSlot<SeedBook>::ifStill(generation)) book->answered(key, readSeedAnswer(response));
    };
    backend->getLevelSeed(map, level, reply, reply);
}

void SeedBook::answered(const Level& level, std::optional<Deal> deal) {
    // Cleared first, and the deal stored before settle(), so a released callback sees the level as
    // settled and can take() the seed at once.
    asking_.erase(level);
    if (deal) {
        held_[level] = {*deal, clockNow()};
        noteServerVersion(deal->contentVersion);
    } else {
        engine::log("SCORES: no seed for %d_%d; its next attempt is dealt here and will not rank", level.first,
                    level.second);
    }
    settle(level);
}

void SeedBook::settle(const Level& level) {
    const auto it = waiting_.find(level);
    if (it == waiting_.end()) return;
    // The list is moved out and its entry erased before anything runs, because a callback may ask
    // again and wait on the same level.
    std::vector<std::function<void()>> callbacks = std::move(it->second);
    waiting_.erase(it);
    for (auto& callback : callbacks) callback();
}

void SeedBook::whenSettled(int map, int level, double maxSeconds, std::function<void()> then) {
    if (!then) return;
    if (!asking(map, level)) {
        then();
        return;
    }
    // Whichever comes first, the answer or the time-out, runs it; the other finds it done.
    auto once = std::make_shared<std::function<void()>>(std::move(then));
    // The copies in waiting_ and in the timer share one function through `once`. It is emptied
    // before the call, so even a callback that leads back here runs a single time.
    auto run = [once] {
        if (!*once) return;
        std::function<void()> callback = std::move(*once);
        *once = nullptr;
        callback();
    };
    waiting_[{map, level}].push_back(run);
    engine::Director::getInstance()->getScheduler()->schedule([run](float) { run(); }, once.get(), nullptr, 0, 0,
                                                              static_cast<float>(maxSeconds), kWaitKey);
}

std::optional<Deal> SeedBook::take(int map, int level) {
    const Level key{map, level};
    // Read before the entry is erased. A seed that came at 100 s is handed out at 350 s; at 420 s
    // it is dropped and a new one is asked for.
    const bool fresh = holds(map, level);
    const auto it = held_.find(key);
    if (it == held_.end()) return std::nullopt;
    const Deal deal = it->second.deal;
    held_.erase(it);
    if (!fresh) {
        ask(map, level);
        return std::nullopt;
    }
    remember(deal);
    // Works only after the erase above, since ask() does nothing while a fresh seed is held.
    ask(map, level);
    return deal;
}

void SeedBook::remember(const Deal& deal) {
    // A seed remembered again moves to the newest place with its latest deal, so it is never
    // listed twice.
    given_.erase(std::remove_if(given_.begin(), given_.end(), [&](const Deal& d) { return d.seed == deal.seed; }),
                 given_.end());
    given_.push_back(deal);
    if (given_.size() > kDealsRemembered) given_.erase(given_.begin());
    if (deal.fromServer) noteServerVersion(deal.contentVersion);
}

std::optional<Deal> SeedBook::dealOf(std::uint64_t seed) const {
    for (auto it = given_.rbegin(); it != given_.rend(); ++it) {
        if (it->seed == seed) return *it;
    }
    return std::nullopt;
}

void SeedBook::noteServerVersion(int version) {
    // Zero and below are ignored, so a known version is not lost. The last one named wins, even if
    // it is lower.
    if (version > 0) lastServerVersion_ = version;
}

}  // namespace scores
