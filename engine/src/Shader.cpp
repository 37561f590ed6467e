/*
 * Holds the float uniforms that go with a shader program, and hands out shared programs built from
 * pairs of source files. The cache is a single instance: getProgram first looks for a program
 * whose key joins both file names, and reads the files only when there is none. States compare
 * programs by pointer, which is enough for programs that came from the cache, since one pair gives
 * one object.
 */
#include "engine/Shader.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {

void ProgramState::setUniformFloat(const std::string& name, float value) {
    for (auto& uniform : uniforms_) {
        if (uniform.first == name) {
            uniform.second = value;
            return;
        }
    }
    uniforms_.emplace_back(name, value);
}

// The pointer leads into the stored list, so adding another uniform can leave it dangling. Read
// the value before the next setUniformFloat.
const float* ProgramState::getUniformFloat(const std::string& name) const {
    for (const auto& uniform : uniforms_) {
        if (uniform.first == name) return &uniform.second;
    }
    return nullptr;
}

// The uniform lists are compared in order: a=1, b=2 and b=2, a=1 hold the same values but count as
// different.
bool ProgramState::drawsAlike(const ProgramState* a, const ProgramState* b) {
    if (a == b) return true;
    if (!a || !b) return false;
    return a->program_ == b->program_ && a->uniforms_ == b->uniforms_;
}

ShaderCache& ShaderCache::getInstance() {
    static ShaderCache cache;
    return cache;
}

std::shared_ptr<const ShaderProgram> ShaderCache::getProgram(const std::string& vertexFile,
                                                             const std::string& fragmentFile) {
    const std::string key = vertexFile + "|" + fragmentFile;
    for (const auto& program : programs_) {
        if (program->getKey() == key) return program;
    }
    const auto vertex = FileUtils::getInstance().getStringFromFile(vertexFile);
    const auto fragment = FileUtils::getInstance().getStringFromFile(fragmentFile);
    if (!vertex || !fragment) {
        // When both files are missing, only the vertex file is named. The failure is not cached,
        // so the next call tries the files again.
        log("SHADER: [%s] missing shader source", (vertex ? fragmentFile : vertexFile).c_str());
        return nullptr;
    }
    auto program = std::make_shared<const ShaderProgram>(key, *vertex, *fragment);
    programs_.push_back(program);
    return program;
}

// GLSL that compiles as GLSL ES 1.00 and as desktop GLSL 1.20 (renderers prepend a version and
// precision header).
const std::string& ShaderCache::standardVertexSource() {
    static const std::string source = R"(attribute vec2 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform mat4 u_MVPMatrix;
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
void main() {
    gl_Position = u_MVPMatrix * vec4(a_position, 0.0, 1.0);
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";
    return source;
}

const std::string& ShaderCache::standardFragmentSource() {
    static const std::string source = R"(varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = v_fragmentColor * texture2D(u_texture, v_texCoord);
}
)";
    return source;
}

}  // namespace engine
