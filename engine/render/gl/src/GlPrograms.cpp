/*
 * Compiles and links shader source into GL programs and picks the one each draw uses. A lookup
 * goes from the draw's state to its shader program object, then to the cached link result, and
 * compiles only on a miss. Whatever cannot be built falls back to the standard program, which is
 * built in the constructor and again after a context loss. Construction, lookup and destruction
 * all make GL calls, so the context must be current for each.
 */
#include "GlPrograms.h"

#include "engine/Log.h"

namespace engine::gl {
namespace {

// The shader text is GLSL ES 1.00 without a version line. Positions stay highp in the vertex
// stage: mediump there is half precision on many phone GPUs, too coarse for positions on a screen
// some thousand points tall.
constexpr const char* kVertexHeader = "#version 100\nprecision highp float;\n";
// GLSL ES 1.00 gives floats no default precision in the fragment stage, so a shader that declares
// none would not compile without this.
constexpr const char* kFragmentHeader = "#version 100\nprecision mediump float;\n";

std::string withHeader(const char* header, const std::string& source) {
    // A version directive has to come first in the source, so text that opens with one is passed
    // on whole and must declare its own precision.
    if (source.compare(0, 8, "#version") == 0) return source;
    return header + source;
}

std::string infoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    // The reported length includes the terminating NUL. At least one byte is kept, so an empty log
    // still leaves a terminator for the trim below to find.
    std::string text(static_cast<size_t>(length > 0 ? length : 1), '\0');
    if (isProgram) {
        glGetProgramInfoLog(object, length, nullptr, text.data());
    } else {
        glGetShaderInfoLog(object, length, nullptr, text.data());
    }
    text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
    return text;
}

// Returns 0 on failure, which GL never uses as a shader name, so callers can test the result
// directly.
GLuint compileShader(GLenum type, const std::string& source, const std::string& name) {
    const GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        log("SHADER: [%s] %s shader does not compile: %s", name.c_str(),
            type == GL_VERTEX_SHADER ? "vertex" : "fragment", infoLog(shader, false).c_str());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Links with the engine's attribute locations; 0 when either stage or the link fails (logged).
GLuint linkProgram(const std::string& name, const std::string& vertexSource, const std::string& fragmentSource) {
    // Both stages compile before either is checked, so one attempt logs the errors of both.
    const GLuint vertex = compileShader(GL_VERTEX_SHADER, withHeader(kVertexHeader, vertexSource), name);
    const GLuint fragment = compileShader(GL_FRAGMENT_SHADER, withHeader(kFragmentHeader, fragmentSource), name);
    if (!vertex || !fragment) {
        if (vertex) glDeleteShader(vertex);
        if (fragment) glDeleteShader(fragment);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    // Attribute bindings take effect only at link time, so they precede glLinkProgram. Fixed
    // locations let the renderer set up its vertex layout without asking each program.
    glBindAttribLocation(program, 0, kAttributePosition);
    glBindAttribLocation(program, 1, kAttributeColor);
    glBindAttribLocation(program, 2, kAttributeTexCoord);
    glLinkProgram(program);
    // Flagged for deletion now, freed with the program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        log("SHADER: [%s] does not link: %s", name.c_str(), infoLog(program, true).c_str());
        // Also frees the two shaders, which were waiting on the program they are attached to.
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

}  // namespace

// A linear search suits the few names a program is asked for. Misses are stored as -1 too, so an
// absent uniform costs one driver query, not one per draw.
GLint LinkedProgram::uniformLocation(const std::string& name) {
    for (const auto& [known, location] : uniforms) {
        if (known == name) return location;
    }
    const GLint location = glGetUniformLocation(id, name.c_str());
    uniforms.emplace_back(name, location);
    return location;
}

ProgramCache::ProgramCache(RenderStats& stats) : stats_(stats) { buildStandard(); }

// The old record is reset, not deleted, because after a context loss its name is no longer ours.
// If the build fails, id stays 0.
void ProgramCache::buildStandard() {
    // The standard source is built into the engine; should it ever fail, nothing textured draws
    // and the log says why.
    standard_ = LinkedProgram();
    if (auto standard = build("standard", ShaderCache::standardVertexSource(), ShaderCache::standardFragmentSource())) {
        standard_ = std::move(*standard);
    }
}

// Shader objects keep their old handles, but with the map empty get() finds no entry to compare
// them with and builds anew.
void ProgramCache::forgetAll() {
    programs_.clear();
    buildStandard();
}

ProgramCache::~ProgramCache() {
    if (standard_.id) glDeleteProgram(standard_.id);
    for (const auto& [program, linked] : programs_) glDeleteProgram(linked.id);
}

std::optional<LinkedProgram> ProgramCache::build(const std::string& name, const std::string& vertex,
                                                 const std::string& fragment) {
    // Counts attempts, so failed builds are included.
    ++stats_.shaderCompiles;
    const GLuint id = linkProgram(name, vertex, fragment);
    if (!id) return std::nullopt;
    LinkedProgram built;
    built.id = id;
    built.mvp = glGetUniformLocation(id, kUniformMVP);
    built.texture = glGetUniformLocation(id, kUniformTexture);
    built.texelSize = glGetUniformLocation(id, kUniformTexelSize);
    // glUniform1i writes to the program in use. The sampler value is stored in the program, so
    // setting unit 0 once is enough; the renderer activates that unit each frame.
    glUseProgram(id);
    if (built.texture >= 0) glUniform1i(built.texture, 0);
    return built;
}

LinkedProgram& ProgramCache::get(const ProgramState* state) {
    const ShaderProgram* program = state ? state->getProgram() : nullptr;
    if (!program) return standard_;
    auto found = programs_.find(program);
    if (found != programs_.end()) {
        // The address alone does not prove identity, so the handle written at build time must
        // match as well.
        if (program->rendererHandle == found->second.id) return found->second;
        // The object we built for is gone and a new one took its address.
        glDeleteProgram(found->second.id);
        programs_.erase(found);
    }
    // A failure is remembered on the shader object, which keeps a broken shader from compiling and
    // logging again on every draw.
    if (program->failed) return standard_;
    auto built = build(program->getKey(), program->getVertexSource(), program->getFragmentSource());
    if (!built) {
        program->failed = true;
        return standard_;
    }
    program->rendererHandle = built->id;
    // The returned reference survives later insertions, since unordered_map does not move its
    // elements; erasing the entry ends it.
    return programs_.emplace(program, std::move(*built)).first->second;
}

}  // namespace engine::gl
