// Checks the generated asset tree the way the game finds it: through the search paths of one art
// tier ("res/<tier>/" first, then "res/"). Every atlas must parse, its frames must lie inside its
// page, and every picture the game names by rule (foods, figures, level pictures, chef layers,
// end-game stars) must resolve in some atlas of every tier.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/convertenum.h"
#include "engine/FileUtils.h"

namespace {

// These paths serve as file names, as keys of `atlases` and as keys in frames.json, so all three
// must spell them alike.
const std::vector<std::string> kSheets = {"sheets/mapScene.plist", "sheets/foods.plist",
                                          "sheets/foods2.plist", "sheets/veggies.plist",
                                          "sheets/ingameComponents.plist"};

// `folder` ends in a slash because it is used as a search path. `scale` is pixels per design
// point: 540 points are 810 pixels at 1.5.
struct Tier {
    std::string folder;
    float scale;
};
// Found by GoogleTest through its name and namespace, so failures show the folder instead of raw
// bytes.
void PrintTo(const Tier& tier, std::ostream* os) { *os << tier.folder; }

// w and h are the upright size even when the frame is stored rotated. The zero defaults make an
// unreadable rectangle fail the size check later.
struct Frame {
    int x = 0, y = 0, w = 0, h = 0;
    bool rotated = false;
};

struct Atlas {
    std::map<std::string, Frame> frames;
    int format = 0;
    int width = 0, height = 0;
    std::string texture;
};

// The text of the first <tag>...</tag> after the entry <key>key</key> at or after `from`; empty
// when there is none.
std::string valueOf(const std::string& text, const std::string& key, const std::string& tag,
                    size_t from = 0) {
    // For key "size" and tag "string", "<key>size</key><string>{1024,512}</string>" gives
    // "{1024,512}". The 2 counts the angle brackets around the tag. The search does not stop at
    // the key's own value, so the tag asked for must be the one that value uses; otherwise a later
    // element would be returned.
    const size_t k = text.find("<key>" + key + "</key>", from);
    if (k == std::string::npos) return "";
    const size_t a = text.find("<" + tag + ">", k);
    const size_t b = a == std::string::npos ? a : text.find("</" + tag + ">", a);
    if (b == std::string::npos) return "";
    return text.substr(a + tag.size() + 2, b - a - tag.size() - 2);
}

// All numbers of "{{x,y},{w,h}}" or "{w,h}", in order.
std::vector<int> numbers(const std::string& text) {
    std::vector<int> out;
    int value = 0;
    bool in = false;
    // The added space ends a number that stands last in the text. Other characters merely
    // separate, so "{{2,3},{10,20}}" gives 2, 3, 10, 20. Signs and decimal points are not
    // understood: input must be whole and non-negative.
    for (char ch : text + " ") {
        if (ch >= '0' && ch <= '9') {
            value = value * 10 + (ch - '0');
            in = true;
        } else if (in) {
            out.push_back(value);
            value = 0;
            in = false;
        }
    }
    return out;
}

// A small reader for the atlas property list (format 2) the pipeline writes: enough to check it,
// not the engine's parser. Each frame is a <key>name</key> followed by its own <dict>.
Atlas parseAtlas(const std::string& text) {
    Atlas atlas;
    const size_t frames = text.find("<key>frames</key>");
    const size_t metadata = text.find("<key>metadata</key>");
    if (frames == std::string::npos || metadata == std::string::npos) return atlas;
    // Steps over the 6 characters of "<dict>" into the dictionary that holds the frames.
    size_t pos = text.find("<dict>", frames) + 6;
    // Relies on metadata following frames. After the last frame the next key found is the metadata
    // key itself, so k equals `metadata` and the loop ends.
    for (size_t k = text.find("<key>", pos); k < metadata; k = text.find("<key>", pos)) {
        const size_t nameEnd = text.find("</key>", k);
        const std::string name = text.substr(k + 5, nameEnd - k - 5);
        // The first closing tag ends the frame, which holds as long as a frame's dictionary
        // contains no other dictionary.
        const size_t bodyEnd = text.find("</dict>", nameEnd);
        const std::string body = text.substr(nameEnd, bodyEnd - nameEnd);
        const std::vector<int> rect = numbers(valueOf(body, "frame", "string"));
        Frame frame;
        if (rect.size() == 4) frame = {rect[0], rect[1], rect[2], rect[3], false};
        const size_t rotatedKey = body.find("<key>rotated</key>");
        // 18 is the length of "<key>rotated</key>", so the search finds the tag right after it.
        // Anything but "<true/>", or no such key, means not rotated.
        frame.rotated = rotatedKey != std::string::npos &&
                        body.compare(body.find('<', rotatedKey + 18), 7, "<true/>") == 0;
        atlas.frames[name] = frame;
        pos = bodyEnd + 7;
    }
    // These lookups start at the metadata key so that an entry of the same name inside a frame
    // cannot be taken. A missing format gives 0, which fails the format check.
    atlas.format = std::atoi(valueOf(text, "format", "integer", metadata).c_str());
    const std::vector<int> size = numbers(valueOf(text, "size", "string", metadata));
    if (size.size() == 2) {
        atlas.width = size[0];
        atlas.height = size[1];
    }
    atlas.texture = valueOf(text, "textureFileName", "string", metadata);
    return atlas;
}

// Width and height from a PNG's IHDR chunk; zeros when the bytes are not a PNG.
std::pair<int, int> pngSize(const std::string& bytes) {
    const std::string signature = "\x89PNG\r\n\x1a\n";
    // 24 bytes cover the 8-byte signature, the chunk's 4-byte length and 4-byte type, then width
    // at 16 and height at 20.
    if (bytes.size() < 24 || bytes.compare(0, 8, signature) != 0) return {0, 0};
    auto be32 = [&](size_t at) {
        uint32_t v = 0;
        // PNG integers are big-endian: bytes 0, 0, 4, 0 give 1024. The cast keeps bytes above 127
        // from being sign-extended where char is signed.
        for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
        return static_cast<int>(v);
    };
    return {be32(16), be32(20)};
}

// "sheets/foods.plist" becomes "sheets/foods.png". The name must end in ".plist", since the length
// is cut off without a check.
std::string sheetPage(const std::string& plist) {
    return plist.substr(0, plist.size() - std::string(".plist").size()) + ".png";
}

// 4 maps of 15 levels give 60 names, from "1_1_map.png" to "4_15_map.png".
std::vector<std::string> levelPictures() {
    std::vector<std::string> names;
    for (int map = 1; map <= 4; ++map)
        for (int level = 1; level <= 15; ++level)
            names.push_back(std::to_string(map) + "_" + std::to_string(level) + "_map.png");
    return names;
}

class TierAssets : public ::testing::TestWithParam<Tier> {
protected:
    void SetUp() override {
        auto& files = engine::FileUtils::getInstance();
        // Saved before anything can fail, because GoogleTest runs TearDown even when an ASSERT in
        // SetUp stops it.
        savedPaths = files.getSearchPaths();
        files.setSearchPaths({GetParam().folder, "res/"});
        for (const auto& sheet : kSheets) {
            const auto text = files.getStringFromFile(sheet);
            ASSERT_TRUE(text) << "missing atlas " << sheet << " in " << GetParam().folder;
            atlases[sheet] = parseAtlas(*text);
        }
    }
    void TearDown() override { engine::FileUtils::getInstance().setSearchPaths(savedPaths); }

