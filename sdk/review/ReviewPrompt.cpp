/*
 * Routes ReviewPrompt's static accessors through one service slot, with a fallback whose methods
 * do nothing, so the game can call init() and setTitle() without checking that a prompt exists.
 */
#include "sdk/review/ReviewPrompt.h"

#include "engine/ServiceSlot.h"

namespace sdk {
namespace {
class AbsentReviewPrompt final : public ReviewPrompt {
public:
    void init() override {}
    void setTitle(const std::string&) override {}
};

using Slot = engine::ServiceSlot<ReviewPrompt, AbsentReviewPrompt>;
}  // namespace

ReviewPrompt& ReviewPrompt::getInstance() { return Slot::get(); }

void ReviewPrompt::setInstance(std::unique_ptr<ReviewPrompt> prompt) { Slot::set(std::move(prompt)); }

RecordingReviewPrompt& RecordingReviewPrompt::install() { return Slot::install<RecordingReviewPrompt>(); }

}  // namespace sdk
