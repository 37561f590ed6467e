#pragma once
// The window shapes the game is made for and checked on: phones from 16:9 to 20:9 (one of them
// at full resolution), a 3:4 tablet, a nearly square window and a landscape desktop window. The
// scene tests run every screen at each of them, and the contact sheet shows each.
//
// Each shape states the density it stands for, in pixels per density-independent pixel (dp, a
// 160th of an inch), so touch targets can be measured as a finger meets them: the phones are
// 360 dp wide, as most Android phones are (hdpi at 540 pixels, xxhdpi at 1080), the tablet is an
// 8-inch one at mdpi, and the windows count a dp as one desktop pixel.
#include <array>

struct ScreenShape {
    const char* name;  // letters, digits and underscores only (it names test cases)
    float width, height;  // the frame, in pixels
    float density;        // pixels per dp
};

inline constexpr std::array<ScreenShape, 8> kScreenShapes = {{
    {"phone_16x9", 540, 960, 1.5f},
    {"phone_18x9", 540, 1080, 1.5f},
    {"phone_19_5x9", 540, 1170, 1.5f},
    {"phone_20x9", 540, 1200, 1.5f},
    {"phone_20x9_full", 1080, 2400, 3.0f},
    {"tablet_3x4", 768, 1024, 1.0f},
    {"window_900x1000", 900, 1000, 1.0f},
    {"desktop_landscape", 1280, 720, 1.0f},
}};
