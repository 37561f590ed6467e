// The one thing the page's tests may make the game do (Module._kelo_play_bots_win()): give the
// game on the screen, before its first move, the moves with which the bot wins it from its deal.
// They are ordinary moves: the attempt is reported, and the server plays it again, as any other.
// What the tests only read is in PagePeek.
#include <emscripten/emscripten.h>

#include "app/SceneStates.h"

// 1 when the bot wins the open attempt from its seed and its moves are under way, else 0.
extern "C" EMSCRIPTEN_KEEPALIVE int kelo_play_bots_win() { return scenestates::playTheBotsWinOnScreen() ? 1 : 0; }
