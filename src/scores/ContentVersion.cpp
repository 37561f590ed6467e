/*
 * Stores the content version in the user defaults, ignores numbers below 1, and tells
 * ResultReports only after the new number can be read.
 */
#include "scores/ContentVersion.h"

#include "engine/UserDefaults.h"
#include "scores/ResultReports.h"

namespace scores {

int contentVersion() { return engine::UserDefaults::getInstance().getIntegerForKey(kContentVersionKey, 0); }

void setContentVersion(int version) {
    if (version <= 0) return;
    engine::UserDefaults::getInstance().setIntegerForKey(kContentVersionKey, version);
    ResultReports::getInstance().contentVersionKnown();
}

}  // namespace scores
