#pragma once
// Point sizes of every label and button title.
constexpr int FONT_SIZE_EXTRA_MIN = 16;
constexpr int FONT_SIZE_MIN = 22;
constexpr int FONT_SIZE_MED = 28;
constexpr int FONT_SIZE_MAX = 35;
