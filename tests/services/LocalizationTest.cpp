// The language table: which file a device language loads, how damaged files and missing keys
// degrade, and the printf-free formatting of texts with an argument.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ServicesTestSupport.h"
#include "engine/Device.h"
#include "services/Localization.h"
#include "support/RegressionInputs.h"

namespace {

using servicestest::LogCapture;
using servicestest::ScopedAssetRoot;

// Longer than the 99 bytes that formatted texts are cut to, so a cut would show when this text is
// fetched without an argument.
const std::string kWhole(120, 'w');
// "LONG" is nothing but the placeholder, so its formatted result is exactly the argument, and
// "NUMBER" is a key whose value is no text.
const std::string kEnglish = R"({"HELLO": "Hello", "LONG": "%s", "NUMBER": 5, "WHOLE": ")" + kWhole + R"("})";
const std::string kTurkish = R"({"HELLO": "Merhaba"})";

// Each test starts from no instance, with its own language files, and leaves English behind.
class LocalizationTest : public ::testing::Test {
protected:
    // The scratch folder takes the running test's name. For a parameterized test that name holds a
    // slash, as in "OnlyTurkishLoadsTheTurkishFile/0", which gives each case its own nested
    // folder.
    LocalizationTest() : assets_(::testing::UnitTest::GetInstance()->current_test_info()->name()) {}

    void SetUp() override { Localization::resetInstance(); }
    // The device language and the instance outlive a test, so both are put back here; otherwise
    // the next test could start with this one's scratch table.
    void TearDown() override {
        engine::Device::setCurrentLanguage(engine::LanguageType::ENGLISH);
        Localization::resetInstance();
    }

    void writeBoth() const {
        assets_.write("localization/en.json", kEnglish);
        assets_.write("localization/tr.json", kTurkish);
    }

    // The language must be set before getInstance(), which reads the file, and the reset must come
    // between them, because an existing instance keeps its table whatever the device language
    // becomes.
    Localization* load(engine::LanguageType language) const {
        engine::Device::setCurrentLanguage(language);
        Localization::resetInstance();
        return Localization::getInstance();
    }

    ScopedAssetRoot assets_;
};

struct LanguageCase {
    engine::LanguageType language;
    const char* file;
    const char* hello;
};

// The fixture already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class LanguageSelectionTest : public LocalizationTest, public ::testing::WithParamInterface<LanguageCase> {};

// Both files are on disk, so a wrong choice shows up as the other greeting and not as a missing
// key.
TEST_P(LanguageSelectionTest, OnlyTurkishLoadsTheTurkishFile) {
    writeBoth();
    Localization* texts = load(GetParam().language);
    EXPECT_EQ(Localization::languageFileName(), GetParam().file);
    EXPECT_EQ(texts->localize("HELLO"), GetParam().hello);
}

INSTANTIATE_TEST_SUITE_P(Devices, LanguageSelectionTest,
                         ::testing::Values(LanguageCase{engine::LanguageType::TURKISH, "localization/tr.json", "Merhaba"},
                                           LanguageCase{engine::LanguageType::ENGLISH, "localization/en.json", "Hello"},
                                           LanguageCase{engine::LanguageType::GERMAN, "localization/en.json", "Hello"},
                                           LanguageCase{engine::LanguageType::ARABIC, "localization/en.json", "Hello"},
                                           LanguageCase{engine::LanguageType::OTHER, "localization/en.json", "Hello"}));

TEST_F(LocalizationTest, LoadsOnceUntilReset) {
    writeBoth();
    Localization* english = load(engine::LanguageType::ENGLISH);
    engine::Device::setCurrentLanguage(engine::LanguageType::TURKISH);
    // The same pointer and the English greeting together show that a language change alone reloads
    // nothing.
    EXPECT_EQ(Localization::getInstance(), english);
    EXPECT_EQ(Localization::getInstance()->localize("HELLO"), "Hello");
}

TEST_F(LocalizationTest, BytesAfterTheClosingBraceAreIgnored) {
    // The third tail holds a zero byte, so its length is given; built from the plain literal it
    // would end before its first byte. The 12 covers the eleven written bytes and the literal's
    // closing zero.
    const std::vector<std::string> tails = {"\n", "\r\n\t  \n", std::string("\0\x1a\xff garbage", 12), "trailing words"};
    for (const auto& tail : tails) {
        assets_.write("localization/en.json", kEnglish + tail);
        // A new recorder for each tail, made before the load, so that a warning logged during
        // loading is caught and charged to the right tail.
        LogCapture log;
        EXPECT_EQ(load(engine::LanguageType::ENGLISH)->localize("HELLO"), "Hello") << tail;
        EXPECT_TRUE(log.lines().empty()) << tail;
    }
}

TEST_F(LocalizationTest, MissingKeyShowsTheKeyAndIsLoggedOnce) {
    writeBoth();
    Localization* texts = load(engine::LanguageType::ENGLISH);
    LogCapture log;
    EXPECT_EQ(texts->localize("NOT_THERE"), "NOT_THERE");
    EXPECT_EQ(texts->localize("NOT_THERE"), "NOT_THERE");
    // The argument is dropped for a missing key, and this third lookup still adds no log line: the
    // once-only rule spans both forms of localize().
    EXPECT_EQ(texts->localize("NOT_THERE", "12"), "NOT_THERE");
    EXPECT_EQ(texts->localize("NUMBER"), "NUMBER");  // present, but not a text
    EXPECT_EQ(texts->localize("HELLO"), "Hello");
    EXPECT_EQ(log.count("\"NOT_THERE\""), 1u);
    EXPECT_EQ(log.count("\"NUMBER\""), 1u);
    // Two lines in all, one for each failing key, which also shows that the successful lookup of
    // "HELLO" logs nothing.
    EXPECT_EQ(log.lines().size(), 2u);
}

struct BrokenFileCase {
    const char* name;
    // When false, no file is written and bytes is ignored; the asset root is then an empty folder.
    bool present;
    std::string bytes;
};

class BrokenFileTest : public LocalizationTest, public ::testing::WithParamInterface<BrokenFileCase> {};

TEST_P(BrokenFileTest, EveryKeyShowsItselfAndTheFileIsNamedInTheLog) {
    if (GetParam().present) assets_.write("localization/en.json", GetParam().bytes);
    // The recorder must exist before load(), since the file is named in the log while it is being
    // read, not at the first lookup.
    LogCapture log;
    Localization* texts = load(engine::LanguageType::ENGLISH);
    EXPECT_EQ(log.count("[localization/en.json]"), 1u);
    EXPECT_EQ(texts->localize("HELLO"), "HELLO");
    EXPECT_EQ(texts->localize("LONG", "x"), "LONG");
}

// The names become part of the test names, so they must be unique and without spaces or
// punctuation. Several cases do contain a closing brace, so finding one is not enough to accept a
// file. In "InvalidUtf8" the byte C3 opens a two-byte character, but 28 cannot continue it.
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenFileTest,
    ::testing::Values(BrokenFileCase{"Missing", false, ""}, BrokenFileCase{"Empty", true, ""},
                      BrokenFileCase{"NoClosingBrace", true, R"({"HELLO": "Hello")"},
                      BrokenFileCase{"NotJson", true, "HELLO = Hello }"},
                      BrokenFileCase{"ArrayNotObject", true, R"([{"HELLO": "Hello"}])"},
                      BrokenFileCase{"InvalidUtf8", true, "{\"HELLO\": \"Hel\xc3\x28lo\"}"},
                      BrokenFileCase{"CutInTheMiddle", true, R"({"HELLO": "Hello", "A": {"B": })"}),
    [](const ::testing::TestParamInfo<BrokenFileCase>& info) { return info.param.name; });

