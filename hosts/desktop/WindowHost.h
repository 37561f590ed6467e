#pragma once
// The game in an SDL window with a GLES 2 context.
#include "Flags.h"
#include "sdk/desktop/host/DesktopHostBridge.h"

// Returns the process exit status. The bridge shows its message boxes over the window.
int runWindow(const Options& options, sdk::DesktopHostBridge& bridge);
