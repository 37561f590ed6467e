#pragma once
// Screens put into a state a player reaches by playing, for the tools that look at them (the
// screenshots and the contact sheet): a dialog open on the home screen, a level just lost or won.
// They change the player record in memory (lives, for one); tools run them on a scratch data
// directory.
namespace engine {
class Scene;
}
class GameLevel;
class HelloWorld;

namespace scenestates {

// The home screen with the level's details open.
engine::Scene* menuWithDetails(GameLevel* level);
engine::Scene* menuWithCredits();
// The home screen with the settings dialog open.
engine::Scene* menuWithSettings();
// The level's details with its leaderboard open over them, asking the backend as the game does:
// the device signed in first, as the splash would have (the splash's deadline at most), so a
// running server's rows show; "connect" only when the game is offline.
engine::Scene* menuWithLeaderboard(GameLevel* level);
// The same showing a made-up answer at once: twenty rows, the player ranked 57th below them.
engine::Scene* menuWithSampleLeaderboard(GameLevel* level);
// The home screen with the daily challenge open: as the server answers it (offline without one),
// or with a made-up day whose level is the given one, not yet played today.
engine::Scene* menuWithDailyChallenge();
engine::Scene* menuWithSampleDailyChallenge(GameLevel* level);
// The replay screen playing back a game of the level the bot wins, as if a Top 20 row's.
engine::Scene* replayOfTheBotsWin(GameLevel* level);
// The home screen after touching a level with no lives left: its details, with the refill over
// them.
engine::Scene* menuWithoutLives();
// A level being played with the menu bar's close tapped: the question before leaving.
engine::Scene* levelWithLeaveQuestion(GameLevel* level);
// The entrance after a failed sign-in: its message in the game's own dialog.
engine::Scene* entranceAfterFailedLogin();
// The level with its limit run out at once: the failure page slides in 1.91 s later.
engine::Scene* levelFailed(GameLevel* level);
// The same with the lives bar's refill dialog opened over the failure page (after 2 s).
engine::Scene* levelFailedWithRefill(GameLevel* level);
// A game of the level the bot wins, played on the screen: its last turn, the closing count-down,
// then the success page.
engine::Scene* levelWon(GameLevel* level);
// Gives the open attempt of `game`, not yet played, the moves with which the bot wins it from
// its seed; the frames after bring its last turn and the success page. False when the bot does
// not win from that seed (nothing is played then).
bool playTheBotsWin(HelloWorld* game);
// The same for the game the running scene shows; false when it shows none.
bool playTheBotsWinOnScreen();

}  // namespace scenestates
