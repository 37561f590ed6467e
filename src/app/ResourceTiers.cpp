/*
 * Stretches one side of the design until its aspect ratio equals the frame's, and chooses the art
 * tier by the frame side that was not stretched. The calculation is kept apart from the function
 * that applies it to a view, so it can be used with a bare size.
 */
#include "app/ResourceTiers.h"

#include "widgets/AppConstants.h"

namespace {
constexpr float kDesignWidth = kDesignSize.width;
constexpr float kDesignHeight = kDesignSize.height;
constexpr float kDesignAspect = kDesignWidth / kDesignHeight;
}  // namespace

// The order matters: adaptToScreen takes md, hd and ud from here by index.
const Resource kResourceTiers[3] = {
    {{540, 960}, "res/md/"},
    {{810, 1440}, "res/hd/"},
    {{1080, 1920}, "res/ud/"},
};

ScreenAdaptation adaptToScreen(engine::Size frameSize) {
    const Resource& md = kResourceTiers[0];
    const Resource& hd = kResourceTiers[1];
    const Resource& ud = kResourceTiers[2];
    // A degenerate frame (a window being created, a broken host) is treated as the design
    // itself rather than dividing by zero.
    if (frameSize.width <= 0 || frameSize.height <= 0) frameSize = md.size;
    const float r = frameSize.width / frameSize.height;

    // Only one side ever grows, so the whole design still fits. A 1080 x 2400 frame has a ratio of
    // 0.45, which keeps the width at 540 and makes the height 960 * 0.5625 / 0.45 = 1200.
    engine::Size finalSize(kDesignWidth, kDesignHeight);
    if (r > kDesignAspect) finalSize.width = kDesignWidth * (r / kDesignAspect);
    if (r < kDesignAspect) finalSize.height = kDesignHeight * (kDesignAspect / r);

    const Resource* tier = &md;
    // A 1280 x 720 frame is judged by its height, and 720 is not above 960, so it gets md despite
    // its width. A 1080 x 2400 frame is judged by its width, and 1080 is above 810, so it gets ud.
    if (r >= kDesignAspect) {
        if (frameSize.height > hd.size.height) tier = &ud;
        else if (frameSize.height > md.size.height) tier = &hd;
    } else {
        if (frameSize.width > hd.size.width) tier = &ud;
        else if (frameSize.width > md.size.width) tier = &hd;
    }
    // The scale is 1 for md, 1.5 for hd and 2 for ud.
    return {finalSize, tier, tier->size.width / kDesignWidth};
}

ScreenAdaptation adaptViewToScreen(engine::View& view) {
    view.setDesignResolutionSize(kDesignWidth, kDesignHeight, engine::ResolutionPolicy::SHOW_ALL);
    const ScreenAdaptation adaptation = adaptToScreen(view.getFrameSize());
    view.setDesignResolutionSize(adaptation.finalDesignSize.width, adaptation.finalDesignSize.height,
                                 engine::ResolutionPolicy::NO_BORDER);
    SD_designSize = engine::Size(kDesignWidth, kDesignHeight);
    SD_finalDesignSize = adaptation.finalDesignSize;
    return adaptation;
}
