/*
 * Builds the friends' dialog and fills it as answers arrive. initOptions lays out the fixed parts,
 * then asks for the inbox and the friends; showInbox and showFriends add the rows, and each row's
 * button sends its own request. Replies are wrapped by whileOpen, which reaches the dialog through
 * the shared cell self_ and drops the answer once the dialog is destroyed. Action results end in
 * showDone, which writes the status line.
 */
#include "ui/FriendsView.h"

#include <algorithm>

#include "services/Localization.h"
#include "widgets/AppColors.h"
#include "widgets/AppConstants.h"
#include "widgets/TextSizes.h"
#include "widgets/WidgetBuilder.h"

using namespace engine;

namespace {
constexpr float kStatusY = 0.87f;
// The inbox heading is at 0.8, its rows at 0.7 and 0.6 and its counting line at 0.54, just above
// the friends' heading. More inbox rows would run into the friends' part.
constexpr float kInboxTopY = 0.8f;
// Two friends' rows land at 0.37 and 0.27 and the counting line at 0.21, which stays clear of the
// buttons at kBottomY.
constexpr float kFriendsTopY = 0.47f;
constexpr float kRowStep = 0.1f;
// The line that counts the rows not shown sits closer: it takes no touch.
constexpr float kMoreLineStep = 0.06f;

// Where the line counting the rows not shown goes, below `shown` rows under a heading at `top`.
float moreLineY(float top, int shown) { return top - kRowStep * static_cast<float>(shown) - kMoreLineStep; }
constexpr float kBottomY = 0.08f;

// The line a refusal writes, by the server's code.
std::string refusalText(const std::string& refusal) {
    Localization* texts = Localization::getInstance();
    if (refusal == "FULL") return texts->localize("FRIENDS_FULL");
    if (refusal == "ALREADY_SENT") return texts->localize("FRIENDS_ALREADY_SENT");
    if (refusal == "ALREADY_ASKED") return texts->localize("FRIENDS_ALREADY_ASKED");
    if (refusal == "OFFLINE") return texts->localize("FRIENDS_OFFLINE");
    // A code not listed above, an empty one included, gets the general error line.
    return texts->localize("FRIENDS_ERROR");
}
void setTitle(KeloButton* button, const std::string& title) {
    if (button->titleLabel) button->titleLabel->setString(title);
}
}  // namespace

FriendsView::~FriendsView() {
    // A reply that still holds the cell then finds null instead of a destroyed dialog.
    if (self_) *self_ = nullptr;
}

template <typename Answer>
FriendsSource::Reply<Answer> FriendsView::whileOpen(std::function<void(FriendsView&, const Answer&)> then) {
    // The reply holds the cell only weakly, so a pending request does not keep it alive. self_ has
    // to be set before this runs: a weak pointer taken from an empty one never locks, and the
    // answer would be lost.
    const std::weak_ptr<FriendsView*> alive = self_;
    return [alive, then](const Answer& answer) {
        const auto view = alive.lock();
        if (view && *view) then(**view, answer);
    };
}

void FriendsView::initOptions() {
    addBackKeyHandler();
    addTouchHandler(true);
    addDimLayer(kDimAlpha);
    addWindow("play_window.png");
    Localization* texts = Localization::getInstance();
    addTitle(texts->localize("FRIENDS"));
    addCloseButton(0.94f);
    const float W = contentSize_.width, H = contentSize_.height;
    statusLabel = addLine("", 0.5f, kStatusY, 0.86f);
    statusLabel->setHorizontalAlignment(TextHAlignment::CENTER);
    askButton = addButton(getProportionalPosition(0.3f, kBottomY), {W * 0.44f, H * 0.06f}, texts->localize("FRIENDS_ASK"),
                          [this](KeloButton&) {
                              FriendsSource::askLives(whileOpen<FriendsDone>(
                                  [](FriendsView& view, const FriendsDone& done) { view.showDone(done, "FRIENDS_ASKED"); }));
                          });
    hideButton = addButton(getProportionalPosition(0.75f, kBottomY), {W * 0.4f, H * 0.06f}, texts->localize("FRIENDS_HIDE"),
                           [this](KeloButton&) { toggleHidden(); });
    // This comes before the two requests, whose replies need the cell, and after the labels and
    // buttons: with no backend installed the friends' reply runs inside the call, and showFriends
    // writes to hideButton at once.
    self_ = std::make_shared<FriendsView*>(this);
    refreshInbox();
    FriendsSource::friends(whileOpen<FriendsList>([](FriendsView& view, const FriendsList& list) { view.showFriends(list); }));
}

KeloButton* FriendsView::addButton(Vec2 at, Size size, const std::string& title, ButtonCallback callback) {
    KeloButton* button = WidgetBuilder<KeloButton>::create().getObject();
    button->setBounds("buttonBg.png", at, size);
    button->initOptions(std::move(callback), true, title);
    addChild(button);
    return button;
}

Label* FriendsView::addLine(const std::string& text, float x, float y, float width) {
    const float W = contentSize_.width, H = contentSize_.height;
    Label* label = WidgetBuilder<Label>::createWithTTF(text, FONT_GAME, FONT_SIZE_EXTRA_MIN)
                       .setBounds({0.5f, 0.5f}, getProportionalPosition(x, y), {W * width, H * kRowStep})
                       .setTextAlignment(TextHAlignment::LEFT, TextVAlignment::CENTER)
                       .addToParent(this);
    label->setTextColor(AppColors::appRedColor());
    return label;
}

void FriendsView::refreshInbox() {
    FriendsSource::inbox(whileOpen<InboxList>([](FriendsView& view, const InboxList& inbox) { view.showInbox(inbox); }));
}