TEST_F(LocalizationTest, AFileNestedTooDeepIsRefusedBeforeItIsParsed) {
    assets_.write("localization/en.json", regressionInput("language_file", "deep-nesting.json"));
    LogCapture log;
    Localization* texts = load(engine::LanguageType::ENGLISH);
    // The whole message is matched, so changing the limit of 64 or the wording means changing this
    // test. The refused file leaves no table, and the key below shows itself.
    EXPECT_EQ(log.count("JSON: [localization/en.json] nests deeper than 64 levels; refused"), 1u);
    EXPECT_EQ(texts->localize("Level_desc"), "Level_desc");
}

struct FormatCase {
    const char* text;
    const char* arg;
    const char* expected;
};

// formatText() is static and needs no instance, language file or asset root, so this suite does
// without the fixture above.
class FormatTextTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatTextTest, OnlyTheFirstPercentSTakesTheArgument) {
    EXPECT_EQ(Localization::formatText(GetParam().text, GetParam().arg), GetParam().expected);
}

// In "100%% fresh %s" the pair shrinks to one sign and "%s" becomes "corn". "%5s" and "%.1s" are
// not the exact pair "%s", so the argument goes to the later plain one. Once it is used, a second
// "%s" stays, and a "%%" inside the argument keeps both signs.
INSTANTIATE_TEST_SUITE_P(
    Texts, FormatTextTest,
    ::testing::Values(FormatCase{"Collect %s!", "12 tomatoes", "Collect 12 tomatoes!"},
                      FormatCase{"%s", "only", "only"},
                      FormatCase{"no placeholder", "x", "no placeholder"},
                      FormatCase{"100%% fresh %s", "corn", "100% fresh corn"},
                      // Sequences printf would act on are shown as they stand.
                      FormatCase{"%n%d %s %x", "a", "%n%d a %x"},
                      FormatCase{"%5s|%-s|%.1s %s", "a", "%5s|%-s|%.1s a"},
                      FormatCase{"%s and %s", "one", "one and %s"},
                      FormatCase{"ends in %", "x", "ends in %"},
                      // The argument is never read as a format.
                      FormatCase{"Hi %s!", "%s%n%%", "Hi %s%n%%!"},
                      FormatCase{"%s", "", ""}));

