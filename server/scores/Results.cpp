/*
 * Takes a reported attempt from its text to a stored, answered result. verifyAndStore decodes and
 * hashes it on a verifier thread, prepare reads the ledger in one storage job, replay plays the
 * attempt back on a verifier thread, and store writes in a second storage job. The report and what
 * prepare found are shared along that chain, which must run in this order. The two storage jobs
 * are separate, so store has to take the seed itself, whatever prepare saw. A refusal at a step
 * goes to the callback and ends the chain.
 */
#include "server/scores/Results.h"

#include "protocol/Errors.h"
#include "protocol/Json.h"
#include "protocol/Messages.h"
#include "protocol/Requests.h"
#include "server/net/Crypto.h"
#include "server/scores/AttemptCheck.h"
#include "server/scores/DailyChallenge.h"

namespace keloserver::scores {
namespace {

namespace code = protocol::errorcode;
namespace field = protocol::field;

// What step 1 found: the level's content and how the attempt may rank, or the answer already.
struct Prepared {
    std::optional<StorageOutcome> answered;  // a refusal, or the stored answer of a re-sent report
    nlohmann::json content;
    bool seeded = false;  // a seed the server issued (a level's, or the day's ticket)
    bool ranked = false;
    std::string unrankedWhy;
};

StorageOutcome refusal(const char* member, const char* how, const std::string& detail = "") {
    return plan::failure(protocol::makeError(member, how, detail));
}

// Reads back an answer that store wrote. Text that does not parse is the database's failure, not
// the player's, hence the exception instead of a refusal.
StorageOutcome storedAnswer(const std::string& text) {
    protocol::ParseFault fault;
    nlohmann::json answer = protocol::parseBounded(text, fault);
    if (fault != protocol::ParseFault::None) throw DatabaseError("a stored result answer cannot be read");
    return plan::scriptData(std::move(answer));
}

std::string levelName(const LevelKey& level) {
    return "map " + std::to_string(level.map) + " level " + std::to_string(level.level);
}

// How a seed the server issued lets the report rank, or the answer that ends it.
void judgeIssued(const Report& report, const IssuedSeed& issued, Prepared& prepared) {
    // Decided before version and expiry, so a report sent again gets its first answer even after
    // the window has closed. Another attempt with the same seed has another hash and is refused.
    if (issued.used) {
        // Its answer is stored with the seed, in the transaction that used it.
        if (issued.attemptHash == report.attemptHash && !issued.answer.empty())
            prepared.answered = storedAnswer(issued.answer);
        else prepared.answered = refusal(field::kSeed, code::kUsed);
        return;
    }
    if (issued.contentVersion != report.contentVersion) {
        prepared.answered = refusal(field::kContentVersion, code::kMismatch,
                                    "the seed is for content version " + std::to_string(issued.contentVersion));
        return;
    }
    prepared.seeded = true;
    // The limit is inclusive: with expiresMs 5000, a report received at 5000 ranks and one at 5001
    // does not. A late report is still seeded, so it uses up the seed and is stored, only without
    // a rank.
    prepared.ranked = report.receivedMs <= issued.expiresMs;
    if (!prepared.ranked) prepared.unrankedWhy = unranked::kSeedExpired;
}

// Settles a report for a daily challenge; the player's ticket plays the part of the issued seed.
// Whether the level is open is not asked, as the challenge is outside the player's progress.
void prepareDaily(ScoreStore& ledger, const Report& report, Prepared& prepared) {
    const std::optional<DailyChallengeRow> day = ledger.daily(*report.day);
    if (!day) {
        prepared.answered = refusal(field::kDaily, code::kUnknown, "no challenge was given for " + *report.day);
        return;
    }
    if (day->level.map != report.level.map || day->level.level != report.level.level ||
        day->seed != seedText(report.record.seed)) {
        prepared.answered = refusal(field::kSeed, code::kOtherLevel, "not the deal of " + *report.day);
        return;
    }
    const std::optional<IssuedSeed> ticket = ledger.ticket(*report.day, report.playerId);
    // An unused ticket can still rank, and a used one with this hash leads to the stored answer. A
    // used one with another hash falls through to practice, where seeded stays false and store
    // leaves the ticket alone.
    if (ticket && (!ticket->used || ticket->attemptHash == report.attemptHash)) {
        judgeIssued(report, *ticket, prepared);
        return;
    }
    // The day's ranked try is spent (or was never started): what follows is practice.
    if (day->contentVersion != report.contentVersion)
        prepared.answered = refusal(field::kContentVersion, code::kMismatch,
                                    "the day's level is of content version " + std::to_string(day->contentVersion));
    prepared.unrankedWhy = unranked::kPractice;
}

void prepareLevel(ScoreStore& ledger, const Report& report, std::int64_t currentVersion, Prepared& prepared) {
    // An unknown seed is no error: the attempt can still be verified and count as progress, but it
    // ranks nowhere.
    if (const std::optional<IssuedSeed> issued = ledger.seed(seedText(report.record.seed))) {
        // Ownership is checked before the level, so the refusal for another player's seed does not
        // tell which level it belongs to.
        if (issued->playerId != report.playerId) {
            prepared.answered = refusal(field::kSeed, code::kNotYours);
            return;
        }
        if (issued->level.map != report.level.map || issued->level.level != report.level.level) {
            prepared.answered = refusal(field::kSeed, code::kOtherLevel, "the seed is for " + levelName(issued->level));
            return;
        }
        judgeIssued(report, *issued, prepared);
        if (prepared.answered) return;
    } else {
        prepared.unrankedWhy = unranked::kNoServerSeed;
    }
    // Openness is judged by the current content, though the attempt is replayed on the content
    // version it names.
    if (!ledger.isOpen(report.playerId, report.level, currentVersion))
        prepared.answered = refusal(field::kLevel, code::kNotOpen, levelName(report.level) + " is not open yet");
}

Prepared prepare(Store& store, const Report& report) {
    ScoreStore ledger(store);
    Prepared prepared;
    const std::int64_t current = store.contentVersion();
    // An older version passes: the level is then read as it stood at that version, as long as the
    // ledger has it.
    if (report.contentVersion > current) {
        prepared.answered = refusal(field::kContentVersion, code::kUnknown,
                                    "the server's content is at version " + std::to_string(current));
        return prepared;
    }
    if (report.day) prepareDaily(ledger, report, prepared);
    else prepareLevel(ledger, report, current, prepared);
    if (prepared.answered) return prepared;
    std::optional<nlohmann::json> content = ledger.levelAt(report.level, report.contentVersion);
    if (!content) {
        prepared.answered = refusal(field::kLevel, code::kUnknown,
                                    "no " + levelName(report.level) + " at content version " +
                                        std::to_string(report.contentVersion));
        return prepared;
    }
    prepared.content = std::move(*content);
    return prepared;
}

// Step 2: the replay. The outcome, or the refusal to answer.
std::optional<Outcome> replay(ResultVerifier& verifier, const Report& report, const Prepared& prepared,
                              std::optional<StorageOutcome>& refused) {
    std::string fault;
    const auto definition = verifier.definition(report.level.map, report.level.level, report.contentVersion,
                                                prepared.content, fault);
    if (!definition) {
        refused = refusal(field::kLevel, code::kUnknown, levelName(report.level) + " cannot be played: " + fault);
        return std::nullopt;
    }
    const Replayed replayed = replayAttempt(*definition, report.record);
    if (!replayed.outcome) {
        refused = plan::failure(replayed.refusal.error());
        return std::nullopt;
    }
    // The claimed score only serves as a check; store uses the replayed one. A difference ends the
    // report before store runs, so the seed is not used up.
    if (replayed.outcome->score != report.claimedScore) {
        refused = refusal(protocol::errorkey::kResult, code::kScoreMismatch,
                          "the attempt replays to a score of " + std::to_string(replayed.outcome->score));
        return std::nullopt;
    }
    return replayed.outcome;
}

// Step 3, inside the player's transaction.
StorageOutcome store(Store& store, const Report& report, const Prepared& prepared, const Outcome& outcome) {
    ScoreStore ledger(store);
    const std::int64_t now = nowMs();
    // The seed is taken first: of two reports racing with it (on two instances), one goes on.
    if (prepared.seeded) {
        const std::string seed = seedText(report.record.seed);
        const bool taken = report.day ? ledger.useTicket(*report.day, report.playerId, report.attemptHash, now)
                                      : ledger.useSeed(seed, report.attemptHash, now);
        if (!taken) {
            const std::optional<IssuedSeed> winner = report.day ? ledger.ticket(*report.day, report.playerId)
                                                                : ledger.seed(seed);
            // The loser of the race gets the winner's answer if both sent the same attempt, and a
            // refusal otherwise.
            if (winner && winner->attemptHash == report.attemptHash && !winner->answer.empty())
                return storedAnswer(winner->answer);
            return refusal(field::kSeed, code::kUsed);
        }
    }
    nlohmann::json answer = {{field::kVerified, true},
                             {field::kScore, outcome.score},
                             {field::kStars, outcome.stars},
                             {field::kWon, outcome.won}};
    // The daily challenge is nobody's progress: its level may not be open for the player.
    if (!report.day) {
        // Stored for lost and unranked attempts too; only a win opens what follows.
        store.storeLevelEntry(report.playerId, {report.level.map, report.level.level, outcome.stars, outcome.score,
                                                outcome.stars},
                              now);
        if (outcome.won) ledger.openAfter(report.playerId, report.level, store.contentVersion(), now);
    }
    const bool ranked = prepared.ranked && outcome.won;
    answer[field::kRanked] = ranked;
    if (!ranked) {
        // A seeded attempt in time can fail to rank only by not being won; otherwise the reason
        // found by prepare stands, even for a lost attempt.
        answer[field::kUnranked] = prepared.ranked ? unranked::kNotWon : prepared.unrankedWhy;
    } else {
        const std::string board = boardOf(report.level, report.day);
        std::optional<std::pair<std::int64_t, LeaderboardRow>> rank;
        if (report.day) {
            ledger.postDailyScore(*report.day, report.playerId, outcome.score, now);
            rank = ledger.dailyRank(*report.day, report.playerId);
        } else {
            store.postScore(report.playerId, report.level.map, report.level.level, outcome.score, now);
            rank = store.leaderboardRank(report.level.map, report.level.level, report.playerId);
        }
        // Kept in the same transaction as the score, since getReplay treats a ranked row without a
        // replay as a database error.
        ledger.keepReplay(board, report.playerId,
                          {report.level, report.contentVersion, outcome.score, outcome.stars,
                           canonicalText(report.record)},
                          now);
        answer[field::kLeaderboardShortCode] = board;
        if (rank) answer[field::kRank] = rank->first;
    }
    // Comes last because the text must be the finished answer: a re-sent report is given exactly
    // this. The seed's use and its answer commit together.
    if (prepared.seeded) {
        const std::string text = protocol::writeJson(answer);
        if (report.day) ledger.answerTicket(*report.day, report.playerId, text);
        else ledger.answerSeed(seedText(report.record.seed), text);
    }
    return plan::scriptData(std::move(answer));
}

}  // namespace

// The code under which store keeps the replay and which a ranked answer carries, so getReplay can
// find the replay by it. It is also part of the attempt's hash.
std::string boardOf(const LevelKey& level, const std::optional<std::string>& day) {
    return day ? protocol::dailyLeaderboardShortCode(*day)
               : protocol::leaderboardShortCode(static_cast<int>(level.map), static_cast<int>(level.level));
}

void verifyAndStore(const ServiceContext& context, std::shared_ptr<Report> report, StorageDone done) {
    if (!context.storage || !context.results) {
        done(std::nullopt);
        return;
    }
    StoragePool& storage = *context.storage;
    ResultVerifier& verifier = *context.results;
    const auto busy = [] { return refusal(protocol::errorkey::kServer, code::kBusy); };
    // The pools are captured by reference and must outlive the jobs.
    const bool queued = verifier.submit([report, done, busy, &storage, &verifier] {
        Decoded decoded = decodeAttempt(report->attemptText);
        if (!decoded.record) {
            done(plan::failure(decoded.refusal.error()));
            return;
        }
        report->record = std::move(*decoded.record);
        // Hashes the canonical text of the decoded record, not the text received. Board and
        // version are included, so one attempt reported for a level and for a day gives two
        // hashes.
        report->attemptHash = crypto::sha256Hex(canonicalText(report->record) + "\n" +
                                                boardOf(report->level, report->day) + "\n" +
                                                std::to_string(report->contentVersion));
        // From here on the report is only read.
        std::shared_ptr<const Report> read = report;
        const std::string route = "player:" + read->playerId;
        auto prepared = std::make_shared<Prepared>();
        storage.submit(
            route,
            [read, prepared](Store& store) {
                *prepared = prepare(store, *read);
                // A plain outcome: what follows is decided once this has committed.
                return prepared->answered ? *prepared->answered : StorageOutcome{};
            },
            [read, prepared, route, done, busy, &storage, &verifier](std::optional<StorageOutcome> first) {
                // An empty first leaves no outcome to go on from and is passed on as it is; with
                // answered set, first carries prepare's answer.
                if (!first || prepared->answered) {
                    done(std::move(first));
                    return;
                }
                const bool replaying = verifier.submit([read, prepared, route, done, &storage, &verifier] {
                    std::optional<StorageOutcome> refused;
                    const std::optional<Outcome> outcome = replay(verifier, *read, *prepared, refused);
                    if (!outcome) {
                        done(std::move(refused));
                        return;
                    }
                    storage.submit(
                        route, [read, prepared, outcome](Store& s) { return store(s, *read, *prepared, *outcome); },
                        done);
                });
                // The queue can be full here too. This report has not used its seed yet, so the
                // player can send it again.
                if (!replaying) done(busy());
            });
    });
    if (!queued) done(busy());
}

}  // namespace keloserver::scores
