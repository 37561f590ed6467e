#pragma once
// GL textures for the engine's textures: picture files are decoded and uploaded the first time
// they are drawn; in-memory pictures (glyph pages) are uploaded again whenever their generation
// changes. Rows go up as stored, top row first, which matches v = 0 at the top of a picture.
#include <GLES2/gl2.h>

#include <unordered_map>

#include "engine/Renderer.h"
#include "engine/Texture.h"

namespace engine::gl {

class TextureStore {
public:
    explicit TextureStore(RenderStats& stats);
    ~TextureStore();
    TextureStore(const TextureStore&) = delete;
    TextureStore& operator=(const TextureStore&) = delete;

    // The GL texture to draw `texture` with, uploaded if needed; null gives plain white, so the
    // vertex colour shows as it is.
    GLuint prepare(const Texture2D* texture);
    // After the context was lost: every texture name is dropped unfreed and uploads again when
    // next drawn.
    void forgetAll();

private:
    void makeWhite();
    GLuint handleFor(const Texture2D& texture);
    void uploadFile(const Texture2D& texture);
    void uploadPixels(const Texture2D& texture);

    RenderStats& stats_;
    GLuint white_ = 0;
    // Keyed by the texture object; an entry is ours only while the object still carries our
    // handle (a new texture at a freed address starts with handle 0 and takes the GL name over).
    std::unordered_map<const Texture2D*, GLuint> textures_;
};

}  // namespace engine::gl
