/*
 * Tests the scrambling of stored files with a three-byte key from the settings, and the file
 * operations built on it. Expected bytes come from xorWith, a separate copy of the rule, so the
 * code is not compared with itself. The last argument of the read and write calls says whether to
 * scramble; reading with false shows the raw bytes on disk. Other tests cover a key of the wrong
 * length, missing files, a failed rename and the names given to files set aside.
 */
#include <gtest/gtest.h>


#include <string>
#include <vector>

#include "PlayerTestSupport.h"
#include "engine/Settings.h"
#include "storage/rwfile.h"
#include "support/FileFaults.h"

namespace {

// Installs a scrambling key for the test and restores the shipped one afterwards.
class KeyScope {
public:
    // The settings are shared by the whole program, so the key applies to every file call while
    // the object lives. The destructor sets a fixed key, not the one it found, so an inner scope
    // would end an outer one's key as well.
    explicit KeyScope(const std::string& key) { engine::Settings::getInstance().set("file_scramble_key", key); }
    ~KeyScope() { engine::Settings::getInstance().set("file_scramble_key", "kLt"); }
};

std::string xorWith(const std::string& text, const std::string& key) {
    std::string out = text;
    // The key repeats every 3 bytes: byte 3 uses key byte 0 again. A shorter key must not be
    // passed in.
    for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<char>(out[i] ^ key[i % 3]);
    return out;
}

class ScrambleTest : public playertest::CleanWritableDir {};

TEST_F(ScrambleTest, ScramblingTwiceGivesBackTheBytesForShortContents) {
    // The lengths 0 to 4 cover the empty file, a part of the key, the whole key and the first byte
    // after it starts over.
    for (const std::string content : {"", "a", "ab", "abc", "abcd"}) {
        const std::string scrambled = rwfile::encryptDecrypt(content);
        EXPECT_EQ(scrambled.size(), content.size());
        EXPECT_EQ(scrambled, xorWith(content, "kLt"));
        EXPECT_EQ(rwfile::encryptDecrypt(scrambled), content);

        ASSERT_TRUE(FileOperation::writeToFile("short.txt", content, true));
        EXPECT_EQ(FileOperation::readFromFile("short.txt", true), content) << content.size();
    }
}

TEST_F(ScrambleTest, AByteEqualToTheKeyByteBecomesAZeroThatSurvivesTheFile) {
    const std::string content = "xLt{";  // bytes 1 and 2 equal the key's bytes 1 and 2
    const std::string scrambled = rwfile::encryptDecrypt(content);
    // A zero byte ends a C string. Code that handled the contents as one would keep 1 of these 4
    // bytes, so lengths have to be carried along.
    EXPECT_EQ(scrambled[1], '\0');
    EXPECT_EQ(scrambled[2], '\0');
    ASSERT_TRUE(FileOperation::writeToFile("zero.txt", content, true));
    EXPECT_EQ(FileOperation::readFromFile("zero.txt", false), scrambled);
    EXPECT_EQ(FileOperation::readFromFile("zero.txt", true), content);
}

TEST_F(ScrambleTest, TheKeyRestartsAtEveryFile) {
    ASSERT_TRUE(FileOperation::writeToFile("one.txt", "same content", true));
    ASSERT_TRUE(FileOperation::writeToFile("two.txt", "same content", true));
    const std::string one = FileOperation::readFromFile("one.txt", false);
    EXPECT_EQ(one, FileOperation::readFromFile("two.txt", false));
    EXPECT_EQ(one, xorWith("same content", "kLt"));
}

TEST_F(ScrambleTest, TheKeyComesFromTheSettings) {
    KeyScope key("Q7z");
    EXPECT_EQ(rwfile::encryptDecrypt("secret"), xorWith("secret", "Q7z"));
}

// No built-in key stands in for a wrong one: files scrambled with the real key would read as
// garbage and be overwritten. The fault is reported (the program refuses to start on it) and
// scrambled files are left alone.
TEST_F(ScrambleTest, AKeyOfTheWrongLengthIsAFaultAndScrambledFilesAreLeftAlone) {
    // Written under the right key, before the loop, so there is a file that the failing calls
    // could damage.
    ASSERT_TRUE(FileOperation::writeToFile("kept.txt", "previous", true));
    const std::string stored = FileOperation::readFromFile("kept.txt", false);
    EXPECT_EQ(rwfile::scrambleKeyFault(), "");
    for (const std::string bad : {"", "ab", "abcd"}) {
        // The scope ends with each round, so the right key is back before the next round and for
        // the last read after the loop.
        KeyScope key(bad);
        playertest::LogCapture log;
        EXPECT_EQ(rwfile::scrambleKeyFault(),
                  "setting \"file_scramble_key\" has " + std::to_string(bad.size()) + " bytes instead of 3");
        EXPECT_EQ(rwfile::encryptDecrypt("secret"), "") << bad;
        EXPECT_FALSE(FileOperation::writeToFile("kept.txt", "next", true));
        // readExisting reports the failure as nullopt, which a caller can tell from an empty file.
        EXPECT_EQ(FileOperation::readExisting("kept.txt", true), std::nullopt);
        // A read without scrambling needs no key and still works, which lets the test compare the
        // raw bytes.
        EXPECT_EQ(FileOperation::readFromFile("kept.txt", false), stored);
        // All the calls of the round together leave one line, not one each.
        ASSERT_EQ(log.lines().size(), 1u) << "bad key of " << bad.size() << " bytes";
        EXPECT_EQ(log.count("\"file_scramble_key\" has " + std::to_string(bad.size()) + " bytes"), 1u);
        // An empty text is found at position 0 of any line, so the check that the key itself stays
        // out of the log makes sense only for the other keys.
        if (!bad.empty()) {
            EXPECT_EQ(log.lines()[0].find(bad), std::string::npos);
        }
    }
    EXPECT_EQ(FileOperation::readFromFile("kept.txt", true), "previous");
}

TEST_F(ScrambleTest, FilesLiveUnderABackslashNameAndReadAsEmptyWhenMissing) {
    EXPECT_EQ(FileOperation::fullPath("player.txt"), playertest::writableDir() + "\\player.txt");
    ASSERT_TRUE(FileOperation::writeToFile("player.txt", "{}", true));
    EXPECT_EQ(playertest::writableFiles(), (std::vector<std::string>{"\\player.txt"}));
    // A missing file and a missing directory both read as empty text, so this result alone does
    // not tell a missing file from an empty one.
    EXPECT_EQ(FileOperation::readFromFile("missing.txt", true), "");
    EXPECT_EQ(rwfile::readFile(playertest::writableDir() + "nowhere/x.txt"), "");
}

TEST_F(ScrambleTest, AFailedWriteIsLoggedAndKeepsThePreviousFile) {
    ASSERT_TRUE(FileOperation::writeToFile("kept.txt", "previous", false));
    playertest::LogCapture log;
    {
        // Makes the first rename fail; the inner block ends the fault before the file is read
        // back.
        FileFault renameFails(1, {engine::FileStep::RENAME});
        EXPECT_FALSE(FileOperation::writeToFile("kept.txt", "next", false));
        EXPECT_TRUE(renameFails.fired());
    }
    EXPECT_EQ(log.count("FILEIO:"), 1u);
    EXPECT_EQ(FileOperation::readFromFile("kept.txt", false), "previous");
}

TEST_F(ScrambleTest, KeepAsideMovesTheFileToTheFirstFreeDamagedName) {
    // With no file to move, the empty name is the answer.
    EXPECT_EQ(FileOperation::keepAside("player.txt"), "");
    for (const std::string expected : {"player.txt.damaged-1", "player.txt.damaged-2"}) {
        // The file is written anew in each round because keepAside has moved it away. In the
        // second round "damaged-1" is taken, so the number goes up to 2 and the first copy stays.
        ASSERT_TRUE(FileOperation::writeToFile("player.txt", expected, false));
        EXPECT_EQ(FileOperation::keepAside("player.txt"), expected);
        EXPECT_EQ(FileOperation::readFromFile(expected, false), expected);
    }
    EXPECT_EQ(playertest::writableFiles(),
              (std::vector<std::string>{"\\player.txt.damaged-1", "\\player.txt.damaged-2"}));
}

}  // namespace
