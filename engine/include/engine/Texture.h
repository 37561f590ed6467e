#pragma once
// Textures as the node tree knows them: a size in pixels and either an image file (decoded by
// the renderer when it first draws it) or pixels made in memory (glyph atlases). Only image
// headers are read here, so headless runs know every size without decoding pictures, and no
// decoded copy of a picture is kept: a renderer that must upload it again (a new GL context)
// reads its file again.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Types.h"

namespace engine {

// How in-memory pixels are stored. A8 holds coverage only and is drawn as white with that
// alpha, so it samples exactly as RGBA (255, 255, 255, a) would, at a quarter of the memory.
enum class PixelFormat { RGBA8888, A8 };

class Texture2D {
public:
    Texture2D(std::string path, int width, int height) : path_(std::move(path)), width_(width), height_(height) {}
    // A texture whose pixels are owned here, zeroed; row 0 is the top row.
    static std::shared_ptr<Texture2D> createInMemory(std::string name, int width, int height,
                                                     PixelFormat format = PixelFormat::RGBA8888);
    static int bytesPerPixel(PixelFormat format) { return format == PixelFormat::A8 ? 1 : 4; }

    const std::string& getPath() const { return path_; }
    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSizeInPixels() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }

    bool isInMemory() const { return inMemory_; }
    PixelFormat getPixelFormat() const { return format_; }
    std::vector<std::uint8_t>& pixels() { return pixels_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    // Bumped whenever in-memory pixels change; renderers re-upload when it differs.
    std::uint64_t getGeneration() const { return generation_; }
    void markPixelsChanged() { ++generation_; }

    // Renderer-private state.
    mutable unsigned rendererHandle = 0;
    mutable std::uint64_t uploadedGeneration = 0;

private:
    std::string path_;
    int width_, height_;
    bool inMemory_ = false;
    PixelFormat format_ = PixelFormat::RGBA8888;
    std::vector<std::uint8_t> pixels_;
    std::uint64_t generation_ = 1;
};

class TextureCache {
public:
    static TextureCache& getInstance();
    // The texture of an asset (resolved through the search paths) or of an absolute path;
    // nothing when the file is missing or not an image (logged once).
    std::shared_ptr<Texture2D> addImage(const std::string& file);
    void removeAll() { textures_.clear(); }
    size_t size() const { return textures_.size(); }
    template <typename F>
    void forEach(F&& f) const {
        for (const auto& [key, texture] : textures_) f(*texture);
    }

private:
    std::unordered_map<std::string, std::shared_ptr<Texture2D>> textures_;
};

}  // namespace engine
