#pragma once
// Friends on the map: each friend's initials on a small badge in the box of the highest level
// it opened (a friend with only the first level open stands on the first), at most kPerBox
// badges in the box's empty top band, right of its number, so neither the number, the picture
// nor the stars are covered; a box with more friends shows "+N" as its last badge. Placing
// again replaces what was placed.
#include <string>
#include <vector>

#include "ui/FriendsSource.h"

class LevelBox;

namespace friendmarkers {

inline constexpr int kPerBox = 3;
inline constexpr int kMarkerTag = 4100;

// The badges' texts for each box, in box order: the first kPerBox - 1 friends' initials and,
// when more are there, "+N" for the rest.
std::vector<std::vector<std::string>> badgesFor(const std::vector<LevelBox*>& boxes, const FriendsList& list);
void place(const std::vector<LevelBox*>& boxes, const FriendsList& list);

}  // namespace friendmarkers
