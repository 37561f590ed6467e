/*
 * Replays a recorded attempt by running the level model again instead of playing back stored
 * pictures. createScene shows a loading line and starts the fetch; showReplay builds the session
 * and the board from the answer. From then on update moves model time forward, playUntil feeds the
 * recorded inputs at their own times, and showEvents turns the resulting events into board
 * animations and label texts. While session_ is null, update returns at once, so waiting and
 * failure need no state of their own.
 */
#include "watch/ReplayScene.h"

#include <algorithm>
#include <variant>

#include "engine/ClippingNode.h"
#include "engine/Director.h"
#include "engine/LayerColor.h"
#include "engine/Sprite.h"
#include "game/BoardView.h"
#include "game/CellLayout.h"
#include "level/LevelSession.h"
#include "services/Localization.h"
#include "ui/LevelMenuScene.h"
#include "widgets/AppColors.h"
#include "widgets/AppConstants.h"
#include "widgets/KeloButton.h"
#include "widgets/TextSizes.h"
#include "widgets/WidgetBuilder.h"

using namespace engine;

namespace {
constexpr float kClipMargin = 4;

// Inherits the call operators of several lambdas, so std::visit can choose one by event type.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
// Lets the template arguments be deduced from the lambdas, whose types cannot be written out.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

std::string text(const std::string& key) { return Localization::getInstance()->localize(key); }
std::string text(const std::string& key, const std::string& value) {
    return Localization::getInstance()->localize(key, value);
}
}  // namespace

// Defined here because the header only forward-declares BoardView, and the unique_ptr member needs
// the complete type.
ReplayScene::ReplayScene() = default;

ReplayScene::~ReplayScene() {
    // self_ is empty when the layer came from create() alone. Clearing the pointer inside also
    // covers an answer that already holds a locked copy.
    if (self_) *self_ = nullptr;
}

ReplayScene* ReplayScene::create() {
    auto* layer = new ReplayScene();
    layer->autorelease();
    return layer->init() ? layer : nullptr;
}

Scene* ReplayScene::createScene(const std::string& board, const std::string& userId, const std::string& userName) {
    Scene* scene = Scene::create();
    const Size finalSize = SD_finalDesignSize;
    scene->addChild(LayerColor::create({231, 123, 12, 255}, finalSize.width, finalSize.height));
    ReplayScene* layer = ReplayScene::create();
    if (!layer) return scene;
    layer->userName_ = userName;
    // Centres the design-sized layer on the larger background: a final height of 1170 over a
    // design height of 960 gives an offset of 105.
    layer->setPosition({(finalSize.width - SD_designSize.width) / 2, (finalSize.height - SD_designSize.height) / 2});
    scene->addChild(layer);
    layer->titleLabel->setString(text("REPLAY_TITLE", userName));
    layer->self_ = std::make_shared<ReplayScene*>(layer);
    const std::weak_ptr<ReplayScene*> alive = layer->self_;
    // The call-back captures a weak pointer, not the layer, because the player may leave before
    // the answer comes; it is then dropped. userName_ and self_ are set before this call, so even
    // an immediate answer finds them ready.
    scores::replays::fetch(board, userId, [alive](const std::optional<scores::Replay>& replay) {
        const auto screen = alive.lock();
        if (screen && *screen) (*screen)->showReplay(replay);
    });
    return scene;
}

bool ReplayScene::init() {
    const Size design = SD_designSize;
    setContentSize(design);
    // An empty holder for now; buildBoard fills it once a replay has arrived.
    boardArea_ = Node::create();
    boardArea_->setContentSize(design);
    addChild(boardArea_);
    const float W = design.width, H = design.height;
    const auto label = [&](float y, float height, int size) {
        Label* made = WidgetBuilder<Label>::createWithTTF("", FONT_GAME, size)
                          .setBounds({0.5f, 0.5f}, {W * 0.5f, H * y}, {W * 0.9f, H * height})
                          .setTextAlignment(TextHAlignment::CENTER, TextVAlignment::CENTER)
                          .addToParent(this);
        made->setTextColor(AppColors::appWhiteColor());
        return made;
    };
    titleLabel = label(0.95f, 0.05f, FONT_SIZE_MED);
    scoreLabel = label(0.89f, 0.04f, FONT_SIZE_MIN);
    limitLabel = label(0.85f, 0.04f, FONT_SIZE_MIN);
    missionsLabel = label(0.81f, 0.04f, FONT_SIZE_MIN);
    statusLabel = label(0.5f, 0.1f, FONT_SIZE_MED);
    statusLabel->setString(text("REPLAY_LOADING"));
    addControls();

    keyListener_ = EventListenerKeyboard::create();
    keyListener_->onKeyReleased = [this](KeyCode key, Event*) {
        if (key == KeyCode::KEY_BACK) leave();
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keyListener_, this);
    scheduleUpdate();
    return true;
}

