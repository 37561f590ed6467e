// What the editor does where a plain reading of its design loses or corrupts content: maps whose
// ids the game cannot number are kept (not dropped from the cache), numbers that do not parse are
// refused (not read as 0), and levels the game cannot play are refused by the loader's own rules.
#include <gtest/gtest.h>

#include "EditorFixture.h"
#include "content/MapCatalogue.h"
#include "editor/EditorContent.h"
#include "editor/LevelForm.h"
#include "engine/headless/Runtime.h"

namespace editortest {
namespace {
using namespace engine;
using nlohmann::json;

class MendedFaults : public EditorFixture {};

TEST_F(MendedFaults, MapsWhoseIdsAreNotOneToNAreKeptLoggedListedAndCanBeRenumbered) {
    writeCache({mapJson(1, "one", {levelJson(1, 1, 1, false)}), mapJson(5, "five", {levelJson(5, 1, 2, true)}),
                mapJson(2, "two", {levelJson(2, 1, 1, true)}), mapJson(2, "second two", {levelJson(2, 1, 3, false)})});
    const json written = cache()["objects"];
    headless::LogRecorder log;
    MapListScene* scene = openEditor();
    ASSERT_NE(scene, nullptr);

    // All four, in the game's order first; both that need a new id are logged by id and flagged.
    ASSERT_EQ(scene->maps.size(), 4u);
    EXPECT_EQ(scene->maps[0]->mapName, "one");
    EXPECT_EQ(scene->maps[1]->mapName, "two");
    EXPECT_EQ(scene->maps[2]->mapName, "five");
    EXPECT_EQ(scene->maps[3]->mapName, "second two");
    EXPECT_TRUE(log.contains("map 5 kept: id 5 is outside 1 to 4"));
    EXPECT_TRUE(log.contains("map 2 kept: id 2 is used by an earlier map"));
    EXPECT_EQ(scene->content.idProblem(scene->maps[0]), "");
    EXPECT_EQ(scene->content.idProblem(scene->maps[3]), "id 2 is used by an earlier map");
    std::vector<std::string> notes;
    for (Button* button : scene->mapListView->mapButtons) {
        for (Label* label : all<Label>(button)) {
            if (label != button->getTitleLabel()) notes.push_back(label->getString());
        }
    }
    EXPECT_EQ(notes, (std::vector<std::string>{"renumber: id 5 is outside 1 to 4", "renumber: id 2 is used by an earlier map"}));
    EXPECT_EQ(cache()["objects"], written) << "opening the editor rewrites nothing";

    // Saving another map keeps them in the cache.
    DetailedMapView* page = openMap(1);
    tapButton(page, "SAVE");
    settle();
    ASSERT_EQ(cache()["objects"].size(), 4u);
    EXPECT_EQ(cachedMap(5)["mapName"], "five");

    // The second map 2 renumbered to 3 through its page: its levels follow it.
    page = nullptr;
    for (Button* button : scene->mapListView->mapButtons) {
        if (button->getTitleText() == "id: 2 name: second two") tap(button);
    }
    settle();
    page = first<DetailedMapView>(scene);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->problemLabel->getString(), "Renumber this map: id 2 is used by an earlier map");
    tap(page->idButton);
    settle();
    MapView* dialog = first<MapView>(page);
    ASSERT_NE(dialog, nullptr);
    type(dialog->textFields[0], "1");
    tapButton(dialog, "Save");
    EXPECT_EQ(dialog->messageLabel->getString(), "map id 1 is taken");
    type(dialog->textFields[0], "3");
    tapButton(dialog, "Save");
    settle();
    EXPECT_EQ(page->problemLabel->getString(), "");
    tapButton(page, "SAVE");
    settle();
    const json renumbered = cachedMap(3);
    ASSERT_FALSE(renumbered.is_null());
    EXPECT_EQ(renumbered["mapName"], "second two");
    EXPECT_EQ(renumbered["levelList"][0]["mapId"], 3);
    EXPECT_EQ(cachedMap(2)["mapName"], "two");
}

TEST_F(MendedFaults, AMapThatCannotBeReadIsKeptAsItWasAndALevelTheRulesRefuseStaysEditable) {
    json broken = mapJson(3, "broken", {levelJson(3, 1, 1, false)});
    broken["levelList"][0]["missionList"][0]["missionCount"] = "ten";
    json refused = mapJson(2, "refused", {levelJson(2, 1, 0, false)});
    writeCache({mapJson(1, "fine", {levelJson(1, 1, 1, false)}), refused, broken});
    MapListScene* scene = openEditor();
    ASSERT_EQ(scene->content.entries().size(), 3u);
    ASSERT_EQ(scene->maps.size(), 2u) << "the unreadable map cannot be opened";
    Button* unreadable = scene->mapListView->mapButtons.back();
    EXPECT_EQ(unreadable->getTitleText(), "map #3: cannot be read");
    tap(unreadable);
    EXPECT_NE(scene->noteLabel->getString().find("missionCount"), std::string::npos) << scene->noteLabel->getString();

    // The refused level is listed with the loader's reason, and its map cannot be saved until
    // it is mended.
    DetailedMapView* page = openMap(2);
    ASSERT_NE(page, nullptr);
    const Button* row = buttonTitled(page->scrollView, "id: 1 name: menu test");
    ASSERT_NE(row, nullptr);
    bool shown = false;
    for (Label* label : all<Label>(const_cast<Button*>(row))) shown = shown || label->getString() == "cannot be played: no mission";
    EXPECT_TRUE(shown);
    tapButton(page, "SAVE");
    EXPECT_EQ(page->messageLabel->getString(), "Not saved: level 1: no mission");
    EXPECT_TRUE(cachedMap(2) == refused) << "nothing was written";

    // Any other save writes the unreadable map back exactly as it was.
    tapButton(page, "DELETE");
    settle();
    EXPECT_EQ(cachedMap(3), broken);
    EXPECT_EQ(cache()["objects"].size(), 2u);
}

TEST_F(MendedFaults, NumbersThatDoNotParseAreRefusedNamingTheFieldNotReadAsZero) {
    MapListScene* scene = openEditor();
    const size_t before = scene->maps.size();
    tap(scene->addButton);
    settle();
    MapView* dialog = first<MapView>(scene);
    ASSERT_NE(dialog, nullptr);
    const struct {
        const char* id;
        const char* stars;
        const char* message;
    } cases[] = {
        {"x", "0", "map Id is not a whole number"},
        {"", "0", "map Id is empty"},
        {"0", "0", "map Id must be at least 1"},
        {"7", "12a", "requiredStars is not a whole number"},
        {"7", "-3", "requiredStars must be at least 0"},
        {"7", "99999999999", "requiredStars is too large"},
    };
    for (const auto& c : cases) {
        type(dialog->textFields[0], c.id);
        type(dialog->textFields[2], c.stars);
        tapButton(dialog, "Save");
        EXPECT_EQ(dialog->messageLabel->getString(), c.message) << c.id << " / " << c.stars;
        EXPECT_EQ(scene->maps.size(), before);
    }
    EXPECT_TRUE(cache().is_null()) << "nothing was written";
    type(dialog->textFields[0], " 9 ");
    type(dialog->textFields[2], "4");
    tapButton(dialog, "Save");
    settle();
    ASSERT_EQ(scene->maps.size(), before + 1);
    EXPECT_EQ(scene->maps.back()->mapId, 9);

    // A star threshold typed wrong: SAVE names the field and leaves the map as it was.
    DetailedMapView* page = openMap(9);
    ASSERT_NE(page, nullptr);
    tap(page->addLevelButton);
    settle();
    LevelDesignView* designer = first<LevelDesignView>(page);
    type(designer->textFields[1], "two hundred");
    tapButton(designer, "SAVE");
    EXPECT_EQ(designer->messageLabel->getString(), "The level cannot be used: star 2 is not a whole number");
    EXPECT_EQ(designer->botCheck, nullptr) << "nothing to check";
    EXPECT_TRUE(page->map->levelList.empty());
}

// Levels the content loader refuses, each with the loader's reason; the designer refuses them
// with the same words, and MapCatalogue (what the game reads content with) drops the same JSON.
TEST_F(MendedFaults, ALevelTheGameCannotPlayIsRefusedWithTheLoadersReason) {
    json good = levelJson(2, 4, 1, false);
    const auto with = [&good](const std::function<void(json&)>& change) {
        json level = good;
        change(level);
        return level;
    };
    const struct {
        const char* name;
        json level;
        const char* reason;
    } cases[] = {
        {"no mission", with([](json& l) { l["missionList"] = json::array(); }), "no mission"},
        {"four missions", levelJson(2, 4, 4, false), "more than three missions"},
        {"a limit of 0", with([](json& l) { l["gameTypeCount"] = 0; }), "the limit is 0"},
        {"a table that misses rolls",
         with([](json& l) { l["dynamicObjectList"][1]["probability"] = 30; }),
         "the probabilities add up to 80, less than 100"},
        {"a count of 0", with([](json& l) { l["missionList"][0]["missionCount"] = 0; }),
         "missionList[0].missionCount is not above 0"},
        {"a figure as a food", with([](json& l) { l["missionList"][0]["missionObject"] = "STICK"; }),
         "missionList[0].missionObject is not a food"},
    };
    MapListScene* scene = openEditor();
    DetailedMapView* page = openMap(2);
    ASSERT_NE(page, nullptr);
    const size_t levels = page->map->levelList.size();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameLevel record(c.level);
        std::string fault;
        EXPECT_EQ(LevelForm::of(record, 2).build(fault), nullptr);
        EXPECT_EQ(fault, c.reason);
        EXPECT_TRUE(MapCatalogue::fromJsonArray(json::array({mapJson(2, "m", {c.level})}), "test").getMaps()[0]->levelList.empty())
            << "the game's loader refuses it too";

        LevelDesignView* designer = page->updateLevel(&record);
        settle();
        tapButton(designer, "SAVE");
        EXPECT_EQ(designer->messageLabel->getString(), std::string("The level cannot be used: ") + c.reason);
        EXPECT_EQ(page->map->levelList.size(), levels) << "nothing went into the map";
        tapButton(designer, "PLAY");
        runtime.step(0.5);
        EXPECT_EQ(Director::getInstance()->getRunningScene(), scene->getScene()) << "nor into a test play";
        tapButton(designer, "DISCARD");
        settle();
    }
    std::string fault;
    EXPECT_NE(LevelForm::of(GameLevel(good), 2).build(fault), nullptr) << fault;
}

}  // namespace
}  // namespace editortest
