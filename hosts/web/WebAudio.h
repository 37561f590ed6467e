#pragma once
// Effects through the browser's Web Audio: each file is decoded once by the browser (MP3
// included) from the packed assets, and every effect is a buffer source through its own pan and
// gain into one volume. Browsers start audio only after a gesture on the page, so the context is
// made at the first touch, click or key; effects asked for before that start then. A hidden page
// suspends the context and a page shown again resumes it.
#include <memory>

#include "engine/Audio.h"

namespace webhost {

// Null when the browser has no Web Audio.
std::unique_ptr<engine::AudioEngine> openWebAudio();

}  // namespace webhost
