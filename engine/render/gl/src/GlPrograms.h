#pragma once
// Linked GL programs for the shader programs nodes name, compiled on first use and kept for the
// renderer's life. A program that does not build is logged once and drawn with the standard
// program instead, so a broken shader file shows the picture unfiltered rather than nothing.
#include <GLES2/gl2.h>

#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Renderer.h"
#include "engine/Shader.h"

namespace engine::gl {

// Set by this renderer for programs that declare it: the size of one texel of the bound
// texture in texture coordinates, so filters (blur) can step by pixels of the picture.
inline constexpr const char* kUniformTexelSize = "u_texelSize";

struct LinkedProgram {
    GLuint id = 0;
    GLint mvp = -1;
    GLint texture = -1;
    GLint texelSize = -1;
    std::uint64_t mvpFrame = 0;  // the frame whose projection is loaded
    // Locations of the state uniforms asked for so far (-1: not in the program).
    std::vector<std::pair<std::string, GLint>> uniforms;

    GLint uniformLocation(const std::string& name);
};

class ProgramCache {
public:
    explicit ProgramCache(RenderStats& stats);
    ~ProgramCache();
    ProgramCache(const ProgramCache&) = delete;
    ProgramCache& operator=(const ProgramCache&) = delete;

    // The program to draw a state with (null: the standard program).
    LinkedProgram& get(const ProgramState* state);
    // After the context was lost: every program is dropped unfreed and compiles again when next
    // drawn; a program that failed to build is not tried again.
    void forgetAll();

private:
    void buildStandard();
    std::optional<LinkedProgram> build(const std::string& name, const std::string& vertex, const std::string& fragment);

    RenderStats& stats_;
    LinkedProgram standard_;
    // Keyed by the shader program object; an entry is ours only while the object still carries
    // our handle (a new object at a freed address starts with handle 0).
    std::unordered_map<const ShaderProgram*, LinkedProgram> programs_;
};

}  // namespace engine::gl
