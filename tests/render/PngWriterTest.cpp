// The PNG writer behind screenshots and test artefacts.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include "engine/FileUtils.h"
#include "engine/gl/PngWriter.h"
#include "engine/headless/Runtime.h"

namespace {

// The six pixels all differ and width and height are unequal, so swapped rows, columns or channels
// show. The alphas 128 and 0 reveal a writer that multiplies or drops colour by alpha.
TEST(PngWriter, WritesPixelsThatReadBackTopRowFirst) {
    const std::string path = engine::FileUtils::getInstance().getWritablePath() + "round_trip.png";
    const std::vector<std::uint8_t> pixels = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0,  255, 0,
                                              1,   2, 3, 4,   5, 6,   7, 8,   9, 10, 11,  12};
    ASSERT_TRUE(engine::gl::writePng(path, 3, 2, pixels));
    int width = 0, height = 0, channels = 0;
    // The last argument asks for four channels whatever the file holds, so the buffer has the same
    // layout and size as pixels.
    stbi_uc* read = stbi_load(path.c_str(), &width, &height, &channels, 4);
    ASSERT_TRUE(read);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2);
    EXPECT_EQ(std::vector<std::uint8_t>(read, read + pixels.size()), pixels);
    stbi_image_free(read);
}

TEST(PngWriter, RefusesMismatchedPixelsAndKeepsTheOlderFile) {
    const std::string path = engine::FileUtils::getInstance().getWritablePath() + "kept.png";
    ASSERT_TRUE(engine::gl::writePng(path, 1, 1, {1, 2, 3, 4}));
    const auto before = engine::FileUtils::readFile(path);
    engine::headless::LogRecorder log;
    // A 2 x 2 picture needs 16 bytes and gets 4. The refusal must come before the file is touched,
    // as the comparison with before checks.
    EXPECT_FALSE(engine::gl::writePng(path, 2, 2, {1, 2, 3, 4}));
    // Zero by zero agrees with an empty buffer in size, so it needs a refusal of its own.
    EXPECT_FALSE(engine::gl::writePng(path, 0, 0, {}));
    EXPECT_TRUE(log.contains("does not match"));
    EXPECT_EQ(engine::FileUtils::readFile(path), before);
    // A missing folder gives false; the writer does not create it.
    EXPECT_FALSE(engine::gl::writePng(engine::FileUtils::getInstance().getWritablePath() + "no/such/dir/x.png", 1, 1,
                                      {1, 2, 3, 4}));
}

}  // namespace
