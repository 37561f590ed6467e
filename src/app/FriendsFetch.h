#pragma once
// The friends' slot (ui/FriendsSource.h) on the game's backend: the friends list with their
// highest levels (kept in the user defaults, so the map shows them offline), the inbox, a life
// sent, an ask to all, a gift accepted (the life added to the record, up to its cap), the hide
// setting, and the friends' leaderboard. On only while a social account's player is signed in.
namespace friendsfetch {

void install();

}  // namespace friendsfetch
