// The daily challenge: the day's level and deal, its one ranked start a day, and its board.
#include "protocol/Errors.h"
#include "protocol/Messages.h"
#include "protocol/Requests.h"
#include "server/net/Crypto.h"
#include "server/scores/DailyChallenge.h"
#include "server/scores/Boards.h"
#include "server/storage/ScoreStore.h"

namespace keloserver {
namespace {

namespace code = protocol::errorcode;
namespace field = protocol::field;

// The challenge of the day: the one stored, or the one chosen now from the content and stored.
std::optional<DailyChallengeRow> challengeOf(Store& store, const std::string& day, const std::string& secret,
                                             const std::string& candidateSecret) {
    ScoreStore ledger(store);
    // A stored day wins over everything below, so neither new content nor a changed secret alters
    // a challenge once given.
    if (std::optional<DailyChallengeRow> stored = ledger.daily(day)) return stored;
    const std::int64_t version = store.contentVersion();
    std::vector<scores::CatalogueLevel> catalogue;
    for (auto& [key, content] : ledger.catalogue(version)) catalogue.push_back({key.map, key.level, std::move(content)});
    // A configured secret decides alone; when it is empty the ledger is asked for one, with the
    // caller's random candidate handed over.
    const std::optional<scores::DailyChoice> choice =
        scores::chooseDaily(day, catalogue, secret.empty() ? ledger.dailySecret(candidateSecret) : secret);
    if (!choice) return std::nullopt;
    // Returns the row that fixDaily gives back, not the local choice, so callers work from the
    // ledger's answer.
    return ledger.fixDaily({day, {choice->map, choice->level}, version, scores::seedText(choice->seed)}, nowMs());
}

// The members both requests share, without the seed: getDailyChallenge thus shows the level but
// not the deal, which startDailyChallenge adds itself.
nlohmann::json describe(const DailyChallengeRow& challenge) {
    return {{field::kDay, challenge.day},
            {field::kMap, challenge.level.map},
            {field::kLevel, challenge.level.level},
            {field::kContentVersion, challenge.contentVersion},
            {field::kLeaderboardShortCode, protocol::dailyLeaderboardShortCode(challenge.day)}};
}

StorageOutcome noChallenge() {
    return plan::failure(protocol::makeError(field::kDaily, code::kUnknown, "the content holds no level to play"));
}

// Both requests: the day's challenge, then what the request makes of it.
Plan withChallenge(const ServiceContext& context, const RequestView& request, Resend resend,
                   std::function<nlohmann::json(Store&, const DailyChallengeRow&)> answer) {
    // Secret, candidate and day are settled here and copied into the plan, which therefore needs
    // no context later. A request made just before midnight UTC keeps its day even if its storage
    // work runs after it.
    const std::string secret = context.settings.scores.dailySecret;
    const std::string candidate = crypto::randomHexId(32);
    const std::string day = scores::dayOf(nowMs());
    return plan::forPlayer(
        request,
        [secret, candidate, day, answer](Store& store) {
            const std::optional<DailyChallengeRow> challenge = challengeOf(store, day, secret, candidate);
            if (!challenge) return noChallenge();
            return plan::scriptData(answer(store, *challenge));
        },
        resend);
}

}  // namespace

Plan getDailyChallenge(const ServiceContext& context, const RequestView& request) {
    const std::string player = request.playerId;
    return withChallenge(context, request, Resend::Harmless,
                         [player](Store& store, const DailyChallengeRow& challenge) {
                             nlohmann::json answer = describe(challenge);
                             // True as soon as the player has a ticket for the day, whether or not
                             // a result was reported with it.
                             answer[field::kRankedPlayed] =
                                 ScoreStore(store).ticket(challenge.day, player).has_value();
                             return answer;
                         });
}

Plan startDailyChallenge(const ServiceContext& context, const RequestView& request) {
    const std::string player = request.playerId;
    // The configured seconds become milliseconds before the cast, so a window of 600 gives 600000.
    const auto windowMs = static_cast<std::int64_t>(context.settings.scores.seedSeconds * 1000);
    return withChallenge(context, request, Resend::Remembered,
                         [player, windowMs](Store& store, const DailyChallengeRow& challenge) {
                             // One reading of the clock serves the ticket and the answer, so the
                             // expiry told to the player matches the one handed to the ledger.
                             const std::int64_t now = nowMs();
                             nlohmann::json answer = describe(challenge);
                             // A start that gets no ticket still receives the seed, as practice:
                             // ranked is false and no expiry is given.
                             const bool ranked = ScoreStore(store).takeTicket(challenge.day, player, now, now + windowMs);
                             answer[field::kSeed] = challenge.seed;
                             answer[field::kRanked] = ranked;
                             if (ranked) answer[field::kExpiresMs] = now + windowMs;
                             return answer;
                         });
}

Plan dailyLeaderboardData(const RequestView& request, const std::string& day) {
    // Throws if the entry count is absent or not a number, before a plan exists.
    const std::int64_t count = request.frame.at(field::kEntryCount).get<std::int64_t>();
    const std::string player = request.playerId;
    return plan::forPlayer(
        request,
        [day, count, player](Store& store) {
            ScoreStore ledger(store);
            nlohmann::json data = nlohmann::json::array();
            std::int64_t rank = 0;
            // Ranks are the rows' positions, 1 for the first, so the ledger's order decides them.
            for (const LeaderboardRow& entry : ledger.dailyBoard(day, count)) data.push_back(leaderboardRowJson(++rank, entry));
            StorageOutcome outcome;
            outcome.answer = {{field::kLeaderboardShortCode, protocol::dailyLeaderboardShortCode(day)},
                              {field::kData, data}};
            // Asked for separately, so a player below the listed rows can still see their own;
            // without a rank the member is absent.
            if (const auto own = ledger.dailyRank(day, player)) outcome.answer[field::kPlayerEntry] = leaderboardRowJson(own->first, own->second);
            return outcome;
        },
        Resend::Reads);
}

}  // namespace keloserver
