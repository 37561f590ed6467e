// The level designer's own behaviour: a test play goes over the editor and comes back to the form
// as it was, an edited mission whose dialog is discarded stays, and Sync refuses a level the bot
// never wins.
#include <gtest/gtest.h>

#include "EditorFixture.h"
#include "editor/ContentUpload.h"
#include "editor/RecordDialogs.h"
#include "game/HelloWorld.h"
#include "player/Player.h"
#include "ui/EndGameView.h"

namespace editortest {
namespace {
using namespace engine;
using nlohmann::json;

// Opens a level in the designer through the editor's own pages. A test calls designLevel first,
// because it sets editing, which backInTheEditor and the checks on saved maps dereference.
class Designer : public EditorFixture {
protected:
    // The designer for level `levelId` of map `mapId` of a cache holding that one level.
    LevelDesignView* designLevel(const json& level) {
        // The level must carry both ids and a text tag: they pick the map page and make up the
        // row's title, so a null tag would throw below.
        const int mapId = level["mapId"], levelId = level["levelId"];
        writeCache(json::array({mapJson(mapId, "designer test", {level})}));
        editing = openEditor();
        DetailedMapView* page = openMap(mapId);
        // A null result means that the page did not open; tests assert on it before they touch the
        // form.
        if (!page) return nullptr;
        // The row is found by its full title, for example "id: 3 name: " followed by the tag, so a
        // change to the list's wording breaks each test that needs the designer.
        return openLevel(page, "id: " + std::to_string(levelId) + " name: " + level["tag"].get<std::string>());
    }

    HelloWorld* runningGame() { return first<HelloWorld>(); }
    // The game the test play pushed, once its move-in is over.
    HelloWorld* playedGame() {
        runtime.step(0.5);
        return runningGame();
    }
    // Compares scene pointers, so an editor rebuilt with the same content would not count as
    // coming back.
    bool backInTheEditor() { return Director::getInstance()->getRunningScene() == editing->getScene(); }

    MapListScene* editing = nullptr;
};

TEST_F(Designer, PlayTestsTheFormAsItStandsAndLeavingComesBackToTheFormUnchanged) {
    LevelDesignView* designer = designLevel(levelJson(2, 3, 2, false));
    ASSERT_NE(designer, nullptr);
    // Field 0 holds the first star point and field 3 the tag: 55 turns [100,200,300] into
    // [55,200,300].
    type(designer->textFields[0], "55");
    type(designer->textFields[3], "not saved yet");
    tapButton(designer, "count: 12");
    settle();
    tapButton(first<DropDownList>(designer), "30");
    settle();
    tapButton(designer, "PLAY");
    HelloWorld* game = playedGame();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->openedFromDesigner, 1);
    // The game plays the designer's testLevel object itself, so that level has to outlive the
    // game.
    EXPECT_EQ(game->level, designer->testLevel.get());
    EXPECT_EQ(game->level->gameTypeCount, 30) << "the form's values, not the saved ones";
    EXPECT_EQ(game->level->starPointList, (std::vector<int>{55, 200, 300}));
    // The editor's own record still has 100, so the form's values went into testLevel alone.
    EXPECT_EQ(editing->maps[0]->levelList[0]->starPointList[0], 100) << "nothing was saved";

