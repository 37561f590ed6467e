#pragma once
// Writes RGBA pixels (top row first) as a PNG file, atomically: a failed write leaves any older
// file of that name untouched.
#include <cstdint>
#include <string>
#include <vector>

namespace engine::gl {

bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba);

}  // namespace engine::gl
