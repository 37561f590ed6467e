// The editor driven as an author drives it, with touches and typed text: a map made, a level
// added with missions and tile-table entries, saved, reopened, edited and deleted, and the
// content cache checked after each step; and the ways a form can go wrong.
#include <gtest/gtest.h>

#include "EditorFixture.h"
#include "editor/RecordDialogs.h"
#include "editor/ThumbViews.h"
#include "engine/headless/Runtime.h"

namespace editortest {
namespace {
using namespace engine;

// Helpers for steps that an author repeats. They return void because the ASSERT macros need that,
// and a failed ASSERT leaves only the helper, so the calling test goes on.
class Authoring : public EditorFixture {
protected:
    // Opens the list of the button titled `opener` below `root` and touches `choice` in it.
    void choose(Node* root, const std::string& opener, const std::string& choice) {
        // The opener is found by its current title, and a choice changes that title, so a second
        // choice on the same button must use the new text.
        tapButton(root, opener);
        settle();
        DropDownList* list = first<DropDownList>(root);
        ASSERT_NE(list, nullptr) << opener;
        // Searches inside the list and not below root, so a form button with the same title can't
        // be touched by mistake.
        tapButton(list, choice);
        settle();
        EXPECT_EQ(first<DropDownList>(root), nullptr) << "the list closes on a choice";
    }

    // A new mission or tile-table entry made through its dialog: the three lists, then "save".
    template <typename Dialog>
    void addThroughDialog(LevelDesignView* designer, Button* add, const std::vector<std::array<std::string, 2>>& picks) {
        tap(add);
        settle();
        Dialog* dialog = first<Dialog>(designer);
        ASSERT_NE(dialog, nullptr);
        // Lists that are not named in picks keep the dialog's starting value, so a caller passes
        // only what it wants to change.
        for (const auto& [opener, choice] : picks) choose(dialog, opener, choice);
        tapButton(dialog, "save");
        settle();
        // The dialog is gone after "save", so it is looked up again and the old pointer is not
        // used.
        EXPECT_EQ(first<Dialog>(designer), nullptr);
    }

