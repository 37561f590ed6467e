/*
 * Makes blank textures in memory and caches textures made from picture files. For a file, addImage
 * reads only the dimensions from the header; no pixels are decoded here. The stb_image
 * implementation is compiled in this source, limited to PNG and JPEG, so no other linked source
 * may define it too.
 */
#include "engine/Texture.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb_image.h>

namespace engine {

std::shared_ptr<Texture2D> Texture2D::createInMemory(std::string name, int width, int height, PixelFormat format) {
    auto texture = std::make_shared<Texture2D>(std::move(name), width, height);
    texture->inMemory_ = true;
    texture->format_ = format;
    // Widening before multiplying keeps a large width times height from overflowing int.
    texture->pixels_.assign(
        static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(bytesPerPixel(format)), 0);
    return texture;
}

TextureCache& TextureCache::getInstance() {
    static TextureCache cache;
    return cache;
}

std::shared_ptr<Texture2D> TextureCache::addImage(const std::string& file) {
    const std::string path = FileUtils::getInstance().fullPathForFilename(file);
    // The resolved path is the key, so different names for one file share a texture.
    const std::string& key = path.empty() ? file : path;
    const auto found = textures_.find(key);
    // This may be a remembered miss, so a cache hit can still return null.
    if (found != textures_.end()) return found->second;

    std::shared_ptr<Texture2D> texture;
    if (!path.empty()) {
        if (const auto bytes = FileUtils::readFile(path)) {
            int width = 0, height = 0, channels = 0;
            if (stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes->data()), static_cast<int>(bytes->size()),
                                      &width, &height, &channels)) {
                texture = std::make_shared<Texture2D>(path, width, height);
            }
        }
    }
    if (!texture) log("TEXTURE: [%s] missing or not an image", file.c_str());
    // Misses are remembered too, so a missing picture is reported once, not every frame.
    textures_[key] = texture;
    return texture;
}

}  // namespace engine
