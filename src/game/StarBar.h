#pragma once
// The score, a bar filling towards the top threshold, and one star mark per threshold reached.
// A display only: the level model scores; point and starCount are copies of what it said.
//
// Layout: the score sits on its own plate at the bar's left end, so no mark's cord ever crosses
// its digits; the marks hang along the rest of the bar, each at its threshold's share of the way,
// but never closer to the next than a mark's width and a little (thresholds 170 and 190 would
// otherwise put two stars on top of each other): a crowded mark moves aside, in order. The fill
// runs through the marks as placed, so it reaches a mark exactly when its star is earned.
#include <cstdint>
#include <vector>

#include "engine/Label.h"
#include "engine/ProgressBar.h"
#include "widgets/BaseComponent.h"

class StarBar : public BaseComponent {
public:
    static constexpr int kPulseActionTag = 1002;

    static StarBar* create() { return createComponent<StarBar>(); }

    // The scores for one, two and three stars, rising, padded to three as the level model pads
    // them.
    void initOptions(const std::vector<int>& starPointList);
    void setPoint(int point);
    // A 12 (a unit of the closing count-down) also pulses the bar.
    void addPoint(int amount);

    engine::Label* pointLabel = nullptr;
    std::vector<engine::Sprite*> starLines;
    engine::ProgressBar* progressBar = nullptr;
    std::int32_t point = 0;
    std::int32_t starCount = 0;
    std::vector<int> starPointList;

    // Where the fill's edge stands, in the bar's points, for a score.
    float fillEdgeFor(std::int64_t score) const;

private:
    // A score and the point of the bar it fills to; rising in both.
    struct Knot {
        double score;
        float x;
    };
    std::vector<Knot> knots_;
    engine::Vec2 restScale_{1, 1};  // the scale a pulse swells from and returns to
};
