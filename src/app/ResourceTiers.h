#pragma once
// How the 540 x 960 design adapts to a screen: the final design size with the screen's own
// aspect ratio, and the art tier (md, hd, ud) with its content scale.
#include "engine/Director.h"
#include "engine/Types.h"

struct Resource {
    engine::Size size;
    char directory[100];
};

// md 540 x 960 "res/md/", hd 810 x 1440 "res/hd/", ud 1080 x 1920 "res/ud/".
extern const Resource kResourceTiers[3];

struct ScreenAdaptation {
    engine::Size finalDesignSize;
    const Resource* tier;
    float contentScale;
};

// The design aspect is 0.5625 (540 / 960). Comparisons are strict, as the table of tiers
// expects: exactly 1440 high gives hd, not ud.
ScreenAdaptation adaptToScreen(engine::Size frameSize);

// What the launch does to the view: the design fitted inside the frame to measure it, then the
// final design size with the fill policy, so the design space covers the whole screen; and
// SD_designSize and SD_finalDesignSize set to match. Tests of other screen shapes call it too.
ScreenAdaptation adaptViewToScreen(engine::View& view);
