#pragma once
// The desktop has no store to rate the game in: it keeps the title (to look at) and never prompts.
#include <string>

#include "sdk/review/ReviewPrompt.h"

namespace sdk {

class DesktopReviewPrompt final : public ReviewPrompt {
public:
    void init() override;
    void setTitle(const std::string& title) override { title_ = title; }
    const std::string& getTitle() const { return title_; }

private:
    std::string title_;
};

}  // namespace sdk
