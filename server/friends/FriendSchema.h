#pragma once
// The tables of playing with friends, as one step of the versioned schema (storage/Schema.cpp):
// the identity provider's friendships and the scopes its codes and tokens carry, and on the
// game's side the links between friends' players, the name friends know a player by and whether it hides, the lives sent and
// asked for, and the push notifications waiting for the gateway.
#include <string>

namespace keloserver::friends {

std::string schemaSql();

}  // namespace keloserver::friends