    runtime.pressKey(KeyCode::KEY_BACK);  // unfolds the menu bar
    runtime.pressKey(KeyCode::KEY_BACK);  // leaves
    runtime.step(0.2);
    ASSERT_TRUE(backInTheEditor());
    // The same view object must be there again; a new one filled from the saved level would have
    // lost the unsaved edits.
    EXPECT_EQ(first<LevelDesignView>(), designer);
    EXPECT_EQ(designer->textFields[0]->getString(), "55");
    EXPECT_EQ(designer->textFields[3]->getString(), "not saved yet");
    EXPECT_EQ(designer->buttons[2]->getTitleText(), "count - 30");
    EXPECT_EQ(designer->form.missions.size(), 2u);
    tapButton(designer, "SAVE");
    EXPECT_EQ(editing->maps[0]->levelList[0]->tag, "not saved yet") << "the form still works";
}

TEST_F(Designer, ATestPlayTriedAgainIsStillATestPlayAndTheFirstLevelsComesBackToo) {
    // Taken before the loop, so both rounds are measured against the progress the player started
    // with.
    const int levelsBefore = Player::getInstance()->gameInfo().level;
    // Level 3 of map 2 is lost once and tried again before it is won; level 1 of map 1 is won at
    // the first attempt.
    for (const auto& [mapId, levelId] : {std::pair{2, 3}, std::pair{1, 1}}) {
        SCOPED_TRACE(std::to_string(mapId) + "_" + std::to_string(levelId));
        // Each round writes a new cache and opens a new editor, so editing and the designer
        // pointer from the round before no longer apply.
        LevelDesignView* designer = designLevel(levelJson(mapId, levelId, 1, true));
        ASSERT_NE(designer, nullptr);
        tapButton(designer, "PLAY");
        HelloWorld* game = playedGame();
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->openedFromDesigner, 1);
        if (levelId == 3) {
            // Lost, then tried again from the failure page.
            game->runOutTheLimit();
            runtime.step(2.5);
            ASSERT_NE(game->endGameView, nullptr);
            tap(game->endGameView->buttons[EndGameView::TRY_AGAIN_BUTTON]);
            runtime.step(1.0);
            // The retry has to be looked up afresh, since the earlier pointer refers to the lost
            // attempt.
            game = runningGame();
            ASSERT_NE(game, nullptr);
            EXPECT_EQ(game->openedFromDesigner, 1) << "the second attempt is a test play too";
        }
        // Won: nothing recorded, and the success page leads back to the designer.
        this->game = game;
        // Works on the fixture's game member, which is why the local pointer is handed over first;
        // after a retry it must be the second attempt.
        ASSERT_TRUE(winOnScreen());
        // The wait grows with the limit left over: with 10 left it is 0.2 * 12 + 0.66 + 10.0 =
        // 13.06 seconds. A fixed wait could end before the success page appears.
        runtime.step(0.2 * (game->snapshot().limitLeft + 2) + 0.66 + 10.0);
        ASSERT_NE(game->endGameView, nullptr);
        game->quitGame();
        runtime.step(0.2);
        EXPECT_TRUE(backInTheEditor());
        EXPECT_EQ(first<LevelDesignView>(), designer);
        EXPECT_EQ(Player::getInstance()->gameInfo().level, levelsBefore) << "a test play opens no level";
    }
}

TEST_F(Designer, DiscardingTheDialogOfAMissionBeingEditedKeepsTheMissionWhereItWas) {
    LevelDesignView* designer = designLevel(levelJson(2, 3, 3, false));
    ASSERT_NE(designer, nullptr);
    const std::vector<std::string> objects = {"TOMATO", "STICK", "SNAKE"};
    // Reads the form's missions rather than the thumbnails, because the two differ while a mission
    // is being edited.
    const auto shownObjects = [designer] {
        std::vector<std::string> shown;
        for (const auto& mission : designer->form.missions) shown.push_back(mission->missionObject);
        return shown;
    };
    ASSERT_EQ(shownObjects(), objects);
    tap(designer->missionThumbs[1]);
    settle();
    // The thumbnail of the mission being edited is gone while its dialog is open, so indexes into
    // missionThumbs shift until the dialog closes.
    EXPECT_EQ(designer->missionThumbs.size(), 2u);
    GameMissionView* dialog = first<GameMissionView>(designer);
    ASSERT_NE(dialog, nullptr);
    tapButton(dialog, "mission - STICK");
    settle();
    // Makes a real change first, STICK to APPLE, so that discarding has something to drop.
    tapButton(first<DropDownList>(dialog), "APPLE");
    settle();
    tapButton(dialog, "discard");
    settle();
    EXPECT_EQ(shownObjects(), objects) << "the edit was dropped, the mission was not";
    EXPECT_EQ(designer->missionThumbs.size(), 3u);

    // A save puts the edited mission back in its place; the cross removes one.
    tap(designer->missionThumbs[1]);
    settle();
    // The first dialog was closed by discard, so its pointer is replaced before it is used again.
    dialog = first<GameMissionView>(designer);
    tapButton(dialog, "type - COLLECT_SHAPE");
    settle();
    // Picks the type the mission already has, so the expected list stays the same and the check
    // below is about position: a mission put back at the end would give TOMATO, SNAKE, STICK.
    tapButton(first<DropDownList>(dialog), "COLLECT_SHAPE");
    settle();
    tapButton(dialog, "save");
    settle();
    EXPECT_EQ(shownObjects(), objects);
    std::vector<Button*> cross = all<Button>(designer->missionThumbs[0]);
    ASSERT_EQ(cross.size(), 2u) << "the view's own button and its cross";
    // Index 1 is the cross; index 0 is the thumbnail's own button, which would open the dialog
    // instead.
    tap(cross[1]);
    EXPECT_EQ(shownObjects(), (std::vector<std::string>{"STICK", "SNAKE"}));
    tap(designer->addMissionButton);
    settle();
    ASSERT_NE(first<GameMissionView>(designer), nullptr);
    tapButton(first<GameMissionView>(designer), "discard");
    settle();
    EXPECT_EQ(shownObjects().size(), 2u) << "a new mission discarded adds nothing";
    // Neither the removal nor the discarded dialogs may leave a message, so the refusal checked at
    // the end is known to be new.
    EXPECT_EQ(designer->messageLabel->getString(), "");
    // Two missions are left, so saving this one makes three. The next tap must be refused with a
    // message and without opening a dialog.
    tap(designer->addMissionButton);
    settle();
    tapButton(first<GameMissionView>(designer), "save");
    settle();
    tap(designer->addMissionButton);
    settle();
    EXPECT_EQ(first<GameMissionView>(designer), nullptr);
    EXPECT_EQ(designer->messageLabel->getString(), "a level has at most three missions");
}

