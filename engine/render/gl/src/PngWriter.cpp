/*
 * Encodes RGBA pixels as a PNG in memory and then writes the result to disk in one go, so a failed
 * encoding never touches the target path. Each failure is logged with the path and returned as
 * false.
 */
#include "engine/gl/PngWriter.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine::gl {
namespace {
// The encoder may hand over its output in several pieces, so each is appended to the string that
// context points to.
void appendBytes(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}
}  // namespace

bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba) {
    // The sign tests come first because a negative int would turn into a huge size_t. A 2 x 3
    // picture needs exactly 24 bytes.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        log("PNG: [%s] %d x %d does not match %zu bytes of pixels", path.c_str(), width, height, rgba.size());
        return false;
    }
    std::string png;
    if (!stbi_write_png_to_func(appendBytes, &png, width, height, 4, rgba.data(), width * 4)) {
        log("PNG: [%s] could not be encoded", path.c_str());
        return false;
    }
    if (!FileUtils::writeFileAtomically(path, png)) {
        log("PNG: [%s] could not be written", path.c_str());
        return false;
    }
    return true;
}

}  // namespace engine::gl
