/*
 * Keeps won attempts in a list mirrored to a file, sends them to the backend and drops each one
 * when a final answer comes. reportWin() appends, saves and then sends; sendKept() and
 * contentVersionKnown() push waiting entries through the same send(). An answer is turned into a
 * Verdict by verdictOf() and lands in answered(), which finds the entry by id, removes it unless
 * the verdict is HELD, and tells the caller. lineKeyOf() and lineOf() turn a verdict into the text
 * for a screen.
 */
#include "scores/ResultReports.h"

#include <algorithm>
#include <memory>

#include <nlohmann/json.hpp>

#include "backend/GSHelper.h"
#include "engine/BoundedJson.h"
#include "engine/Log.h"
#include "level/LevelSession.h"
#include "scores/ContentVersion.h"
#include "scores/SeedBook.h"
#include "sdk/backend/WireNames.h"
#include "services/LocalNotification.h"
#include "services/Localization.h"
#include "storage/FileOperation.h"

namespace scores {
namespace {
namespace field = sdk::backend::field;
namespace error = sdk::backend::error;
constexpr const char* kReportsKey = "reports";

// A value of another type counts as missing: with `otherwise` 0, both "12" in quotes and 12.0 give
// 0.
int intOr(const nlohmann::json& object, const char* key, int otherwise) {
    const auto it = object.find(key);
    return it != object.end() && it->is_number_integer() ? it->get<int>() : otherwise;
}

// An answer that says "not now": the same report may get a final answer later.
bool sayNotNow(const nlohmann::json& errors) {
    if (!errors.is_object()) return false;
    return errors.contains(error::kServer) || errors.contains(error::kTimeout) || errors.contains(error::kRate) ||
           errors.contains(error::kAuthentication);
}

// "member: CODE" of an error object, its detail left out (the log has it whole).
std::string errorText(const nlohmann::json& errors) {
    if (!errors.is_object()) return "error";
    // Members come in key order, and the first one that is not "detail" is used: {"detail": "x",
    // "seed": "USED"} gives "seed: USED". An object with nothing but a detail falls through to
    // "error".
    for (const auto& [member, value] : errors.items()) {
        if (member == "detail") continue;
        return member + ": " + (value.is_string() ? value.get<std::string>() : value.dump());
    }
    return "error";
}

Verdict verdictOf(const sdk::backend::Response& response) {
    Verdict verdict;
    if (response.getHasErrors()) {
        const nlohmann::json& errors = response.getErrors();
        // This choice decides whether the report survives: HELD leaves it in the file, REFUSED
        // removes it. Errors that are not an object count as a refusal.
        verdict.kind = sayNotNow(errors) ? Verdict::Kind::HELD : Verdict::Kind::REFUSED;
        verdict.error = errorText(errors);
        return verdict;
    }
    const nlohmann::json& data = response.getScriptData();
    if (!data.is_object()) {
        // Without script data nothing shows that the server handled the result, so the report
        // stays for another try.
        verdict.kind = Verdict::Kind::HELD;
        verdict.error = "an answer without script data";
        return verdict;
    }
    const auto ranked = data.find(field::kRanked);
    // Only a literal true ranks; a missing flag, 1 or "true" gives UNRANKED, which is just as
    // final.
    verdict.kind = ranked != data.end() && ranked->is_boolean() && ranked->get<bool>() ? Verdict::Kind::RANKED
                                                                                         : Verdict::Kind::UNRANKED;
    verdict.score = intOr(data, field::kScore, 0);
    verdict.stars = intOr(data, field::kStars, 0);
    verdict.rank = intOr(data, field::kRank, 0);
    const auto reason = data.find(field::kUnranked);
    if (reason != data.end() && reason->is_string()) verdict.reason = reason->get<std::string>();
    return verdict;
}
}  // namespace

std::string lineKeyOf(const Verdict& verdict) {
    switch (verdict.kind) {
        case Verdict::Kind::HELD: return "RESULT_HELD";
        case Verdict::Kind::SENT: return "";
        case Verdict::Kind::RANKED: return "RANKED_PLACE";
        case Verdict::Kind::REFUSED: return "NOT_RANKED_REFUSED";
        case Verdict::Kind::UNRANKED: break;
    }
    // Only UNRANKED gets here. A reason not listed below still gets a line, the general one.
    if (verdict.reason == "NO_SERVER_SEED") return kPlayedOfflineKey;
    if (verdict.reason == "SEED_EXPIRED") return "NOT_RANKED_EXPIRED";
    if (verdict.reason == "PRACTICE") return "NOT_RANKED_PRACTICE";
    return "NOT_RANKED";
}

std::string lineOf(const Verdict& verdict) {
    const std::string key = lineKeyOf(verdict);
    if (key.empty()) return "";
    Localization* texts = Localization::getInstance();
    // Only the ranked text takes an argument: the rank replaces the first "%s" of the localized
    // text.
    return verdict.kind == Verdict::Kind::RANKED ? texts->localize(key, std::to_string(verdict.rank)) : texts->localize(key);
}

ResultReports& ResultReports::getInstance() { return InstanceSlot<ResultReports>::get(); }

void ResultReports::resetInstance() { InstanceSlot<ResultReports>::reset(); }

// Only reads the file and sends nothing: InstanceSlot numbers the object after this returns, and
// an answer asked for under generation 0 would match no instance.
ResultReports::ResultReports() { load(); }

void ResultReports::listenForSignIns() {
    // The instance is looked up at each sign-in rather than captured, so the listener still works
    // after resetInstance().
    GSHelper::getInstance()->addSignedInListener([] { ResultReports::getInstance().sendKept(); });
}

std::size_t ResultReports::keptCount() const { return kept_.size(); }

Verdict ResultReports::reportWin(int map, int level, int score, const level::AttemptRecord& record, Told told) {
    Kept report;
    report.id = nextId_++;
    report.map = map;
    report.level = level;
    report.score = score;
    report.attempt = record.toJson().dump();
    // A seed the book does not know gives no deal, so the report has no daily name and takes its
    // version from the content below.
    if (const std::optional<Deal> deal = SeedBook::getInstance().dealOf(record.seed)) {
        report.daily = deal->daily;
        if (deal->fromServer) report.contentVersion = deal->contentVersion;
    }
    // This may still be 0 when the game plays its shipped content; send() then tries again to find
    // a number.
    if (report.contentVersion == 0) report.contentVersion = contentVersion();
    kept_.push_back(report);
    // With 50 kept, the new one makes 51 and the first is erased. The new report is last, so
    // kept_.back() below is still the right one.
    if (kept_.size() > kMaxKept) {
        engine::log("SCORES: more than %zu results wait for the server; the oldest gives way", kMaxKept);
        kept_.erase(kept_.begin());
    }
    // Saved before sending, so a win outlives the game being closed before the answer comes.
    save();
    Verdict verdict;
    verdict.kind = send(kept_.back(), std::move(told)) ? Verdict::Kind::SENT : Verdict::Kind::HELD;
    return verdict;
}

void ResultReports::sendKept() {
    // These go without a listener, so their verdicts reach the log at most and no screen.
    for (Kept& report : kept_) send(report, nullptr);
}

void ResultReports::contentVersionKnown() {
    for (Kept& report : kept_) {
        // A report with a number was either sent already or waits for a sign-in, so only the
        // unnamed ones are tried here.
        if (report.contentVersion == 0) send(report, nullptr);
    }
}

bool ResultReports::send(Kept& report, Told told) {
    GSHelper* backend = GSHelper::getInstance();
    if (!backend->getIsAuth() || !InternetStatus::hasInternetConnection()) return false;
    // Played on the shipped content, which has no number of its own: the number of the content
    // that came down since, or else the server's latest, names it best.
    if (report.contentVersion == 0) report.contentVersion = contentVersion();
    // With no content version of its own and 12 as the server's last, the report names 12. The
    // number stays in the entry, so sending it again names the same one.
    if (report.contentVersion == 0) report.contentVersion = SeedBook::getInstance().lastServerVersion();
    if (report.contentVersion == 0) {
        engine::log("SCORES: no content version known for the result of %d_%d yet; it waits", report.map, report.level);
        return false;
    }
    // The answer carries the id and not a reference to the entry, since kept_ may have grown or
    // lost entries by then.
    const std::uint64_t id = report.id;
    const std::uint64_t generation = generation_;
    const auto reply = [id, generation, told](sdk::backend::Connection&, const sdk::backend::Response& response) {
        if (ResultReports* reports = InstanceSlot<ResultReports>::ifStill(generation))
            reports->answered(id, verdictOf(response), told);
    };
    backend->postVerifiedScore(report.map, report.level, report.score, report.contentVersion, report.attempt,
                               report.daily, reply, reply);
    return true;
}

void ResultReports::answered(std::uint64_t id, const Verdict& verdict, const Told& told) {
    // The entry may be gone already, pushed out by the cap or settled by an earlier answer to the
    // same report; the caller is told all the same.
    const auto it = std::find_if(kept_.begin(), kept_.end(), [id](const Kept& k) { return k.id == id; });
    if (verdict.kind == Verdict::Kind::REFUSED) {
        engine::log("SCORES: the server refused a result (%s); it is not sent again", verdict.error.c_str());
    } else if (verdict.kind == Verdict::Kind::HELD) {
        engine::log("SCORES: the server took no result now (%s); it goes again at the next sign-in",
                    verdict.error.c_str());
    }
    if (verdict.kind != Verdict::Kind::HELD && it != kept_.end()) {
        kept_.erase(it);
        save();
    }
    // Called last, when the list and the file are settled, so a callback may report another win
    // from here.
    if (told) told(verdict);
}

void ResultReports::save() const {
    nlohmann::json reports = nlohmann::json::array();
    // The whole list is written each time, in order, so that load() gets the oldest first. Ids are
    // left out because they only match answers within one run.
    for (const Kept& report : kept_) {
        reports.push_back({{field::kMap, report.map},
                           {field::kLevel, report.level},
                           {field::kScore, report.score},
                           {field::kContentVersion, report.contentVersion},
                           {field::kAttempt, report.attempt},
                           {field::kDaily, report.daily}});
    }
    FileOperation::writeToFile(kFileName, nlohmann::json{{kReportsKey, reports}}.dump(), false);
}

void ResultReports::load() {
    const std::optional<std::string> text = FileOperation::readExisting(kFileName, false);
    if (!text || text->empty()) return;
    const nlohmann::json value = engine::parseBoundedJson(*text, kFileName);
    // The key is checked before it is indexed, since reading a missing key of a const JSON object
    // is undefined.
    if (value.is_discarded() || !value.is_object() || !value.contains(kReportsKey) || !value[kReportsKey].is_array()) {
        // Moved out of the way because the next save() writes to the same name and would replace
        // what is there.
        const std::string aside = FileOperation::keepAside(kFileName);
        engine::log("SCORES: %s cannot be read; kept aside as %s, nothing in it is sent", kFileName, aside.c_str());
        return;
    }
    for (const nlohmann::json& entry : value[kReportsKey]) {
        if (!entry.is_object() || !entry.contains(field::kAttempt) || !entry[field::kAttempt].is_string()) continue;
        Kept report;
        report.id = nextId_++;
        report.map = intOr(entry, field::kMap, 0);
        report.level = intOr(entry, field::kLevel, 0);
        report.score = intOr(entry, field::kScore, 0);
        report.contentVersion = intOr(entry, field::kContentVersion, 0);
        report.attempt = entry[field::kAttempt].get<std::string>();
        if (entry.contains(field::kDaily) && entry[field::kDaily].is_string()) report.daily = entry[field::kDaily].get<std::string>();
        // A missing map or level was read as 0, so such an entry is dropped here; a score or
        // content version of 0 is let through.
        if (report.map > 0 && report.level > 0) kept_.push_back(std::move(report));
    }
    // Trims from the front: 53 entries lose the first 3 and keep the newest 50.
    if (kept_.size() > kMaxKept) kept_.erase(kept_.begin(), kept_.end() - static_cast<std::ptrdiff_t>(kMaxKept));
}

}  // namespace scores
