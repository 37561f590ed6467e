/*
 * Sets up an OpenGL ES 2 context that draws into a texture instead of a window, and hands back the
 * drawn picture as bytes. create() refuses bad sizes and passes the rest to init(), which goes
 * from display to context to framebuffer and gives a reason at the first step that fails.
 * release() undoes what init() made, and both the destructor and recreate() use it. GL calls act
 * on whichever context is current, so makeCurrent() comes before drawing or readPixels() if
 * another context may have been current in between.
 */
#include "engine/gl/OffscreenContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace engine::gl {

// Holds the EGL handles behind a pointer. An EGL_NO_CONTEXT context doubles as the sign that there
// is nothing for release() to free.
struct OffscreenContext::Egl {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
};

namespace {

// Looks for a whole name in a space-separated list. A plain substring search would find
// "EGL_KHR_image" inside "EGL_KHR_image_base", so a hit counts only with a space or an end of the
// list on both sides; otherwise the search moves on by one character.
bool hasExtension(const char* list, const char* name) {
    if (!list) return false;
    const size_t length = std::strlen(name);
    for (const char* at = std::strstr(list, name); at; at = std::strstr(at + 1, name)) {
        const bool starts = at == list || at[-1] == ' ';
        const bool ends = at[length] == ' ' || at[length] == '\0';
        if (starts && ends) return true;
    }
    return false;
}

// Mesa's surfaceless platform needs no display server; without it (another EGL vendor) the
// default display is the next best thing.
EGLDisplay openDisplay() {
    // Asking without a display gives the client extensions. The answer is null where EGL cannot
    // list them, which hasExtension() takes as "not there".
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
        EGLDisplay display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display != EGL_NO_DISPLAY) return display;
    }
    return eglGetDisplay(EGL_DEFAULT_DISPLAY);
}

// eglGetError() reports on the latest EGL call of this thread and resets the code, so this must
// run straight after the call that failed.
std::string eglError(const char* what) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%04x", static_cast<unsigned>(eglGetError()));
    return std::string(what) + " failed (EGL error " + code + ")";
}

}  // namespace

OffscreenContext::OffscreenContext(int width, int height)
    : width_(width), height_(height), egl_(std::make_unique<Egl>()) {}

std::unique_ptr<OffscreenContext> OffscreenContext::create(int width, int height, std::string* whyNot) {
    std::string reason;
    std::unique_ptr<OffscreenContext> context;
    if (width <= 0 || height <= 0) {
        reason = "the size must be positive";
    } else {
        // The constructor makes no EGL calls. If init() fails halfway, reset() runs the
        // destructor, which frees whatever had been made by then.
        context.reset(new OffscreenContext(width, height));
        if (!context->init(reason)) context.reset();
    }
    if (!context && whyNot) *whyNot = reason;
    return context;
}

bool OffscreenContext::init(std::string& whyNot) {
    egl_->display = openDisplay();
    EGLint major = 0, minor = 0;
    if (egl_->display == EGL_NO_DISPLAY || !eglInitialize(egl_->display, &major, &minor)) {
        whyNot = eglError("eglInitialize");
        return false;
    }
    // Making a context current without a surface depends on this extension, so it is checked
    // before any context exists.
    if (!hasExtension(eglQueryString(egl_->display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context")) {
        whyNot = "the EGL display has no EGL_KHR_surfaceless_context";
        return false;
    }
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        whyNot = eglError("eglBindAPI(OpenGL ES)");
        return false;
    }
    // No surface is ever made, so any surface type will do (0 matches every config).
    // clang-format off
    const EGLint configAttributes[] = {
        EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
        EGL_SURFACE_TYPE, 0,
        EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
        EGL_NONE};
    // clang-format on
    EGLConfig config = nullptr;
    EGLint configs = 0;
    // eglChooseConfig() can succeed and still match nothing, hence the separate test of the count.
    if (!eglChooseConfig(egl_->display, configAttributes, &config, 1, &configs) || configs < 1) {
        whyNot = "no EGL config renders OpenGL ES 2 with 8-bit RGBA";
        return false;
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    egl_->context = eglCreateContext(egl_->display, config, EGL_NO_CONTEXT, contextAttributes);
    if (egl_->context == EGL_NO_CONTEXT) {
        whyNot = eglError("eglCreateContext(OpenGL ES 2)");
        return false;
    }
    // From here on the GL calls have a context to act on; the size limit below cannot be asked for
    // any earlier.
    if (!eglMakeCurrent(egl_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, egl_->context)) {
        whyNot = eglError("eglMakeCurrent");
        return false;
    }
    GLint limit = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &limit);
    if (width_ > limit || height_ > limit) {
        whyNot = "the size exceeds the GPU's limit of " + std::to_string(limit) + " pixels";
        return false;
    }
    glGenTextures(1, &colorTexture_);
    glBindTexture(GL_TEXTURE_2D, colorTexture_);
    // The default minifying filter reads mipmaps, and only level 0 is made here.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // The null pointer reserves storage without filling it, so the contents are undefined until
    // something is drawn or cleared.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture_, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        whyNot = "the offscreen framebuffer is incomplete";
        return false;
    }
    return true;
}

OffscreenContext::~OffscreenContext() { release(); }

void OffscreenContext::release() {
    if (egl_->context == EGL_NO_CONTEXT) return;
    // The GL names belong to this context, so it has to be current for them to be deleted. If that
    // fails they are only forgotten here, and the context is destroyed all the same.
    if (eglMakeCurrent(egl_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, egl_->context)) {
        if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
        if (colorTexture_) glDeleteTextures(1, &colorTexture_);
    }
    framebuffer_ = colorTexture_ = 0;
    // A context that is still current is not really destroyed until it is let go, so it is unbound
    // first.
    eglMakeCurrent(egl_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(egl_->display, egl_->context);
    egl_->context = EGL_NO_CONTEXT;
    // The display is not terminated: other contexts of this process may still use it.
}

// Builds a new context of the same size. GL objects made in the old one do not carry over, so
// their names must not be used afterwards.
bool OffscreenContext::recreate(std::string* whyNot) {
    release();
    std::string reason;
    if (init(reason)) return true;
    if (whyNot) *whyNot = reason;
    return false;
}

bool OffscreenContext::makeCurrent() {
    if (!eglMakeCurrent(egl_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, egl_->context)) return false;
    // Without a surface there is no default framebuffer to draw to, so ours is bound again in case
    // another one was left bound.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    return true;
}

void OffscreenContext::finish() const { glFinish(); }

// Reads from the framebuffer bound at the moment and returns tightly packed RGBA, top row first.
// The result has width * height * 4 bytes, the size writePng() insists on.
std::vector<std::uint8_t> OffscreenContext::readPixels() const {
    const size_t row = static_cast<size_t>(width_) * 4;
    std::vector<std::uint8_t> pixels(row * static_cast<size_t>(height_));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL reads bottom row first.
    for (int y = 0; y < height_ / 2; ++y) {
        // Rows are swapped in pairs from the outside in. With height 5, rows 0 and 4 and then 1
        // and 3 change places, and row 2 stays.
        auto top = pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * row);
        auto bottom = pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(height_ - 1 - y) * row);
        std::swap_ranges(top, top + static_cast<std::ptrdiff_t>(row), bottom);
    }
    return pixels;
}

}  // namespace engine::gl
