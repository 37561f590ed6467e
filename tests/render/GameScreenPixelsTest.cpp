// The game screen drawn by the real renderer, measured on its pixels.
//
// The counters players read at a glance, and their contrast: each label's frame is drawn once with the label and once
// without, and every pixel the glyphs cover solidly (within a few levels of the text colour) is
// compared with the same pixel without the text, as WCAG 2 compares two colours. The worst tenth
// of those pixels must reach the rule for the text's drawn size: 3:1 for large text, 4.5:1 for the
// rest. Large text is bold of at least 14 pt (18.67 CSS pixels): the design's 540 points are a
// phone's 360 CSS pixels, so a bold label of 28 points or more. All the game's labels are bold.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "engine/Director.h"
#include "engine/gl/GlRenderer.h"
#include "engine/gl/OffscreenContext.h"
#include "game/TileNode.h"
#include "support/game/GameFixture.h"
#include "ui/LeaderboardSource.h"
#include "ui/LeaderboardView.h"
#include "widgets/ScreenSpace.h"
#include "widgets/WidgetBuilder.h"

namespace rendertest {
namespace {
using namespace engine;

constexpr float kLargeBoldPoints = 28;
// How far (each channel) a pixel may be from the text colour and still be inside a glyph.
constexpr int kGlyphTolerance = 24;

double channel(std::uint8_t value) {
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const Rgba& p) { return 0.2126 * channel(p.r) + 0.7152 * channel(p.g) + 0.0722 * channel(p.b); }

double contrast(const Rgba& a, const Rgba& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct Measure {
    size_t glyphPixels = 0;
    double worstTenth = 0;  // the contrast nine in ten glyph pixels reach
    double median = 0;
};

class GameScreenPixels : public GameFixture {
protected:
    void SetUp() override {
        std::string whyNot;
        context_ = gl::OffscreenContext::create(static_cast<int>(kDesignSize.width), static_cast<int>(kDesignSize.height), &whyNot);
        if (!context_) GTEST_SKIP() << "no offscreen OpenGL ES 2 context on this machine: " << whyNot;
        GameFixture::SetUp();
        Director::getInstance()->setRenderer(std::make_unique<gl::GlRenderer>());
    }
    void TearDown() override {
        if (!context_) return;
        LeaderboardSource::install(nullptr);
        GameFixture::TearDown();
        // The GL renderer goes while its context is still current.
        Director::getInstance()->setRenderer(std::make_unique<NullRenderer>());
        context_.reset();
    }

    Image draw() {
        Director::getInstance()->drawScene();
        return {context_->width(), context_->height(), context_->readPixels()};
    }

    // The label's glyphs against what is behind them, on the frame as it stands.
    Measure measure(Label* label) {
        const Image with = draw();
        label->setVisible(false);
        const Image without = draw();
        label->setVisible(true);
        const Color4B text = label->getTextColor();
        const Rect box = screenspace::worldBox(label);
        std::vector<double> ratios;
        for (int y = static_cast<int>(box.getMinY()); y < static_cast<int>(std::ceil(box.getMaxY())); ++y) {
            for (int x = static_cast<int>(box.getMinX()); x < static_cast<int>(std::ceil(box.getMaxX())); ++x) {
                const Rgba p = with.atPoint(static_cast<float>(x), static_cast<float>(y));
                const bool inGlyph = std::abs(p.r - text.r) <= kGlyphTolerance && std::abs(p.g - text.g) <= kGlyphTolerance &&
                                     std::abs(p.b - text.b) <= kGlyphTolerance;
                if (inGlyph) ratios.push_back(contrast(p, without.atPoint(static_cast<float>(x), static_cast<float>(y))));
            }
        }
        Measure m;
        m.glyphPixels = ratios.size();
        if (ratios.empty()) return m;
        std::sort(ratios.begin(), ratios.end());
        m.worstTenth = ratios[ratios.size() / 10];
        m.median = ratios[ratios.size() / 2];
        return m;
    }

    // Measures, prints the figure, and checks it against the rule for the label's drawn size.
    void expectReadable(const std::string& what, Label* label) {
        ASSERT_NE(label, nullptr) << what;
        const Measure m = measure(label);
        const float size = label->getDrawnFontSize();
        const bool large = size >= kLargeBoldPoints;
        const double rule = large ? 3.0 : 4.5;
        std::printf("[ contrast ] %-34s %5.2f:1 (median %5.2f:1, %zu glyph pixels), %.0f pt bold: %s text, needs %.1f:1\n",
                    what.c_str(), m.worstTenth, m.median, m.glyphPixels, size, large ? "large" : "normal", rule);
        ASSERT_GT(m.glyphPixels, 20u) << what << ": no glyph pixel in the text colour was drawn";
        EXPECT_GE(m.worstTenth, rule) << what;
    }

    // The level on screen with its limit's bar full and the score bar's fill at `score`.
    HelloWorld* openWithScore(const std::string& gameType, int score) {
        level = makeLevel(gameType, 30, R"([{"missionCount":20,"missionObject":"TOMATO","missionType":"COLLECT_OBJECT"}])");
        open(level.get());
        game->starBar->setPoint(score);
        runtime.step(0.3, 0.05);
        return game;
    }

    std::unique_ptr<gl::OffscreenContext> context_;
};

TEST_F(GameScreenPixels, ScoreMovesAndTimeDigitsOnTheirBarsWhateverTheFill) {
    openWithScore("MOVE", 0);
    expectReadable("score, empty bar", game->starBar->pointLabel);
    expectReadable("moves, full bar", game->timeBar->countLabel);
    game->starBar->setPoint(game->starBar->starPointList[2] + 20);
    runtime.step(4.8, 0.05);  // the move bar drains over five idle seconds
    expectReadable("score, full bar", game->starBar->pointLabel);
    expectReadable("moves, drained bar", game->timeBar->countLabel);

    openWithScore("TIME", 150);
    expectReadable("time, full bar", game->timeBar->countLabel);
}

TEST_F(GameScreenPixels, LeaderboardRowsAndThePlayersOwnRow) {
    openWithScore("MOVE", 0);
    LeaderboardSource::install([](const std::string&, LeaderboardSource::Reply reply) {
        LeaderboardAnswer answer;
        answer.status = LeaderboardAnswer::Status::OK;
        answer.playerId = "me";
        for (int rank = 1; rank <= 5; ++rank) answer.rows.push_back({rank, rank == 3 ? "me" : "p", "Cook 8888", 9000 - rank});
        reply(answer);
    });
    auto* board = WidgetBuilder<LeaderboardView>::create()
                      .setBounds({0.5f, 0.5f}, {kDesignSize.width * 0.5f, kDesignSize.height * 0.5f},
                                 {kDesignSize.width * 0.96f, kDesignSize.width * 1.2f})
                      .addToParent(Director::getInstance()->getRunningScene());
    board->initOptions("levelScoreLeaderboard.level.3.map.2", "Top 20");
    runtime.step(0.8, 0.05);
    ASSERT_EQ(board->ownRow.size(), 3u);
    expectReadable("own row, name", board->ownRow[1]);
    expectReadable("own row, score", board->ownRow[2]);
    expectReadable("another row, name", board->rowLabels[1]);
}

// A locked tile of the tutorial's board shows its food in a light enough grey to read as waiting
// its turn, not as a black shape: the picture's pixels (those that change when it is hidden) have
// a median luminance of at least 0.25 (a light mid grey), and still stand apart from the tile's face.
TEST_F(GameScreenPixels, TheTutorialsLockedTilesReadAsGreyNotBlack) {
    level = makeLevel("MOVE", 20, R"([{"missionCount":20,"missionObject":"TOMATO","missionType":"COLLECT_OBJECT"}])", 1, 1);
    open(level.get());
    runtime.step(1.2, 0.05);
    std::vector<TileNode*> locked;
    for (TileNode* tile : game->tiles()) {
        if (!tile->isActive) locked.push_back(tile);
    }
    ASSERT_GE(locked.size(), 4u);
    for (TileNode* tile : {locked.front(), locked.back()}) {
        const Image with = draw();
        tile->objectImage->setVisible(false);
        const Image without = draw();
        tile->objectImage->setVisible(true);
        const Rect box = screenspace::worldBox(tile);
        std::vector<double> picture, face;
        for (int y = static_cast<int>(box.getMinY()); y < static_cast<int>(box.getMaxY()); ++y) {
            for (int x = static_cast<int>(box.getMinX()); x < static_cast<int>(box.getMaxX()); ++x) {
                const Rgba p = with.atPoint(static_cast<float>(x), static_cast<float>(y));
                const Rgba q = without.atPoint(static_cast<float>(x), static_cast<float>(y));
                const bool changed = std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 30;
                if (changed) {
                    picture.push_back(luminance(p));
                    face.push_back(luminance(q));
                }
            }
        }
        ASSERT_GT(picture.size(), 100u) << "the locked tile's picture was not drawn";
        std::sort(picture.begin(), picture.end());
        std::sort(face.begin(), face.end());
        const double shown = picture[picture.size() / 2], behind = face[face.size() / 2];
        std::printf("[ locked   ] tile (%.0f, %.0f): picture luminance %.3f (median), face %.3f, %.2f:1 apart\n",
                    tile->gridPosition.x, tile->gridPosition.y, shown, behind, (behind + 0.05) / (shown + 0.05));
        EXPECT_GE(shown, 0.25) << "the locked tile's picture reads as black";
        EXPECT_GE((behind + 0.05) / (shown + 0.05), 1.5) << "the locked tile's picture fades into its face";
    }
}

}  // namespace
}  // namespace rendertest