void ReplayScene::addControls() {
    const float W = SD_designSize.width;
    const board::CellLayout cells = board::cellLayout(W, Director::getInstance()->getVisibleOrigin());
    // Half the grid's bottom edge centres the row in the strip below the board. The button height
    // is capped at 0.8 of that strip, so the pictures do not reach the tiles.
    const float y = cells.bottom * 0.5f;
    // Narrow enough to leave 8 dp between the speed buttons on a 360 dp phone.
    const Size size(W * 0.155f, std::min(W * 0.1f, cells.bottom * 0.8f));
    const auto button = [&](float x, const std::string& title, ButtonCallback callback) {
        KeloButton* made = WidgetBuilder<KeloButton>::create().getObject();
        made->setBounds("buttonBg.png", {W * x, y}, size);
        made->initOptions(std::move(callback), true, title);
        addChild(made);
        return made;
    };
    playButton = button(0.11f, text("REPLAY_PAUSE"), [this](KeloButton&) { togglePlay(); });
    for (size_t i = 0; i < std::size(kSpeeds); ++i) {
        // A copy for each pass, captured by value, so every button keeps its own speed. The
        // buttons stand at 0.32, 0.50 and 0.68 of the width.
        const int each = kSpeeds[i];
        speedButtons.push_back(button(0.32f + 0.18f * static_cast<float>(i), std::to_string(each) + "x",
                                      [this, each](KeloButton&) { setSpeed(each); }));
    }
    leaveButton = button(0.89f, text("REPLAY_LEAVE"), [this](KeloButton&) { leave(); });
    // Run after the buttons exist, so that the one for the starting speed is dimmed and disabled
    // from the outset.
    setSpeed(speed);
}

void ReplayScene::showReplay(const std::optional<scores::Replay>& replay) {
    std::string fault;
    const std::optional<level::Definition> definition =
        replay ? level::Definition::fromJson(replay->levelData, fault) : std::nullopt;
    // A missing answer and level data that does not parse end the same way: session_ stays null
    // and nothing plays.
    if (!definition) {
        statusLabel->setString(text("REPLAY_FAILED"));
        return;
    }
    // The argument is only a reference, and playUntil reads the record on later frames, so a copy
    // is kept.
    replay_ = replay;
    level::Context context;
    context.hintDelaySeconds = 0;  // nobody to hint to
    // The recorded seed matters because the inputs name cells: they only repeat the attempt on the
    // same tiles.
    session_ = std::make_unique<level::LevelSession>(*definition, replay->attempt.seed, context);
    collected_.assign(definition->missions.size(), 0);
    statusLabel->setString("");
    titleLabel->setString(text("REPLAY_TITLE", userName_) + " #" + std::to_string(replay->rank));
    // Needs session_, whose snapshot gives the starting tiles. The showEvents call after it fills
    // the labels before the first frame of play.
    buildBoard();
    showEvents();
}

void ReplayScene::buildBoard() {
    const float W = SD_designSize.width;
    const board::CellLayout cells = board::cellLayout(W, Director::getInstance()->getVisibleOrigin());
    WidgetBuilder<Sprite>::create("ingame_window.png", true).setBounds({0, 0}, {0, cells.frameBottom()}, {W, W}).addToParent(boardArea_);
    const float side = cells.step * static_cast<float>(board::kSide);
    // The grid's square grown by the margin on each side, so it measures side + 8 both ways.
    ClippingNode* clip =
        ClippingNode::create(Rect(cells.left - kClipMargin, cells.bottom - kClipMargin, side + 2 * kClipMargin, side + 2 * kClipMargin));
    boardArea_->addChild(clip);
    // The view gets the full tile codes only here; later changes reach it through events, so
    // showEvents must pass on each one that alters a tile.
    board_ = std::make_unique<BoardView>(clip, boardArea_, cells, session_->snapshot().codes);
}

void ReplayScene::update(float dt) {
    if (!session_ || !playing || finished) return;
    // Speed scales model time, not the frame rate: a 0.016 s frame at 4x asks for 0.064 s.
    playUntil(session_->now() + level::toMicros(static_cast<double>(dt) * speed));
    showEvents();
}

