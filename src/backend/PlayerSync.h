#pragma once
// Keeping the local player record and the backend's copy in step.
//
// The merge takes whole parts from one side: the profile and the game info come together
// either from the backend or from the device; lives, gems, stars and level results are never
// merged field by field, and the local life timer is never replaced (it is only sent up, and
// made to agree with lives that came from the backend). The record with more progress wins:
// more opened levels, or as many and more stars; the device wins full ties. A fresh install or
// a reset record therefore never overwrites a richer copy on the backend.
//
// Facebook binding: localFbId is the account whose progress this device's record holds. A
// backend copy of another account replaces the record whatever its levels. After any merge
// with a copy that names an account, localFbId is that account, so the record can never be
// uploaded into an account it does not belong to. An empty fbId names no account.
//
// A merge that takes the backend's copy notifies the record's observers, so the HUD shows the
// gems and lives that came in.
#include <string>

class PlayerLevelInfo;

namespace server {

// Merges the backend's copy of the player (the JSON text of the "getPlayerAllData" script
// data, with "profileInfo" and "gameInfo") into the local record, or sends the local record up
// when the device is ahead or even. A copy with neither part means the backend holds nothing
// yet, and the local record goes up. A copy that does not parse, or whose parts cannot be
// read as a player record, is logged and changes nothing, locally or on the backend.
// After the merge every level entry the backend has not confirmed (isSynced false) is reported
// again, in order: the merge runs at every sign-in, so a report that failed goes again at each
// connection until it is confirmed.
void updatePlayer(const std::string& text);

// Reports one level entry (a new result or a newly opened level); the backend's confirmation
// marks the local entry synced and saves. Reads the entry only during the call. Without a ready
// connection nothing is sent and the entry stays unsynced until the next sign-in reports it
// again.
void updatePlayerLevel(const PlayerLevelInfo& entry);

// Reports the player's new gem total. Fire and forget: without a ready connection nothing is
// sent, and the total still reaches the backend with the next whole-record upload.
void updatePlayerGem(int gem);

}  // namespace server
