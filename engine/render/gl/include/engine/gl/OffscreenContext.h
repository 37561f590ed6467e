#pragma once
// A GLES 2 context with no window and no display server: Mesa's surfaceless EGL platform with a
// framebuffer object of a fixed size as the drawing target. Used for screenshots, tests and
// benchmarks.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine::gl {

class OffscreenContext {
public:
    // Nothing when EGL cannot give a GLES 2 context of that size; `whyNot` then says why.
    static std::unique_ptr<OffscreenContext> create(int width, int height, std::string* whyNot = nullptr);
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    // Makes the context current on this thread with its framebuffer bound (create() already did).
    bool makeCurrent();
    // Destroys the context, and every GL object in it, and makes a new one of the same size
    // current: what a phone does to an app that went to the background. False (with `whyNot`)
    // when no new context could be made; the object is then unusable.
    bool recreate(std::string* whyNot = nullptr);
    int width() const { return width_; }
    int height() const { return height_; }
    // Waits until what was drawn is done, as a window's buffer swap does. WARNING: frames that
    // are never finished (nor read back) pile up their commands in a software GL, some megabytes
    // a frame; run frames one after another only with this between them.
    void finish() const;
    // Waits for drawing to finish and returns the framebuffer as RGBA, top row first.
    std::vector<std::uint8_t> readPixels() const;

private:
    struct Egl;
    OffscreenContext(int width, int height);
    bool init(std::string& whyNot);
    void release();

    int width_, height_;
    std::unique_ptr<Egl> egl_;
    unsigned framebuffer_ = 0, colorTexture_ = 0;
};

}  // namespace engine::gl
