#pragma once
// Sound effects through SDL2_mixer (WAV, OGG and MP3 as the library was built with).
#include <memory>

#include "engine/Audio.h"

// Opens the audio device; nothing when there is none (the caller keeps the silent engine).
std::unique_ptr<engine::AudioEngine> openSdlAudio();
