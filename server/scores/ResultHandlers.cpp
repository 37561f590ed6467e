// Reported results and the seeds of ranked attempts: postLevelScore in both its forms, and
// getLevelSeed.
#include "protocol/Errors.h"
#include "protocol/Messages.h"
#include "protocol/Requests.h"
#include "server/net/Crypto.h"
#include "server/scores/Results.h"

namespace keloserver {
namespace {

namespace code = protocol::errorcode;
namespace field = protocol::field;

// Throws when either member is absent or not a number, so callers need a frame that holds both.
LevelKey levelOf(const nlohmann::json& frame) {
    return {frame.at(field::kMap).get<std::int64_t>(), frame.at(field::kLevel).get<std::int64_t>()};
}

// The first form: a score without the attempt behind it. It is the player's own progress (its
// level entry keeps its best score) and ranks nowhere.
Plan unverifiedScore(const RequestView& request) {
    const LevelKey level = levelOf(request.frame);
    const std::int64_t score = request.frame.at(field::kScore).get<std::int64_t>();
    const std::string player = request.playerId;
    return plan::forPlayer(
        request,
        [player, level, score](Store& store) {
            // The zeros stand where a verified result puts its stars: a bare score earns none
            // here, and no later level is opened.
            store.storeLevelEntry(player, {level.map, level.level, 0, score, 0}, nowMs());
            return plan::scriptData({{field::kVerified, false},
                                     {field::kRanked, false},
                                     {field::kUnranked, scores::unranked::kNoAttempt}});
        },
        Resend::Harmless);
}

}  // namespace

// Sorts the two forms apart and checks the second; the work on it is left to verifyAndStore, which
// runs deferred and answers through its callback.
Plan postLevelScore(const ServiceContext& context, const RequestView& request) {
    const nlohmann::json& frame = request.frame;
    // A member sent as null counts as absent.
    const bool hasAttempt = frame.contains(field::kAttempt) && !frame[field::kAttempt].is_null();
    const bool hasVersion = frame.contains(field::kContentVersion) && !frame[field::kContentVersion].is_null();
    const bool hasDay = frame.contains(field::kDaily) && !frame[field::kDaily].is_null();
    // One of the three members is enough to make this the second form, so a day without an attempt
    // is refused rather than taken as a bare score.
    if (!hasAttempt && !hasVersion && !hasDay) return unverifiedScore(request);
    if (!hasAttempt) return plan::refuse(protocol::makeError(field::kAttempt, code::kRequired));
    if (!hasVersion) return plan::refuse(protocol::makeError(field::kContentVersion, code::kRequired));

    // Shared because the report outlives this call: the deferred work passes it between verifier
    // and storage threads.
    auto report = std::make_shared<scores::Report>();
    report->playerId = request.playerId;
    report->level = levelOf(frame);
    report->claimedScore = frame.at(field::kScore).get<std::int64_t>();
    report->contentVersion = frame.at(field::kContentVersion).get<std::int64_t>();
    if (hasDay) {
        const std::string day = frame.at(field::kDaily).get<std::string>();
        if (!protocol::isDay(day)) return plan::refuse(protocol::makeError(field::kDaily, code::kInvalid, "not a day"));
        report->day = day;
    }
    report->attemptText = frame.at(field::kAttempt).get<std::string>();
    // Taken on arrival, since judgeIssued holds it against the seed's expiry: time spent waiting
    // in the queues costs the player nothing.
    report->receivedMs = nowMs();

    Plan planned;
    // A report of an attempt already stored is answered as it was (the seed keeps the answer),
    // whatever its request id: sending it again is harmless.
    planned.resend = Resend::Harmless;
    // The context is captured by reference and must still exist when the deferred work runs.
    planned.deferred = [&context, report](StorageDone done) {
        scores::verifyAndStore(context, report, std::move(done));
    };
    return planned;
}

Plan getLevelSeed(const ServiceContext& context, const RequestView& request) {
    const LevelKey level = levelOf(request.frame);
    const std::string player = request.playerId;
    // Later reports find the seed through seedText, so it must be stored in that form, 16
    // lower-case hex digits.
    const std::string seed = crypto::randomHexId(8);
    const auto windowMs = static_cast<std::int64_t>(context.settings.scores.seedSeconds * 1000);
    return plan::forPlayer(
        request,
        [player, level, seed, windowMs](Store& store) {
            ScoreStore ledger(store);
            // One version is used for both checks and the seed, because judgeIssued refuses a
            // report that names another.
            const std::int64_t version = store.contentVersion();
            if (!ledger.levelAt(level, version))
                return plan::failure(protocol::makeError(field::kLevel, code::kUnknown));
            if (!ledger.isOpen(player, level, version))
                return plan::failure(protocol::makeError(field::kLevel, code::kNotOpen));
            IssuedSeed issued;
            issued.playerId = player;
            issued.level = level;
            issued.contentVersion = version;
            issued.issuedMs = nowMs();
            // The moment itself is still in time: judgeIssued ranks a report received at exactly
            // expiresMs.
            issued.expiresMs = issued.issuedMs + windowMs;
            ledger.issueSeed(seed, issued);
            return plan::scriptData(
                {{field::kSeed, seed}, {field::kContentVersion, version}, {field::kExpiresMs, issued.expiresMs}});
        },
        Resend::Remembered);
}

}  // namespace keloserver
