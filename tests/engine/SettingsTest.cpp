#include <gtest/gtest.h>

#include "engine/Settings.h"

namespace {

TEST(SettingsTest, ANumberSettingThatIsNotAnIntGivesTheDefault) {
    engine::Settings& settings = engine::Settings::getInstance();
    const struct {
        const char* text;
        int value;
    } cases[] = {{"42", 42}, {"-7", -7}, {"2147483647", 2147483647}, {"2147483648", 5},
                 {"-99999999999", 5}, {"12abc", 5}, {"", 5}};
    for (const auto& c : cases) {
        settings.set("test_number", c.text);
        EXPECT_EQ(settings.getInt("test_number", 5), c.value) << c.text;
    }
    settings.load();
}

}  // namespace
