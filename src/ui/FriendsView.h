#pragma once
// The friends' dialog, from the map: what waits in the inbox (a life a friend sent, to accept;
// a friend's ask, to answer with a life), the friends with a button each to send today's life,
// one button to ask every friend for a life, and the hide-from-friends setting. Each answer
// writes one line saying what happened (a full player's gift waits, a life already sent today,
// ...). Late answers find the dialog gone and do nothing.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Label.h"
#include "ui/FriendsSource.h"
#include "widgets/PopupView.h"

class FriendsView : public PopupView {
public:
    static constexpr std::uint8_t kDimAlpha = 200;
    // Rows shown of each list; the dialog says how many more wait.
    // Rows a finger can tell apart (a button's touch box and the gap to the next): the rest is
    // counted on a line below them.
    static constexpr int kInboxRows = 2;
    static constexpr int kFriendRows = 2;

    static FriendsView* create() { return createComponent<FriendsView>(); }
    ~FriendsView() override;

    // Builds the dialog and asks for the inbox and the friends.
    void initOptions();
    void showInbox(const InboxList& inbox);
    void showFriends(const FriendsList& list);
    // The line an action's end writes: done, or the refusal's reason.
    void showDone(const FriendsDone& done, const std::string& doneKey);

    engine::Label* statusLabel = nullptr;
    std::vector<engine::Label*> inboxLabels;
    std::vector<KeloButton*> acceptButtons;  // one per inbox row
    std::vector<engine::Label*> friendLabels;
    std::vector<KeloButton*> sendButtons;    // one per friend row
    KeloButton* askButton = nullptr;
    KeloButton* hideButton = nullptr;
    bool hidden = false;
    // Called after a gift or an ask was settled (the map's inbox count changes).
    std::function<void()> onInboxChanged;

private:
    KeloButton* addButton(engine::Vec2 at, engine::Size size, const std::string& title, ButtonCallback callback);
    engine::Label* addLine(const std::string& text, float x, float y, float width);
    void refreshInbox();
    void toggleHidden();
    template <typename Answer>
    FriendsSource::Reply<Answer> whileOpen(std::function<void(FriendsView&, const Answer&)> then);

    std::vector<engine::Node*> inboxRows_;
    std::shared_ptr<FriendsView*> self_;
};
