#pragma once
// A running scene on the headless runtime with sounds recorded and the test atlas loaded, for
// tests that build widgets and scenes of the game.
#include <gtest/gtest.h>

#include <string>

#include "engine/Scene.h"
#include "engine/SpriteFrame.h"
#include "engine/headless/Runtime.h"
#include "widgets/AppConstants.h"

class SceneFixture : public ::testing::Test {
protected:
    engine::headless::Runtime runtime{kDesignSize};
    engine::headless::RecordingAudio& audio = engine::headless::RecordingAudio::install();
    engine::Scene* scene = nullptr;

    void SetUp() override;
    void TearDown() override;

    // Effects played so far whose file name contains `fragment`.
    size_t playedCount(const std::string& fragment) const;
    // A 16 x 16 frame "square.png" and a rotated 10 x 28 frame "tall.png".
    static void loadTestAtlas();
};
