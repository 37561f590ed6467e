#pragma once
// Watching a ranked attempt: a board row's attempt fetched from the server (getReplay) and
// played back on the board as the game draws it. The level model replays the record: its inputs
// are given at their model times while model time passes with the frames, 1x, 2x or 4x, and the
// board view animates the events; it ends on the row's score. Play and pause, the three speeds
// and leave; the back key leaves too. Nothing is recorded, reported or spent.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "scores/Replays.h"

class BoardView;
class KeloButton;

class ReplayScene : public engine::Layer {
public:
    static constexpr int kSpeeds[] = {1, 2, 4};

    // Pushed over the screen it came from (a leaderboard), which leaving returns to.
    static engine::Scene* createScene(const std::string& board, const std::string& userId, const std::string& userName);
    static ReplayScene* create();
    ~ReplayScene() override;
    void update(float dt) override;

    // What the server answered: the board and the playing start, or a line that it could not.
    void showReplay(const std::optional<scores::Replay>& replay);
    void togglePlay();
    void setSpeed(int speed);
    void leave();

    // Null until the replay came (or when it could not be played).
    const level::LevelSession* session() const { return session_.get(); }
    bool playing = true;
    int speed = 1;
    bool finished = false;
    engine::Label* titleLabel = nullptr;
    engine::Label* statusLabel = nullptr;  // loading, a failure, the final score
    engine::Label* scoreLabel = nullptr;
    engine::Label* limitLabel = nullptr;
    engine::Label* missionsLabel = nullptr;
    KeloButton* playButton = nullptr;
    std::vector<KeloButton*> speedButtons;
    KeloButton* leaveButton = nullptr;

private:
    ReplayScene();
    bool init();
    void addControls();
    void buildBoard();
    // Gives the record's inputs due by `until` and lets model time reach it.
    void playUntil(level::Micros until);
    void showEvents();
    void showMissions();
    void showPlayTitle();

    std::string userName_;
    std::optional<scores::Replay> replay_;
    std::unique_ptr<level::LevelSession> session_;
    std::size_t nextInput_ = 0;
    std::vector<int> collected_;
    std::unique_ptr<BoardView> board_;
    engine::Node* boardArea_ = nullptr;
    std::shared_ptr<ReplayScene*> self_;  // a late answer finds the screen gone
    std::shared_ptr<engine::EventListenerKeyboard> keyListener_;
};
