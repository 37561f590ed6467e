#pragma once
// One frame of the game drawn without a window or display and written as a PNG.
#include "Flags.h"

// Returns the process exit status: 0 written, 1 no offscreen context or no file written, 2 an
// unknown scene name (the known names are printed).
int runScreenshot(const Options& options);
