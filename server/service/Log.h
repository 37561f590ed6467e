#pragma once
// The server's log: one line per event on standard error, with the time. Callers never pass a
// secret, a token, a nonce, an HMAC or a device id (which signs a player in); player ids and
// connection numbers are what identify things here. A line is one line whatever it holds: a
// control character in it (a client's request id with a line break, a database's message of
// several lines) is written as a space.
#include <string>

namespace keloserver {

void logLine(const std::string& line);
// Lines stop (for load runs that measure the server, not its terminal).
void setLogEnabled(bool enabled);

}  // namespace keloserver