struct CapCase {
    const char* character;
    // The largest multiple of the character's length that fits in 99: two bytes give 49 * 2 = 98,
    // three give 33 * 3 = 99, four give 24 * 4 = 96.
    size_t expectedBytes;
};

class FormatCapTest : public ::testing::TestWithParam<CapCase> {};

TEST_P(FormatCapTest, LongResultsAreCutAtACharacterBoundaryWithin99Bytes) {
    // Filled with whole characters up to at least 150 bytes (152 for the four-byte one), so each
    // case goes past the cap.
    std::string arg;
    while (arg.size() < 150) arg += GetParam().character;
    const std::string result = Localization::formatText("%s", arg);
    EXPECT_EQ(result.size(), GetParam().expectedBytes);
    // The size alone would not show that the kept bytes are the argument's own beginning,
    // unchanged.
    EXPECT_EQ(result, arg.substr(0, GetParam().expectedBytes));
}

INSTANTIATE_TEST_SUITE_P(Characters, FormatCapTest,
                         ::testing::Values(CapCase{"a", 99},               // 1 byte
                                           CapCase{"\xc5\x9f", 98},        // ş, 2 bytes
                                           CapCase{"\xe2\x82\xac", 99},    // €, 3 bytes, ends on 99
                                           CapCase{"\xf0\x9f\x8d\x85", 96}  // 🍅, 4 bytes
                                           ));

TEST_F(LocalizationTest, LocalizeWithArgumentFormatsAndCaps) {
    writeBoth();
    Localization* texts = load(engine::LanguageType::ENGLISH);
    EXPECT_EQ(texts->localize("LONG", "%d items"), "%d items");
    // 120 bytes go in and 99 come out, so localize() with an argument applies the same cap as
    // formatText().
    EXPECT_EQ(texts->localize("LONG", std::string(120, 'x')), std::string(99, 'x'));
    // Without an argument a text is returned whole, however long, and unformatted.
    EXPECT_EQ(texts->localize("WHOLE"), kWhole);
    EXPECT_EQ(texts->localize("LONG"), "%s");
}

}  // namespace
