#pragma once
// The score, a bar filling towards the top threshold, and one star mark per threshold reached.
// A display only: the level model scores; point and starCount are copies of what it said.
#include <cstdint>
#include <vector>

#include "engine/Label.h"
#include "engine/ProgressBar.h"
#include "widgets/BaseComponent.h"

class StarBar : public BaseComponent {
public:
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

private:
    // Padded to three entries by initOptions.
    float fullLength() const { return static_cast<float>(starPointList[2] + 20); }
};
