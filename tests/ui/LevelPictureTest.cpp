/*
 * Checks which frame name levelPictureFrame picks for a level: the level's own map picture where
 * it has one, else the picture of its first mission's object, else the 1_1 map when the mission
 * list is empty, as for 7_2.
 */
#include <gtest/gtest.h>

#include "support/game/GameFixture.h"
#include "ui/LevelPicture.h"

namespace {

class LevelPictureTest : public GameFixture {};

TEST_F(LevelPictureTest, LevelsWithoutArtShowTheirFirstMissionsObject) {
    const char* tomatoes = R"([{"missionCount":5,"missionObject":"TOMATO","missionType":"COLLECT_OBJECT"}])";
    const struct {
        int mapId, levelId;
        const char* missions;
        const char* frame;
    } cases[] = {
        {2, 3, tomatoes, "2_3_map.png"},
        {5, 1, tomatoes, "tomato.png"},
        {7, 2, "[]", "1_1_map.png"},
    };
    for (const auto& c : cases) {
        const auto shown = makeLevel("MOVE", 10, c.missions, c.mapId, c.levelId);
        EXPECT_EQ(levelPictureFrame(*shown), c.frame) << c.mapId << "_" << c.levelId;
    }
}

}  // namespace
