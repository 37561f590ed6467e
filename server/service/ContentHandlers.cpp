// The level content: the whole map list, and uploads by authors, judged by the game's own rules.
#include "content/ContentRules.h"
#include "protocol/Errors.h"
#include "protocol/Messages.h"
#include "server/service/Content.h"
#include "server/service/ContentAnswer.h"
#include "server/service/Handlers.h"

namespace keloserver {
namespace {

// Given from inside a storage task, since whether a player is an author is asked of the store. It
// is therefore an outcome, not a refusal of the plan.
StorageOutcome notAnAuthor() {
    return plan::failure(protocol::makeError(protocol::errorkey::kAuthorisation, protocol::errorcode::kNotAnAuthor));
}

// For content that fails the rules on the network thread: the plan carries only this error and no
// task, so the store is not touched.
Plan refuseContent(const char* field, const std::string& fault) {
    return plan::refuse(protocol::makeError(field, protocol::errorcode::kInvalid, fault));
}

}  // namespace

// The pointer is taken out of the context and captured by value, since the task runs later on a
// storage worker.
Plan checkGameMapVersion(const ServiceContext& context, const RequestView& request) {
    MapListAnswer* const mapList = context.mapList;
    return plan::forPlayer(
        request,
        [mapList](Store& store) {
            StorageOutcome outcome;
            outcome.answer = nlohmann::json::object();
            // The list travels as a shared pointer to finished text, beside an empty answer
            // object, so it is not copied into JSON for each player. Without a cache the text is
            // written for this request alone, at the version this transaction sees.
            outcome.scriptDataText = mapList ? mapList->scriptData(store)
                                             : std::make_shared<const std::string>(
                                                   MapListAnswer::write(store, store.contentVersion()));
            return outcome;
        },
        Resend::Reads);
}

// Parsing and the rules come first, on the network thread, so a malformed map costs no storage
// work. Whether the player may upload is settled later, in the task.
Plan updateGameMap(const ServiceContext& context, const RequestView& request) {
    nlohmann::json error;
    const nlohmann::json map = plan::objectIn(request.frame, protocol::field::kMapData, error);
    if (!error.is_null()) return plan::refuse(error);
    const std::string fault = mapContentFault(map);
    if (!fault.empty()) return refuseContent(protocol::field::kMapData, fault);

    // Read only after the map has passed its check; at and get would throw on an id that is
    // missing or of the wrong type.
    const std::int64_t mapId = map.at(protocol::field::kMapId).get<std::int64_t>();
    const std::string player = request.playerId;
    // Captured by reference, unlike the player and the map: the settings must outlive every task
    // still queued.
    const std::set<std::string>& authors = context.settings.authors;
    return plan::forPlayer(
        request,
        [player, map, mapId, &authors](Store& store) {
            // Asked in the same task as the write and before it, so an upload by someone else
            // leaves the map and the content version as they were.
            if (!store.isAuthor(player, authors)) return notAnAuthor();
            const std::int64_t version = store.putMap(mapId, map);
            return plan::scriptData({{protocol::field::kMapId, mapId}, {protocol::field::kVersion, version}});
        },
        Resend::Remembered);
}

// Follows the same steps as a map upload, but judges one level by itself. The level names its map,
// and whether that map exists is known only once the task runs.
Plan updateGameLevel(const ServiceContext& context, const RequestView& request) {
    nlohmann::json error;
    const nlohmann::json level = plan::objectIn(request.frame, protocol::field::kLevelData, error);
    if (!error.is_null()) return plan::refuse(error);
    const std::string fault = contentrules::levelFault(level);
    if (!fault.empty()) return refuseContent(protocol::field::kLevelData, fault);

    const std::int64_t mapId = level.at(protocol::field::kMapId).get<std::int64_t>();
    const std::int64_t levelId = level.at(protocol::field::kLevelId).get<std::int64_t>();
    const std::string player = request.playerId;
    const std::set<std::string>& authors = context.settings.authors;
    return plan::forPlayer(
        request,
        [player, level, mapId, levelId, &authors](Store& store) {
            if (!store.isAuthor(player, authors)) return notAnAuthor();
            const std::optional<std::int64_t> version = store.putLevel(mapId, levelId, level);
            // No version comes back when the store has no such map, which is an answer to the
            // client and not an exception: a level with mapId 7 then gets "there is no map 7".
            if (!version)
                return plan::failure(protocol::makeError(protocol::field::kLevelData, protocol::errorcode::kInvalid,
                                                         "there is no map " + std::to_string(mapId)));
            return plan::scriptData({{protocol::field::kLevelId, levelId},
                                     {protocol::field::kMapId, mapId},
                                     {protocol::field::kVersion, *version}});
        },
        Resend::Remembered);
}

}  // namespace keloserver
