#include "GlTextures.h"

#include <stb_image.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/Log.h"

namespace engine::gl {
namespace {

GLuint newTexture() {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    // Pictures of any size: GLES 2 samples non-power-of-two textures only without mipmaps and
    // with clamping.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return id;
}

void uploadRgba(int width, int height, const void* pixels) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
}

// Coverage goes up as luminance-alpha with full luminance, which samples as white with that
// alpha, as every program expects of a glyph. It is widened a band of rows at a time, so no
// second copy of the whole page is ever made.
void uploadCoverage(int width, int height, const std::uint8_t* coverage) {
    constexpr size_t kBandBytes = 64 * 1024;
    const auto w = static_cast<size_t>(width);
    const int rowsPerBand = static_cast<int>(std::max<size_t>(1, kBandBytes / (w * 2)));
    std::vector<std::uint8_t> band(static_cast<size_t>(rowsPerBand) * w * 2);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE_ALPHA, width, height, 0, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, nullptr);
    for (int y = 0; y < height; y += rowsPerBand) {
        const int rows = std::min(rowsPerBand, height - y);
        const std::uint8_t* from = coverage + static_cast<size_t>(y) * w;
        for (size_t i = 0; i < static_cast<size_t>(rows) * w; ++i) {
            band[2 * i] = 255;
            band[2 * i + 1] = from[i];
        }
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, width, rows, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, band.data());
    }
}

// What a picture that cannot be drawn becomes: one transparent pixel, so it shows nothing
// instead of a white block.
void uploadNothing() {
    const std::uint8_t clear[4] = {0, 0, 0, 0};
    uploadRgba(1, 1, clear);
}

bool fitsLimits(int width, int height) {
    GLint limit = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
    return width > 0 && height > 0 && width <= limit && height <= limit;
}

}  // namespace

TextureStore::TextureStore(RenderStats& stats) : stats_(stats) { makeWhite(); }

void TextureStore::makeWhite() {
    white_ = newTexture();
    const std::uint8_t white[4] = {255, 255, 255, 255};
    uploadRgba(1, 1, white);
}

void TextureStore::forgetAll() {
    textures_.clear();
    makeWhite();
}

TextureStore::~TextureStore() {
    glDeleteTextures(1, &white_);
    for (const auto& [texture, id] : textures_) glDeleteTextures(1, &id);
}

GLuint TextureStore::handleFor(const Texture2D& texture) {
    auto found = textures_.find(&texture);
    if (found != textures_.end() && texture.rendererHandle == found->second) return found->second;
    // New to this renderer (or a new object at a dead one's address, whose GL name we reuse).
    const GLuint id = found != textures_.end() ? found->second : newTexture();
    textures_[&texture] = id;
    texture.rendererHandle = id;
    glBindTexture(GL_TEXTURE_2D, id);
    if (texture.isInMemory()) {
        uploadPixels(texture);
    } else {
        uploadFile(texture);
    }
    return id;
}

GLuint TextureStore::prepare(const Texture2D* texture) {
    if (!texture) return white_;
    const GLuint id = handleFor(*texture);
    if (texture->isInMemory() && texture->uploadedGeneration != texture->getGeneration()) {
        glBindTexture(GL_TEXTURE_2D, id);
        uploadPixels(*texture);
    }
    return id;
}

void TextureStore::uploadFile(const Texture2D& texture) {
    ++stats_.textureUploads;
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load(texture.getPath().c_str(), &width, &height, &channels, 4);
    if (!pixels || !fitsLimits(width, height)) {
        log("TEXTURE: [%s] cannot be drawn: %s", texture.getPath().c_str(),
            pixels ? "larger than the GPU allows" : stbi_failure_reason());
        uploadNothing();
    } else {
        uploadRgba(width, height, pixels);
    }
    stbi_image_free(pixels);
}

void TextureStore::uploadPixels(const Texture2D& texture) {
    ++stats_.textureUploads;
    texture.uploadedGeneration = texture.getGeneration();
    const int width = texture.getPixelsWide(), height = texture.getPixelsHigh();
    const auto& pixels = texture.pixels();
    const auto bytes = static_cast<size_t>(Texture2D::bytesPerPixel(texture.getPixelFormat()));
    if (pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * bytes || !fitsLimits(width, height)) {
        log("TEXTURE: [%s] in-memory pixels do not match %d x %d", texture.getPath().c_str(), width, height);
        uploadNothing();
        return;
    }
    // The whole page again, not a sub-image: the pixel vector does not say which rows changed.
    if (texture.getPixelFormat() == PixelFormat::A8) {
        uploadCoverage(width, height, pixels.data());
    } else {
        uploadRgba(width, height, pixels.data());
    }
}

}  // namespace engine::gl