void ReplayScene::playUntil(level::Micros until) {
    const level::AttemptRecord& record = replay_->attempt;
    until = std::min(until, record.end);
    // Several inputs can fall due in one frame. Each is applied after advancing to its own time,
    // not to the frame's end, so the outcome does not depend on speed or frame rate. With inputs
    // at 110000 and 150000 and until at 164000, the session stops at 110000, 150000 and then
    // 164000. nextInput_ carries over between calls, so no input is given twice; the loop relies
    // on the inputs being in time order.
    while (nextInput_ < record.inputs.size() && record.inputs[nextInput_].at <= until) {
        const level::Input& input = record.inputs[nextInput_++];
        session_->advanceTo(input.at);
        switch (input.kind) {
            case level::Input::Kind::SELECT: session_->select(input.cells); break;
            case level::Input::Kind::CONTINUE: session_->continueWith(input.continueKind); break;
            case level::Input::Kind::LEAVE: session_->leave(); break;
        }
    }
    session_->advanceTo(until);
    // until was clamped to the end, so this holds exactly when the end is reached. Later updates
    // return early, but the showEvents call that follows this one still shows the final score.
    if (until >= record.end) finished = true;
}

void ReplayScene::showEvents() {
    namespace ev = level::event;
    const Vec2 scoreTarget = scoreLabel->getPosition();
    for (const level::TimedEvent& timed : session_->takeEvents()) {
        // std::visit needs a handler for every event type; the generic lambda at the end takes
        // those that change nothing on this screen, and an exact match is preferred to it.
        std::visit(Overloaded{
                       [&](const ev::FigureMade& e) {
                           for (int cell : e.cells) board_->setSelected(cell, true);
                       },
                       [&](const ev::SelectionFailed& e) {
                           for (int cell : e.cells) board_->setSelected(cell, false);
                       },
                       [&](const ev::LocksChanged& e) { board_->setLocks(e.locked); },
                       [&](const ev::TilesCollected& e) {
                           std::vector<int> identities;
                           for (const auto& tile : e.tiles) identities.push_back(tile.tile);
                           board_->collect(identities, scoreTarget);
                       },
                       [&](const ev::ColumnsRefilled& e) {
                           for (const auto& fall : e.falls) board_->fall(fall.tile, fall.to);
                           for (const auto& drop : e.drops) board_->drop(drop.tile, drop.cell, drop.code, drop.hidden);
                       },
                       [&](const ev::TilesChanged& e) {
                           for (const auto& change : e.changes) board_->recode(change.cell, change.code);
                       },
                       [&](const ev::MissionProgressed& e) {
                           // The event carries the total so far, so it replaces the counter. The
                           // cast turns a negative index into a huge one, which the bounds check
                           // rejects too.
                           if (static_cast<size_t>(e.mission) < collected_.size()) collected_[static_cast<size_t>(e.mission)] = e.collected;
                       },
                       [&](const ev::EndingStarted&) { board_->blurAll(); },
                       [](const auto&) {},
                   },
                   timed.event);
    }
    // Score and limit come from the session's present state instead of being summed from events,
    // so they are right however many events one frame brought.
    const level::Snapshot now = session_->snapshot();
    scoreLabel->setString(text("SCORE", std::to_string(now.score)));
    limitLabel->setString(std::to_string(now.limitLeft) + " " +
                          text(session_->definition().limitKind == level::LimitKind::SECONDS ? "LD_TIME" : "LD_MOVE"));
    showMissions();
    if (finished) statusLabel->setString(text("REPLAY_END", std::to_string(now.score)));
}

void ReplayScene::showMissions() {
    std::string line;
    const std::vector<level::MissionRule>& missions = session_->definition().missions;
    for (size_t k = 0; k < missions.size() && k < collected_.size(); ++k) {
        // The count is capped at the requirement: 14 collected of 12 reads 12/12.
        line += (line.empty() ? "" : "   ") + std::to_string(std::min(collected_[k], missions[k].count)) + "/" +
                std::to_string(missions[k].count);
    }
    missionsLabel->setString(line);
}

void ReplayScene::togglePlay() {
    playing = !playing;
    // The title label is null if the localized title was empty when the button was made.
    if (playButton->titleLabel) playButton->titleLabel->setString(text(playing ? "REPLAY_PAUSE" : "REPLAY_PLAY"));
}

void ReplayScene::setSpeed(int chosen) {
    speed = chosen;
    // The current speed's button is disabled and dimmed, the others enabled; both lists share the
    // same order.
    for (size_t i = 0; i < speedButtons.size(); ++i) speedButtons[i]->isTouchable(kSpeeds[i] != speed, true);
}

void ReplayScene::leave() {
    Director* director = Director::getInstance();
    // Popping is only possible with a scene underneath; otherwise the level menu takes this one's
    // place.
    if (director->getSceneStackSize() > 1) {
        director->popScene();
    } else {
        director->replaceScene(LevelMenuScene::createScene());
    }
}
