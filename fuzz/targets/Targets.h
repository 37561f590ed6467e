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

}  // namespace fuzz
