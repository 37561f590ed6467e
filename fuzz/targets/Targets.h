#pragma once
// The fuzz targets, one reader of outside data each (see FuzzSupport.h).
#include <string_view>

namespace fuzz {

// The content cache "mapObjects.txt": every map and level accepted obeys the content rules, and
// the accepted content saves and reads back the same.
void runContentCache(std::string_view input);
// The player file (the input is the unscrambled text): every count is within its range, also
// after awards at the top of the range, and the record saves and reads back the same.
void runPlayerFile(std::string_view input);
// The language file: a text shows as the file has it, and a formatted text never exceeds its
// limit nor splits a UTF-8 character.
void runLanguageFile(std::string_view input);
// A sprite-sheet atlas: every frame accepted has finite numbers and a size of zero or more, and
// reading the same atlas twice gives the same frames.
void runAtlas(std::string_view input);
// The local settings file: every text setting reads as the file has it.
void runSettings(std::string_view input);
// A recorded session: a refused one says why, an accepted one records and reads back the same.
void runReplay(std::string_view input);
// An answer of the backend, given to every request the client makes (sign-in, player data,
// content, level confirmation, scores): reading it never fails, the player record stays within
// its ranges and saves and reads back the same, the content accepted obeys the rules.
void runBackendAnswer(std::string_view input);
// A frame sent to the server, read and judged as the server does before storage: it is read or
// refused (too deep, not JSON) exactly as well-formed JSON within the depth limit says; an object
// is accepted under exactly one rule or refused with one error; an accepted request's fields obey
// its rule and read back the same; its handler answers at once or plans one storage task.
void runServerRequest(std::string_view input);
// Frames (one a line) sent on a real connection of the server's core, after a good handshake and
// an author's sign-in, through handlers and storage: each is answered once, with its id and
// class, storage never fails, and what is stored still reads afterwards.
void runServerConnection(std::string_view input);
// Stored JSON the server reads back (a player's record, a map) after the database was changed
// behind its back: read as stored or refused, never made up; and the sign-in news of another
// instance: read only when it says again what it said.
void runStoredJson(std::string_view input);
// The first frame on a connection: it opens exactly with the account's key and the challenge's
// proof, is refused once and closed otherwise; the client's readers of the server's handshake
// frames take only what they say.
void runHandshake(std::string_view input);
// A query or form: it writes and reads back the same, and the game reads the fields of a
// well-formed one as the server does.
void runUrlForm(std::string_view input);
// An HTTP request to the identity provider (with the parts of a sign-in under way): answered
// once, never redirecting anywhere but the app's loopback listener, no page with a script,
// tokens inspected only for the app.
void runIdentity(std::string_view input);
// The server's settings file: refused with a reason, or settings within their ranges.
void runServerSettings(std::string_view input);
// The desktop sign-in's token answer and its kept session file: a session holds the token sent
// and ends after now and within the longest life; signed in exactly as the file says.
void runSocialSession(std::string_view input);
// An HTTP answer read off a loopback socket by the game's HTTP client: the message the text
// holds, whole, or nothing.
void runHttpReply(std::string_view input);
// "UserDefault.json" and "device_id.txt": kept values read as the file has them or the default,
// a later set loses nothing; the device id is of its shape and the same on every start.
void runUserDefaults(std::string_view input);
// The browser build's property-list reader: what it reads of a packed list is what the desktop's
// XML reader reads of the same list.
void runPropertyListJson(std::string_view input);
// A reported attempt's record, decoded and replayed as the server does: a refusal names the
// attempt and says why; an accepted one is within the limits, reads back the same, and replays to
// the same result as the level model's own replay, every input taken.
void runResultCheck(std::string_view input);

}  // namespace fuzz
