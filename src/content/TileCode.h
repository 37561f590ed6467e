#pragma once
// Tile class codes: what one board cell holds, as one int.
//
// A code is a kind code plus a type code: kinds are below 100 (foods 0..24 and 30..32, the five
// figures 25..29), types are multiples of 100 (0 plain, 100 rotten, 200 poisoned, 300 bomb). A
// rotten tomato is 124, a poisoned rice 231. Everything that asks whether two tiles are the same
// food (figures, rows of one kind, the move search, food missions) compares kinds and ignores the
// type. This is the only place that knows how the two parts are packed; everyone else asks here.
//
// The figure codes travel in the same int where a code is expected (a collected figure is
// offered to the missions like a tile), but no tile ever holds one.
//
// Depends on nothing: the level editor, the server's content checks and the board share it.

namespace tilecode {

// The step between type codes; a kind is always below it.
constexpr int kTypeStep = 100;

// The modifier of a tile, in the order of its type codes.
enum class Modifier : int { PLAIN = 0, ROTTEN = 1, POISONED = 2, BOMB = 3 };

// The figures' kind codes: what the shape detector answers and COLLECT_SHAPE missions count.
constexpr int kFatman = 25;     // T
constexpr int kLongHorse = 26;  // L
constexpr int kSnake = 27;      // S or Z
constexpr int kSquare = 28;     // 2 x 2 block
constexpr int kStick = 29;      // four in a line

// The food (or figure) of a code, whatever its modifier: 224 -> 24.
constexpr int kind(int code) { return code % kTypeStep; }

// The modifier of a code: 124 -> ROTTEN. Codes of 400 and more give a value outside the four
// named ones; callers treat it as they treat BOMB (no rule of its own).
constexpr Modifier modifier(int code) { return static_cast<Modifier>(code / kTypeStep); }

constexpr bool isRotten(int code) { return modifier(code) == Modifier::ROTTEN; }
constexpr bool isPoisoned(int code) { return modifier(code) == Modifier::POISONED; }

// The type code of a modifier: ROTTEN -> 100.
constexpr int typeCode(Modifier modifier) { return static_cast<int>(modifier) * kTypeStep; }

// A kind and a type code (as the vocabulary gives them) made into a tile class code.
constexpr int make(int kind, int typeCode) { return kind + typeCode; }
constexpr int make(int kind, Modifier modifier) { return make(kind, typeCode(modifier)); }

}  // namespace tilecode
