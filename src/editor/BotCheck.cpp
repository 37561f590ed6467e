/*
 * Has the bot play a level on a thread pool and sums the games into a verdict. The constructor
 * ends either with fault_ set and no batch, or with a running batch and no fault; the progress and
 * verdict methods rest on that split. Callers poll finished(), then take verdict(), and may keep
 * it through remember() under the exact level text.
 */
#include "editor/BotCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>

#include <nlohmann/json.hpp>

#include "autoplay/Autoplay.h"
#include "autoplay/GameBatch.h"
#include "autoplay/ThreadPool.h"
#include "engine/BoundedJson.h"

BotCheck::Settings& BotCheck::settings() {
    static Settings settings;
    return settings;
}

namespace {
std::map<std::string, BotVerdict>& verdicts() {
    static std::map<std::string, BotVerdict> known;
    return known;
}
}  // namespace

void BotCheck::remember(const std::string& levelText, const BotVerdict& verdict) {
    // A check that could not be made is not a verdict: the next one tries again.
    if (verdict.error.empty()) verdicts()[levelText] = verdict;
}

// The pointer survives the adding of other texts, since std::map entries do not move; remembering
// the same text again changes the verdict behind it.
const BotVerdict* BotCheck::remembered(const std::string& levelText) {
    const auto found = verdicts().find(levelText);
    return found == verdicts().end() ? nullptr : &found->second;
}

BotCheck::BotCheck(std::string levelText) : levelText_(std::move(levelText)), planned_(std::max(1, settings().games)) {
    const nlohmann::json parsed = engine::parseBoundedJson(levelText_, "the bot check");
    std::optional<level::Definition> definition;
    if (parsed.is_discarded()) {
        fault_ = "it is not JSON, or nests too deep";
    } else {
        definition = level::Definition::fromJson(parsed, fault_);
    }
    if (!definition) {
        fault_ = "the level cannot be played: " + fault_;
        return;
    }
    autoplay::Options options;
    options.games = planned_;
    options.seed = 1;
    const int threads = settings().threads > 0 ? settings().threads : autoplay::ThreadPool::coreCount();
    // More threads than games would sit idle: 8 cores and 3 games give 3 threads. The pool is made
    // before the batch, which is handed a reference to it.
    pool_ = std::make_unique<autoplay::ThreadPool>(std::min(threads, planned_));
    batch_ = std::make_unique<autoplay::GameBatch>(std::move(*definition), options, *pool_);
}

// The batch goes first: it stops its games and waits for those in play, then the pool's idle
// workers are joined.
BotCheck::~BotCheck() { batch_.reset(); }

int BotCheck::gamesDone() const { return batch_ ? batch_->done() : 0; }

bool BotCheck::finished() const { return !batch_ || batch_->finished(); }

BotVerdict BotCheck::verdict() const {
    BotVerdict verdict;
    // Must come before batch_ is used, which is null when there is a fault.
    if (!fault_.empty()) {
        verdict.error = fault_;
        return verdict;
    }
    // Until the games end the result has 0 games and no error, and remember() would store it, so
    // ask finished() first.
    if (!batch_->finished()) return verdict;
    autoplay::Summary summary;
    for (const autoplay::GameResult& result : batch_->results()) summary.add(result);
    verdict.games = summary.games;
    verdict.won = summary.won;
    verdict.meanStars = summary.meanStars();
    return verdict;
}

std::string BotCheck::describe(const BotVerdict& verdict) {
    if (!verdict.error.empty()) return "no bot check: " + verdict.error;
    // Rounds to the nearest whole percent, halves up: 1 won of 8 is 12.5, shown as 13.
    const int percent = verdict.games > 0 ? static_cast<int>(std::lround(100.0 * verdict.won / verdict.games)) : 0;
    char stars[16];
    std::snprintf(stars, sizeof stars, "%.2f", verdict.meanStars);
    return "bot: " + std::to_string(percent) + "% won (" + std::to_string(verdict.won) + " of " +
           std::to_string(verdict.games) + "), mean stars " + stars;
}
