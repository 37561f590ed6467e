#include "sdk/review/ReviewPrompt.h"

#include "engine/Log.h"

namespace sdk {
namespace {
class AbsentReviewPrompt final : public ReviewPrompt {
public:
    void init() override {}
    void setTitle(const std::string&) override {}
};

std::unique_ptr<ReviewPrompt>& current() {
    static std::unique_ptr<ReviewPrompt> prompt = std::make_unique<AbsentReviewPrompt>();
    return prompt;
}
}  // namespace

ReviewPrompt& ReviewPrompt::getInstance() { return *current(); }

void ReviewPrompt::setInstance(std::unique_ptr<ReviewPrompt> prompt) {
    current() = prompt ? std::move(prompt) : std::make_unique<AbsentReviewPrompt>();
}

void DesktopReviewPrompt::init() { engine::log("REVIEW: no app store on the desktop; the review prompt never shows"); }

RecordingReviewPrompt& RecordingReviewPrompt::install() {
    auto prompt = std::make_unique<RecordingReviewPrompt>();
    RecordingReviewPrompt& ref = *prompt;
    setInstance(std::move(prompt));
    return ref;
}

}  // namespace sdk
