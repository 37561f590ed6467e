#include "backend/GSHelper.h"

GSHelper* GSHelper::getInstance() {
    static GSHelper instance;
    return &instance;
}

void GSHelper::updateGem(int gem) {
    // Not ready (no connection in this build): a gem change reaches the backend only through
    // the next upload of the whole player record.
}
