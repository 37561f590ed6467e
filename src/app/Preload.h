#pragma once
// Start-up preloading: sounds, texts, sprite sheets, then the outside services. Only the launch
// sequence calls it, once. No step checks a result: a missing sheet or a service that does not
// start never stops the game from starting.
namespace pre {
void preloadFiles();
}
