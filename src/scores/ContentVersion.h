#pragma once
// The version of the content the game plays, as the backend numbered it when the content came
// down (0 while the game plays the content it shipped with, whose number it does not know). A
// result dealt here names it, so the server replays the level the player saw.
namespace scores {

// User-default key of the number.
inline constexpr const char* kContentVersionKey = "contentVersion";

int contentVersion();
// Called when the downloaded content replaces the cache; results that waited for a number go.
void setContentVersion(int version);

}  // namespace scores