void FriendsView::showInbox(const InboxList& inbox) {
    // Runs again after each settled item, so the old rows leave the dialog first. inboxRows_ holds
    // every node drawn here, heading and counting line included; the public lists point to some of
    // the same nodes and are cleared with it, so that no pointer to a removed row stays behind.
    for (Node* node : inboxRows_) node->removeFromParent();
    inboxRows_.clear();
    inboxLabels.clear();
    acceptButtons.clear();
    Localization* texts = Localization::getInstance();
    const float W = contentSize_.width, H = contentSize_.height;
    // Only a known inbox is called empty; an unknown one gets the plain heading.
    Label* heading = addLine(texts->localize(inbox.known && inbox.items.empty() ? "FRIENDS_INBOX_EMPTY" : "FRIENDS_INBOX"),
                             0.5f, kInboxTopY, 0.84f);
    inboxRows_.push_back(heading);
    const int shown = std::min(kInboxRows, static_cast<int>(inbox.items.size()));
    for (int i = 0; i < shown; ++i) {
        const InboxItem& item = inbox.items[static_cast<std::size_t>(i)];
        const float y = kInboxTopY - kRowStep * static_cast<float>(i + 1);
        Label* line = addLine(texts->localize(item.ask ? "FRIENDS_ASKS" : "FRIENDS_SENT_YOU", item.fromName),
                              0.38f, y, 0.6f);
        // The button is 0.9 of a row step high, which leaves a tenth of a step between two touch
        // boxes.
        KeloButton* accept = addButton(getProportionalPosition(0.83f, y), {W * 0.26f, H * kRowStep * 0.9f},
                                       texts->localize(item.ask ? "FRIENDS_SEND" : "FRIENDS_ACCEPT"),
                                       [this, giftId = item.giftId](KeloButton&) {
                                           FriendsSource::accept(giftId, whileOpen<FriendsDone>([](FriendsView& view, const FriendsDone& done) {
                                               // A lives count of 0 or more means a life was
                                               // accepted; the default -1 means a friend's ask was
                                               // answered. On a refusal showDone ignores this key.
                                               view.showDone(done, done.lives >= 0 ? "FRIENDS_ACCEPTED" : "FRIENDS_SENT");
                                               // A refused item keeps its row, so it can be tried
                                               // again.
                                               if (!done.done) return;
                                               view.refreshInbox();
                                               if (view.onInboxChanged) view.onInboxChanged();
                                           }));
                                       });
        inboxLabels.push_back(line);
        acceptButtons.push_back(accept);
        inboxRows_.push_back(line);
        inboxRows_.push_back(accept);
    }
    // The count comes from the answer and may be larger than the items delivered: a count of 5
    // with 2 rows shown writes 3.
    if (inbox.count > shown)
        inboxRows_.push_back(addLine(texts->localize("FRIENDS_MORE", std::to_string(inbox.count - shown)), 0.5f,
                                     moreLineY(kInboxTopY, shown), 0.84f));
}

// Adds rows without removing earlier ones, unlike showInbox, so it is meant for one answer per
// dialog; initOptions asks once.
void FriendsView::showFriends(const FriendsList& list) {
    Localization* texts = Localization::getInstance();
    const float W = contentSize_.width, H = contentSize_.height;
    hidden = list.hidden;
    // The button names what a press will do, not the present state: a hidden player reads
    // "FRIENDS_SHOW".
    setTitle(hideButton, texts->localize(hidden ? "FRIENDS_SHOW" : "FRIENDS_HIDE"));
    addLine(texts->localize(list.friends.empty() ? "FRIENDS_NONE" : "FRIENDS_LIST"), 0.5f, kFriendsTopY, 0.84f);
    const int shown = std::min(kFriendRows, static_cast<int>(list.friends.size()));
    for (int i = 0; i < shown; ++i) {
        const FriendOnMap& friendOnMap = list.friends[static_cast<std::size_t>(i)];
        const float y = kFriendsTopY - kRowStep * static_cast<float>(i + 1);
        friendLabels.push_back(addLine(friendOnMap.name, 0.38f, y, 0.6f));
        sendButtons.push_back(addButton(getProportionalPosition(0.83f, y), {W * 0.26f, H * kRowStep * 0.9f},
                                        texts->localize("FRIENDS_SEND"), [this, id = friendOnMap.userId](KeloButton&) {
                                            FriendsSource::sendLife(id, whileOpen<FriendsDone>([](FriendsView& view, const FriendsDone& done) {
                                                view.showDone(done, "FRIENDS_SENT");
                                            }));
                                        }));
    }
    if (static_cast<int>(list.friends.size()) > shown)
        addLine(texts->localize("FRIENDS_MORE", std::to_string(list.friends.size() - static_cast<std::size_t>(shown))), 0.5f,
                moreLineY(kFriendsTopY, shown), 0.84f);
}

void FriendsView::toggleHidden() {
    const bool wanted = !hidden;
    // The wanted value travels with the request, and `hidden` and the title change only when it is
    // done. After a refusal the button still matches the old setting, and a second press before
    // the answer asks for the same value again.
    FriendsSource::setHidden(wanted, whileOpen<FriendsDone>([wanted](FriendsView& view, const FriendsDone& done) {
        if (done.done) {
            view.hidden = wanted;
            setTitle(view.hideButton, Localization::getInstance()->localize(wanted ? "FRIENDS_SHOW" : "FRIENDS_HIDE"));
        }
        view.showDone(done, wanted ? "FRIENDS_HIDDEN" : "FRIENDS_SHOWN");
    }));
}

void FriendsView::showDone(const FriendsDone& done, const std::string& doneKey) {
    statusLabel->setString(done.done ? Localization::getInstance()->localize(doneKey) : refusalText(done.refusal));
}