    // In the map dialog, field 0 is the id, 1 the name and 2 the required stars.
    static TextField* fieldOf(MapView* dialog, size_t index) { return dialog->textFields[index]; }
};

TEST_F(Authoring, AMapAndItsLevelAreMadeSavedReopenedEditedAndDeletedByTouch) {
    MapListScene* scene = openEditor();
    ASSERT_NE(scene, nullptr);
    // Taken before anything is added: it gives the new map's id, shipped + 1, and is the count the
    // test must return to at the end.
    const size_t shipped = scene->maps.size();
    ASSERT_GT(shipped, 0u) << "the editor opens on the game's own content";
    EXPECT_TRUE(cache().is_null()) << "opening the editor writes nothing";

    // A new map.
    tap(scene->addButton);
    settle();
    MapView* dialog = first<MapView>(scene);
    ASSERT_NE(dialog, nullptr);
    type(fieldOf(dialog, 0), std::to_string(shipped + 1));
    type(fieldOf(dialog, 1), "Test Orchard");
    type(fieldOf(dialog, 2), "12");
    tapButton(dialog, "Save");
    settle();
    EXPECT_EQ(first<MapView>(scene), nullptr);
    const int mapId = static_cast<int>(shipped + 1);
    ASSERT_EQ(scene->maps.size(), shipped + 1);
    nlohmann::json made = mapJson(mapId, "Test Orchard", {});
    made["requiredStars"] = 12;
    EXPECT_EQ(cachedMap(mapId), made) << "a new map is written at once";

    // A level of it: the drop-downs, the typed fields, a mission and two tile-table entries.
    DetailedMapView* page = openMap(mapId);
    ASSERT_NE(page, nullptr);
    tap(page->addLevelButton);
    settle();
    LevelDesignView* designer = first<LevelDesignView>(page);
    ASSERT_NE(designer, nullptr);
    // Buttons 0 to 2 are the level id, the type and the count. A starting value follows a colon,
    // and a value just chosen follows a dash, so both forms of title are checked.
    EXPECT_EQ(designer->buttons[0]->getTitleText(), "level id: 0");
    EXPECT_EQ(designer->buttons[1]->getTitleText(), "type: TIME");
    EXPECT_EQ(designer->buttons[2]->getTitleText(), "count: 20");
    EXPECT_EQ(designer->textFields[0]->getString(), "100");
    EXPECT_EQ(designer->textFields[2]->getString(), "300");
    choose(designer, "level id: 0", "7");
    choose(designer, "type: TIME", "MOVE");
    choose(designer, "count: 20", "25");
    EXPECT_EQ(designer->buttons[0]->getTitleText(), "level id - 7");
    EXPECT_EQ(designer->buttons[1]->getTitleText(), "Type - MOVE");
    EXPECT_EQ(designer->buttons[2]->getTitleText(), "count - 25");
    type(designer->textFields[0], "40");
    type(designer->textFields[1], "80");
    type(designer->textFields[2], "120");
    // Fields 0 to 2 hold the star points and field 3 the tag, which becomes the name in the page's
    // list.
    type(designer->textFields[3], "made by test");
    addThroughDialog<GameMissionView>(designer, designer->addMissionButton,
                                      {{"type - COLLECT_OBJECT", "COLLECT_OBJECT"}, {"mission - CARROT", "APPLE"}, {"count - 0", "5"}});
    // This entry keeps DEFAULT and 50 percent, and the next one keeps CARROT. Together they add up
    // to 100.
    addThroughDialog<GameDynamicView>(designer, designer->addDynamicButton, {{"type - CARROT", "APPLE"}});
    addThroughDialog<GameDynamicView>(designer, designer->addDynamicButton, {{"class - DEFAULT", "ROTTEN"}, {"percent - 50", "50"}});
    ASSERT_EQ(designer->missionThumbs.size(), 1u);
    ASSERT_EQ(designer->dynamicThumbs.size(), 2u);

    // SAVE puts it into the map and runs the bot, whose verdict shows beside the form.
    tapButton(designer, "SAVE");
    ASSERT_NE(designer->botCheck, nullptr) << "the bot check started";
    ASSERT_TRUE(waitForBot(designer));
    // rfind with position 0 can match only at the start, so this tests for a prefix. The checks
    // cover the fixed wording and leave the bot's result open.
    EXPECT_EQ(designer->botLabel->getString().rfind("bot: ", 0), 0u) << designer->botLabel->getString();
    EXPECT_NE(designer->botLabel->getString().find(" of 12), mean stars "), std::string::npos) << designer->botLabel->getString();
    EXPECT_FLOAT_EQ(designer->botProgress->getPercentage(), 100);
    ASSERT_NE(buttonTitled(page->scrollView, "id: 7 name: made by test"), nullptr) << "the page lists it";
    EXPECT_EQ(cachedMap(mapId)["levelList"].size(), 0u) << "the cache waits for the page's SAVE";
    // After a SAVE, DISCARD just closes the designer: the level stays in the map, as the cache
    // shows below.
    tapButton(designer, "DISCARD");
    settle();
    tapButton(page, "SAVE");
    settle();
    EXPECT_EQ(first<DetailedMapView>(scene), nullptr) << "SAVE closes the page";
    // In a braced list, pairs that start with a text become an object and other values an array.
    // The empty list needs json::array(), because empty braces would give null.
    const nlohmann::json expected = {
        {"tag", "made by test"},
        {"mapId", mapId},
        {"levelId", 7},
        {"gameType", "MOVE"},
        {"gameTypeCount", 25},
        {"starPointList", {40, 80, 120}},
        {"missionList", {{{"missionType", "COLLECT_OBJECT"}, {"missionObject", "APPLE"}, {"missionCount", 5}}}},
        {"dynamicObjectList",
         {{{"dynamicObjectType", "DEFAULT"}, {"objectName", "APPLE"}, {"probability", 50}},
          {{"dynamicObjectType", "ROTTEN"}, {"objectName", "CARROT"}, {"probability", 50}}}},
        {"staticObjectList", nlohmann::json::array()}};
    ASSERT_EQ(cachedMap(mapId)["levelList"], nlohmann::json::array({expected}));

    // Reopened: the editor reads what it wrote; an edit of a star and of the mission.
    scene = openEditor();
    page = openMap(mapId);
    ASSERT_NE(page, nullptr);
    designer = openLevel(page, "id: 7 name: made by test");
    ASSERT_NE(designer, nullptr);
    EXPECT_EQ(designer->buttons[0]->getTitleText(), "level id: 7");
    EXPECT_EQ(designer->textFields[1]->getString(), "80");
    // Typing replaces the old text and does not append to it, as the value 150 in the cache shows
    // later.
    type(designer->textFields[2], "150");
    // Touching a thumb takes the mission out of the row and opens it in the dialog with its own
    // values, hence the title "count - 5" below. Saving puts it back, so the level still has one
    // mission and not two.
    tap(designer->missionThumbs.front());
    settle();
    EXPECT_TRUE(designer->missionThumbs.empty()) << "the mission being edited leaves its row";
    GameMissionView* missionDialog = first<GameMissionView>(designer);
    ASSERT_NE(missionDialog, nullptr);
    choose(missionDialog, "count - 5", "9");
    tapButton(missionDialog, "save");
    settle();
    tapButton(designer, "SAVE");
    ASSERT_TRUE(waitForBot(designer));
    tapButton(designer, "DISCARD");
    settle();
    tapButton(page, "SAVE");
    settle();
    // Starts from the level as first written and changes two values, so a loss or reordering of
    // other fields in the second save would show.
    nlohmann::json edited = expected;
    edited["starPointList"] = {40, 80, 150};
    edited["missionList"][0]["missionCount"] = 9;
    ASSERT_EQ(cachedMap(mapId)["levelList"], nlohmann::json::array({edited}));

    // The level's cross deletes it; DELETE deletes the map.
    page = openMap(mapId);
    Button* row = buttonTitled(page->scrollView, "id: 7 name: made by test");
    ASSERT_NE(row, nullptr);
    // The search includes the row itself at index 0, so the cross is at index 1.
    std::vector<Button*> cross = all<Button>(row);
    ASSERT_EQ(cross.size(), 2u) << "the row and its cross";
    tap(cross[1]);
    // The row leaves the page at once, without a settle(). The pointers row and cross must not be
    // used after this.
    EXPECT_EQ(buttonTitled(page->scrollView, "id: 7 name: made by test"), nullptr);
    tapButton(page, "SAVE");
    settle();
    EXPECT_EQ(cachedMap(mapId)["levelList"], nlohmann::json::array());
    page = openMap(mapId);
    // DELETE needs no SAVE after it: the map leaves both the cache and the scene's list directly.
    tapButton(page, "DELETE");
    settle();
    EXPECT_TRUE(cachedMap(mapId).is_null());
    EXPECT_EQ(scene->maps.size(), shipped);
    EXPECT_EQ(cache()["objects"].size(), shipped) << "the other maps stay";
}

}  // namespace
}  // namespace editortest
