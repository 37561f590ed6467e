#pragma once
// The store-review prompt, which asks the player to rate the app. The game starts it once and
// gives it its title; it never asks the prompt to show. When to prompt is the prompt's own rule.
//
// Until one is installed, a prompt that never appears stands in.
#include <memory>
#include <string>
#include <vector>

namespace sdk {

class ReviewPrompt {
public:
    virtual ~ReviewPrompt() = default;
    // Starts the prompt's own bookkeeping (launch counts and the like), with no configuration file.
    virtual void init() = 0;
    // The title of the prompt, already localised.
    virtual void setTitle(const std::string& title) = 0;

    static ReviewPrompt& getInstance();
    // Null restores the prompt that never appears.
    static void setInstance(std::unique_ptr<ReviewPrompt> prompt);
};

// Records every call, for tests.
class RecordingReviewPrompt final : public ReviewPrompt {
public:
    static RecordingReviewPrompt& install();

    void init() override { calls.push_back("init"); }
    void setTitle(const std::string& title) override { calls.push_back("title " + title); }

    std::vector<std::string> calls;  // "init", "title Rate us!", ...
};

}  // namespace sdk
