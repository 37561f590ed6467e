/*
 * Checks how a roll picks an entry from a table of weighted objects. Table asks pickForRoll for
 * the rolls 0 to 100 and joins the first letters of the chosen names, so a whole table compares as
 * one text. An entry wins when the roll is at most the sum of the probabilities up to and
 * including its own.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/GameLevelDynamic.h"

namespace {

// A table built from (name, probability) pairs, owning its entries.
class Table {
public:
    Table(std::initializer_list<std::pair<const char*, int>> entries) {
        for (const auto& [name, probability] : entries) {
            owned_.push_back(std::make_shared<GameLevelDynamic>("DEFAULT", name, probability));
            entries_.push_back(owned_.back().get());
        }
    }
    const std::vector<GameLevelDynamic*>& entries() const { return entries_; }

    // The object name picked for every roll 0..100, as a string of first letters.
    std::string picks() const {
        // The pick is dereferenced, so the table must have an entry, and its names need different
        // first letters.
        std::string letters;
        for (int roll = 0; roll <= 100; ++roll) letters += GameLevelDynamic::pickForRoll(entries_, roll)->objectName[0];
        return letters;
    }

private:
    std::vector<std::shared_ptr<GameLevelDynamic>> owned_;  // shared, so cases can be copied
    std::vector<GameLevelDynamic*> entries_;
};

std::string run(char letter, int count) { return std::string(static_cast<size_t>(count), letter); }

struct PickCase {
    std::string name;
    Table table;
    std::string picks;
};

TEST(DynamicTableTest, PicksByWalkingTheEntriesAndTheLastCoversAShortTable) {
    // There are 101 rolls: with 50 and 50, rolls 0 to 50 give 51 A and 51 to 100 give 50 C. A
    // leading zero entry still wins roll 0.
    const std::vector<PickCase> cases = {
        {"HalfAndHalf", {{"APPLE", 50}, {"CORN", 50}}, run('A', 51) + run('C', 50)},
        {"Single", {{"TOMATO", 100}}, run('T', 101)},
        {"Short", {{"APPLE", 30}, {"CORN", 20}}, run('A', 31) + run('C', 70)},
        {"Over", {{"APPLE", 80}, {"CORN", 80}}, run('A', 81) + run('C', 20)},
        {"ZeroFirst", {{"APPLE", 0}, {"CORN", 100}}, run('A', 1) + run('C', 100)},
        {"ZeroLast", {{"APPLE", 100}, {"CORN", 0}}, run('A', 101)},
    };
    for (const auto& testCase : cases) EXPECT_EQ(testCase.table.picks(), testCase.picks) << testCase.name;
}

TEST(DynamicTableTest, AnEmptyTableGivesNoEntry) {
    EXPECT_EQ(GameLevelDynamic::pickForRoll({}, 0), nullptr);
    EXPECT_EQ(GameLevelDynamic::pickForRoll({}, 100), nullptr);
}

}  // namespace