TEST_F(Designer, SyncRefusesALevelTheBotNeverWinsAndSaysSo) {
    json hopeless = levelJson(2, 3, 1, false);
    // A limit of 1 against a mission count of 200 puts a win out of the bot's reach, which makes
    // the 0% verdict dependable.
    hopeless["gameTypeCount"] = 1;
    hopeless["missionList"][0]["missionCount"] = 200;
    LevelDesignView* designer = designLevel(hopeless);
    ASSERT_NE(designer, nullptr);
    // Starts recording before the first Sync, so the checks that nothing was sent cover both the
    // level's and the map's attempts.
    headless::LogRecorder log;
    tapButton(designer, "Sync");
    // The tap returns before the verdict exists; the decision to send or refuse follows once the
    // bot's games are over.
    EXPECT_EQ(designer->messageLabel->getString(), "Sync waits for the bot check.");
    ASSERT_NE(designer->botCheck, nullptr);
    ASSERT_TRUE(waitForBot(designer));
    EXPECT_EQ(designer->botLabel->getString(), "bot: 0% won (0 of 12), mean stars 0.00");
    EXPECT_EQ(designer->messageLabel->getString(), "Sync failed\nthe bot never won this level in 12 games");
    EXPECT_FALSE(log.contains("level data")) << "nothing was sent";

    // A second Sync of the same level needs no new games: the verdict is known. The map's Sync
    // refuses the map for the same level.
    tapButton(designer, "Sync");
    // No check object is created this time, which shows that the refusal comes from the remembered
    // verdict and not from a second run.
    EXPECT_EQ(designer->botCheck, nullptr);
    EXPECT_EQ(designer->messageLabel->getString(), "Sync failed\nthe bot never won this level in 12 games");
    // Closes the designer, so that the map's page beneath it can take the next tap.
    tapButton(designer, "DISCARD");
    settle();
    DetailedMapView* page = first<DetailedMapView>(editing);
    ASSERT_NE(page, nullptr);
    tapButton(page, "Sync");
    // The map's message names the level at fault, because a map may hold several; the level's own
    // message says "this level".
    EXPECT_EQ(page->messageLabel->getString(), "Sync failed\nthe bot never won level 3 in 12 games");
    EXPECT_FALSE(log.contains("map data"));
}

TEST_F(Designer, SyncOfALevelTheBotWinsWithoutAServerSaysItIsNotSignedIn) {
    LevelDesignView* designer = designLevel(levelJson(2, 3, 1, false));
    ASSERT_NE(designer, nullptr);
    tapButton(designer, "Sync");
    ASSERT_TRUE(waitForBot(designer));
    // Looks only for the wording around the percentage, since the exact share of wins is not what
    // this test fixes.
    EXPECT_NE(designer->botLabel->getString().find("% won ("), std::string::npos) << designer->botLabel->getString();
    // Getting this message means that the level passed the bot check, and that the missing sign-in
    // is what stopped it.
    EXPECT_EQ(designer->messageLabel->getString(), "Sync failed\nnot signed in to the server (server: offline)");
    // A refused Sync must not leave an upload marked as running.
    EXPECT_FALSE(contentupload::inFlight());
}

TEST_F(Designer, TheEditorsCloseButtonLeadsToTheEntranceFromTheListOnly) {
    // Installed before the editor is opened, so that a tap on the close button is recorded by the
    // fake entrance.
    menutest::FakeScreens::install();
    designLevel(levelJson(2, 3, 1, false));
    tap(editing->closeButton);
    EXPECT_TRUE(menutest::FakeScreens::entranceFacebookFlags.empty()) << "the page over the list takes the touch";
    // A newly opened editor shows the list with no page over it, so the same button can now be
    // reached.
    editing = openEditor();
    tap(editing->closeButton);
    // Comparing the whole vector also proves that the entrance was opened exactly once, with the
    // flag false.
    EXPECT_EQ(menutest::FakeScreens::entranceFacebookFlags, std::vector<bool>{false});
    menutest::FakeScreens::uninstall();
}

}  // namespace
}  // namespace editortest
