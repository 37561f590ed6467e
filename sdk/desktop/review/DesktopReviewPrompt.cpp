/*
 * Logs once at start-up that no review prompt will be shown.
 */
#include "sdk/desktop/review/DesktopReviewPrompt.h"

#include "engine/Log.h"

namespace sdk {

void DesktopReviewPrompt::init() { engine::log("REVIEW: no app store on the desktop; the review prompt never shows"); }

}  // namespace sdk
