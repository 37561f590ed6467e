#pragma once
// The windowless tools of the game: the bot playing a level, and replays of recorded sessions.
#include "Flags.h"

bool isCommand(const Options& options);
// Returns the process exit status.
int runCommand(Options options);
