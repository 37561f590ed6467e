/*
 * Folds a board's tile codes into one order-dependent 64-bit number.
 */
#include "board/Grid.h"

namespace board {

std::uint64_t Grid::hash() const {
    constexpr std::uint64_t kPrime = 1099511628211ULL;
    std::uint64_t value = kEmptyHash;
    for (const int code : codes) {
        for (int shift = 0; shift < 32; shift += 8) {
            // Taking bytes by shifting, not from memory, keeps the hash independent of machine
            // byte order.
            value ^= static_cast<std::uint64_t>((code >> shift) & 0xFF);
            value *= kPrime;
        }
    }
    return value;
}

}  // namespace board
