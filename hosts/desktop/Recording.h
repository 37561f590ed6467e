#pragma once
// --record: the window session is written as a replay file from its very first frame.
#include "Flags.h"

// After prepareEngine and before the window opens; false when the file cannot be written.
bool startSessionRecording(const Options& options);
