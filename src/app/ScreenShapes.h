#pragma once
// The window shapes the game is made for and checked on: phones from 16:9 to 20:9 (one of them
// at full resolution), a 3:4 tablet, a nearly square window and a landscape desktop window. The
// scene tests run every screen at each of them, and the contact sheet shows each.
#include <array>

struct ScreenShape {
    const char* name;  // letters, digits and underscores only (it names test cases)
    float width, height;  // the frame, in pixels
};

inline constexpr std::array<ScreenShape, 8> kScreenShapes = {{
    {"phone_16x9", 540, 960},
    {"phone_18x9", 540, 1080},
    {"phone_19_5x9", 540, 1170},
    {"phone_20x9", 540, 1200},
    {"phone_20x9_full", 1080, 2400},
    {"tablet_3x4", 768, 1024},
    {"window_900x1000", 900, 1000},
    {"desktop_landscape", 1280, 720},
}};
