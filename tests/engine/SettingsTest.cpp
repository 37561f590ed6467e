#include <gtest/gtest.h>
#include <stdlib.h>

#include "engine/Settings.h"

namespace {
using engine::Settings;

// The environment overrides a setting only under the prefix the program names; an engine that
// named none of its own reads no environment at all.
TEST(SettingsTest, TheEnvironmentOverridesOnlyUnderTheProgramsPrefix) {
    Settings& settings = Settings::getInstance();
    settings.load();
    settings.set("endpoint.url-2", "from the file");
    setenv("ENGINETEST_ENDPOINT_URL_2", "from the environment", 1);

    EXPECT_EQ(settings.getString("endpoint.url-2"), "from the file");
    settings.setEnvironmentPrefix("ENGINETEST_");
    EXPECT_EQ(settings.getString("endpoint.url-2"), "from the environment");
    EXPECT_EQ(settings.getString("missing", "default"), "default");

    unsetenv("ENGINETEST_ENDPOINT_URL_2");
    settings.setEnvironmentPrefix("");
    settings.load();  // forgets the value set here
}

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
