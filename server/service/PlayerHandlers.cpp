// The player's own record: the whole copy, level entries and gems.
#include <limits>

#include "protocol/Errors.h"
#include "protocol/Json.h"
#include "protocol/Messages.h"
#include "server/service/Handlers.h"

namespace keloserver {
namespace {

// Longer display names are kept in the record but not put on leaderboards.
constexpr std::size_t kMaxDisplayNameBytes = 64;

// The level entry one element of "levelDataList" holds, or the reason it does not.
std::string readLevelEntry(const std::string& text, LevelEntry& entry) {
    protocol::ParseFault fault;
    const nlohmann::json value = protocol::parseBounded(text, fault);
    if (fault != protocol::ParseFault::None) return "is not JSON";
    if (!value.is_object()) return "is not a JSON object";
    // One row per required field, with its highest allowed value; the lowest is 0 for all of them.
    // A further field needs only a row here and a place in LevelEntry.
    const struct {
        const char* key;
        std::int64_t max;
        std::int64_t* into;
    } fields[] = {
        {protocol::field::kMapId, std::numeric_limits<std::int32_t>::max(), &entry.mapId},
        {protocol::field::kLevelId, std::numeric_limits<std::int32_t>::max(), &entry.levelId},
        {protocol::field::kStars, 3, &entry.stars},
        {protocol::field::kScore, std::numeric_limits<std::int32_t>::max(), &entry.score},
        {protocol::field::kEarnedGems, 3, &entry.earnedGems},
    };
    // Stops at the first bad field, with the earlier ones already written to the entry, so after a
    // fault the entry must not be used.
    for (const auto& field : fields) {
        const auto it = value.find(field.key);
        // Signed and unsigned integers both pass this test, but 3.0 does not. The leading dot
        // tells the caller that the fault names a field.
        if (it == value.end() || !it->is_number_integer()) return std::string(".") + field.key + " is not a whole number";
        // Each value is compared in the type it was parsed as: 18446744073709551615 read as a
        // signed number would turn into -1. A negative number is held as signed and fails the
        // second branch.
        if (it->is_number_unsigned() ? it->get<std::uint64_t>() > static_cast<std::uint64_t>(field.max)
                                     : (it->get<std::int64_t>() < 0 || it->get<std::int64_t>() > field.max))
            return std::string(".") + field.key + " is out of range";
        *field.into = it->get<std::int64_t>();
    }
    return "";
}

}  // namespace

Plan getPlayerAllData(const ServiceContext&, const RequestView& request) {
    // Copied for the task, which runs on another thread after this handler has returned; the
    // request only refers to its player id.
    const std::string player = request.playerId;
    return plan::forPlayer(request, [player](Store& store) { return plan::scriptData(store.playerData(player)); },
                           Resend::Reads);
}

// All three parts must parse before anything is planned, so one bad part refuses the whole copy
// and the stored record stays as it was. One error variable serves all three calls because each is
// tested before the next.
Plan updatePlayerAllData(const ServiceContext&, const RequestView& request) {
    nlohmann::json error;
    nlohmann::json profile = plan::objectIn(request.frame, protocol::field::kProfileInfo, error);
    if (!error.is_null()) return plan::refuse(error);
    // The player's id is the server's to say: a copy naming another player keeps its own.
    profile[protocol::field::kGsId] = request.playerId;
    const nlohmann::json time = plan::objectIn(request.frame, protocol::field::kTimeInfo, error);
    if (!error.is_null()) return plan::refuse(error);
    const nlohmann::json game = plan::objectIn(request.frame, protocol::field::kGameInfo, error);
    if (!error.is_null()) return plan::refuse(error);

    // Left empty when the name is missing, is not a text or is too long; none of these refuses the
    // copy. The limit is in bytes, so 64 leaves room for 16 characters of four bytes each.
    std::optional<std::string> displayName;
    const auto name = profile.find(protocol::field::kDisplayName);
    if (name != profile.end() && name->is_string() && name->get_ref<const std::string&>().size() <= kMaxDisplayNameBytes)
        displayName = name->get<std::string>();
    const std::string player = request.playerId;
    // The three objects are written to text here, on the network thread, so the task carries plain
    // strings and spends no time of its transaction on it.
    return plan::forPlayer(
        request,
        [player, profileText = protocol::writeJson(profile), timeText = protocol::writeJson(time),
         gameText = protocol::writeJson(game),
         displayName](Store& store) {
            store.storePlayerData(player, profileText, timeText, gameText, displayName, nowMs());
            return plan::scriptData(nlohmann::json::object());
        },
        Resend::Remembered);
}

// Expects at least one element, each a string: get_ref throws on another type, and the answer
// reads the last entry.
Plan updatePlayerLevelData(const ServiceContext&, const RequestView& request) {
    const nlohmann::json& list = request.frame.at(protocol::field::kLevelDataList);
    // Made at full size at once, so each element is read straight into the entry of the same
    // index.
    std::vector<LevelEntry> entries(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string fault = readLevelEntry(list[i].get_ref<const std::string&>(), entries[i]);
        // The first bad element refuses the whole list, before anything is stored. A fault that
        // names a field follows the index directly, others after a space, as in "levelDataList[2]
        // is not JSON".
        if (!fault.empty())
            return plan::refuse(protocol::makeError(protocol::field::kLevelDataList, protocol::errorcode::kInvalid,
                                                    "levelDataList[" + std::to_string(i) + "]" +
                                                        (fault[0] == '.' ? "" : " ") + fault));
    }
    const std::string player = request.playerId;
    return plan::forPlayer(
        request,
        [player, entries](Store& store) {
            // One time for the whole list, taken when the task runs and not when the request came
            // in.
            const std::int64_t now = nowMs();
            // Entries are stored in the order sent, in one task, so a level listed twice is simply
            // merged twice. The answer names only the last entry.
            for (const LevelEntry& entry : entries) store.storeLevelEntry(player, entry, now);
            return plan::scriptData(
                {{protocol::field::kLevelId, entries.back().levelId}, {protocol::field::kMapId, entries.back().mapId}});
        },
        Resend::Harmless);
}

// The amount is a total, not a change, which is why the answer is remembered: if 50 and then 80
// were stored, a resent 50 applied again would put the old total back.
Plan updatePlayerGem(const ServiceContext&, const RequestView& request) {
    const std::int64_t amount = request.frame.at(protocol::field::kAmount).get<std::int64_t>();
    const std::string player = request.playerId;
    return plan::forPlayer(
        request,
        [player, amount](Store& store) {
            store.storeGems(player, amount, nowMs());
            return plan::scriptData(nlohmann::json::object());
        },
        Resend::Remembered);
}

}  // namespace keloserver