    // The sheet holding a frame, or "" when none does.
    std::string sheetOf(const std::string& frame) const {
        for (const auto& [sheet, atlas] : atlases)
            if (atlas.frames.count(frame)) return sheet;
        return "";
    }

    std::vector<std::string> savedPaths;
    std::map<std::string, Atlas> atlases;
};

TEST_P(TierAssets, AtlasesComeFromTheTierFolderAndMatchTheirPages) {
    auto& files = engine::FileUtils::getInstance();
    for (const auto& sheet : kSheets) {
        SCOPED_TRACE(sheet);
        // The shared folder is also searched, so an atlas lying there would load unnoticed if the
        // tier lacked its own.
        EXPECT_NE(files.fullPathForFilename(sheet).find(GetParam().folder), std::string::npos);
        const Atlas& atlas = atlases[sheet];
        EXPECT_EQ(atlas.format, 2);
        EXPECT_EQ("sheets/" + atlas.texture, sheetPage(sheet));
        EXPECT_FALSE(atlas.frames.empty());
        const auto page = files.getStringFromFile(sheetPage(sheet));
        ASSERT_TRUE(page);
        const auto [w, h] = pngSize(*page);
        // The atlas states its page size separately from the picture, and frame positions are
        // meaningful only if both agree.
        EXPECT_EQ(w, atlas.width);
        EXPECT_EQ(h, atlas.height);
        EXPECT_LE(w, 2048);
        EXPECT_LE(h, 2048);
        for (const auto& [name, f] : atlas.frames) {
            // A 30 by 80 frame stored rotated covers 80 by 30 on the page, so the bounds use the
            // swapped sizes.
            const int pw = f.rotated ? f.h : f.w;  // a rotated frame lies turned on the page
            const int ph = f.rotated ? f.w : f.h;
            EXPECT_TRUE(f.w > 0 && f.h > 0 && f.x + pw <= w && f.y + ph <= h) << name;
        }
    }
}

TEST_P(TierAssets, NoFrameNameIsInTwoSheets) {
    // emplace() refuses a name already present and keeps the first sheet, so the message can name
    // both. Unique names also make the answer of sheetOf() independent of the order of sheets.
    std::map<std::string, std::string> seen;
    for (const auto& [sheet, atlas] : atlases)
        for (const auto& [name, frame] : atlas.frames)
            EXPECT_TRUE(seen.emplace(name, sheet).second)
                << name << " in both " << seen[name] << " and " << sheet;
}

TEST_P(TierAssets, EveryFoodAndFigureImageResolves) {
    for (const auto& name : convertenum::gameMissionObjectVector())
        EXPECT_NE(sheetOf(convertenum::missionObjectImageName(name)), "") << name;
}

TEST_P(TierAssets, FoodsAreDrawnAtTheTileSizeOfTheTier) {
    // The tile draws its food at 0.8 of the frame's own size, so the frame must be 80 points.
    const int expected = static_cast<int>(80 * GetParam().scale + 0.5f);
    for (const auto& name : convertenum::gameDynamicObjectTypeVector()) {
        const std::string image = convertenum::dynamicObjectImageName(name);
        const std::string sheet = sheetOf(image);
        ASSERT_NE(sheet, "") << image;
        const Frame& f = atlases[sheet].frames.at(image);
        EXPECT_EQ(f.w, expected) << image;
        EXPECT_EQ(f.h, expected) << image;
    }
}

TEST_P(TierAssets, FramesNamedByRuleResolve) {
    std::vector<std::string> names = levelPictures();
    // These lack the "_map" ending of the level pictures, so "1_3.png" and "1_3_map.png" are
    // different frames.
    for (int n = 1; n <= 5; ++n) names.push_back("1_" + std::to_string(n) + ".png");
    for (int n = 1; n <= 6; ++n) names.push_back("2_" + std::to_string(n) + ".png");
    for (int n = 1; n <= 3; ++n) names.push_back("star_" + std::to_string(n) + ".png");
    for (const auto& name : names) EXPECT_NE(sheetOf(name), "") << name;
}

// Makes sure the width and height swap in the page check is really exercised by the generated
// atlases.
TEST_P(TierAssets, SomeTallFramesAreStoredRotated) {
    int rotated = 0;
    for (const auto& [sheet, atlas] : atlases)
        for (const auto& [name, frame] : atlas.frames) rotated += frame.rotated ? 1 : 0;
    EXPECT_GT(rotated, 0);
}

TEST_P(TierAssets, FullScreenPicturesAreThePngsOfTheTier) {
    auto& files = engine::FileUtils::getInstance();
    // The kitchen is taller than the design: phones up to 20:9 see more of it, not a zoom.
    const std::pair<const char*, int> pictures[] = {{"gameBg.png", 1200}, {"mapBg.png", 960}, {"launch_screen.png", 960}};
    // At scale 1.5 the kitchen must be 810 by 1800 and the other two 810 by 1440.
    for (const auto& [name, height] : pictures) {
        const auto bytes = files.getStringFromFile(name);
        ASSERT_TRUE(bytes) << name;
        const auto [w, h] = pngSize(*bytes);
        EXPECT_EQ(w, static_cast<int>(540 * GetParam().scale + 0.5f)) << name;
        EXPECT_EQ(h, static_cast<int>(static_cast<float>(height) * GetParam().scale + 0.5f)) << name;
    }
}

TEST_P(TierAssets, FontsAndSoundsResolveThroughTheSharedFolder) {
    auto& files = engine::FileUtils::getInstance();
    for (const std::string font : {"fonts/segoeuib.ttf", "fonts/Timeless.ttf"}) {
        const auto bytes = files.getStringFromFile(font);
        ASSERT_TRUE(bytes) << font;
        // The length 4 is passed because the literal starts with a zero byte and would otherwise
        // make an empty string, which compares differently.
        EXPECT_EQ(bytes->compare(0, 4, std::string("\0\1\0\0", 4)), 0) << font << " is not TrueType";
    }
    for (const std::string sound :
         {"tile", "failMove", "move", "button_click", "clock_last", "win", "lose", "music_map", "music_level"}) {
        const auto bytes = files.getStringFromFile("sounds/" + sound + ".mp3");
        ASSERT_TRUE(bytes) << sound;
        // Must stop the test on failure, since the first two bytes are indexed below.
        ASSERT_GT(bytes->size(), 1000u) << sound;
        const bool id3 = bytes->compare(0, 3, "ID3") == 0;
        // An MP3 without an ID3 tag starts with a frame header whose first 11 bits are set: 0xFF,
        // then the top three bits of the next byte. 0xFF 0xFB passes because 0xFB & 0xE0 is 0xE0.
        const bool sync = static_cast<unsigned char>((*bytes)[0]) == 0xFF &&
                          (static_cast<unsigned char>((*bytes)[1]) & 0xE0) == 0xE0;
        EXPECT_TRUE(id3 || sync) << sound << " is not MP3";
    }
}

// The last argument names each run: two characters from position 4 turn "res/md/" into "md", as
// slashes are not allowed in test names. A new tier folder needs a two-letter name for this to
// fit.
INSTANTIATE_TEST_SUITE_P(Tiers, TierAssets,
                         ::testing::Values(Tier{"res/md/", 1.0f}, Tier{"res/hd/", 1.5f},
                                           Tier{"res/ud/", 2.0f}),
                         [](const auto& info) { return info.param.folder.substr(4, 2); });

// The frame list a later check of the code's frame names reads must agree with the atlases.
TEST(FrameList, ListsExactlyTheFramesOfEachSheet) {
    auto& files = engine::FileUtils::getInstance();
    const auto saved = files.getSearchPaths();
    // One tier stands for the rest here; the list and the atlases are looked up through the same
    // paths.
    files.setSearchPaths({"res/ud/", "res/"});
    const auto list = files.getStringFromFile("frames.json");
    ASSERT_TRUE(list);
    const auto json = nlohmann::json::parse(*list);
    for (const auto& sheet : kSheets) {
        SCOPED_TRACE(sheet);
        const auto text = files.getStringFromFile(sheet);
        ASSERT_TRUE(text);
        std::set<std::string> inAtlas;
        for (const auto& [name, frame] : parseAtlas(*text).frames) inAtlas.insert(name);
        ASSERT_TRUE(json.contains(sheet));
        const auto listed = json.at(sheet).get<std::set<std::string>>();
        // Comparing sets fails both for a frame missing from the list and for a listed one no
        // longer in the atlas, while order and repeats in the JSON do not matter.
        EXPECT_EQ(listed, inAtlas);
    }
    files.setSearchPaths(saved);
}

TEST(FrameList, CreditsNameEverySource) {
    // The "res/" is part of the name because this test sets no search paths of its own.
    const auto credits = engine::FileUtils::getInstance().getStringFromFile("res/CREDITS.txt");
    ASSERT_TRUE(credits);
    for (const std::string source : {"Noto Color Emoji", "SIL Open Font License", "DejaVu", "Bitstream"})
        EXPECT_NE(credits->find(source), std::string::npos) << source;
}

}  // namespace
