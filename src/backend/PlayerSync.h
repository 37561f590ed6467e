#pragma once
// Keeping the local player record and the backend's copy in step.
class PlayerLevelInfo;

namespace server {

// Reports one level entry (a new result or a newly opened level); the backend's confirmation
// marks the local entry synced. Reads the entry only during the call and does not own it.
// Without a ready connection (always, in this build) nothing is sent and the entry stays
// unsynced until the level is reported again or the whole record is uploaded.
void updatePlayerLevel(PlayerLevelInfo* entry);

}  // namespace server
