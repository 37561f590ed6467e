#include "backend/PlayerSync.h"

namespace server {

void updatePlayerLevel(PlayerLevelInfo* entry) {
    // No ready connection in this build: nothing to send, and no confirmation will come.
}

}  // namespace server
