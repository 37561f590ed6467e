#pragma once
// Hex digits for ids: of given bytes, or of fresh random ones (the system's generator).
#include <cstddef>
#include <string>

namespace sdk::backend {

std::string toHex(const unsigned char* bytes, std::size_t count);
// 2 x byteCount lower-case hex digits.
std::string randomHex(std::size_t byteCount);

}  // namespace sdk::backend
