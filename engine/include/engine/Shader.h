#pragma once
// Shader programs and per-node program state.
//
// A ShaderProgram is built once per pair of source files and shared by every node that uses it;
// renderers compile it on first use. Each node keeps its own ProgramState: the shared program
// plus that node's float uniform values.
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// Attribute names every vertex shader uses, bound to locations 0, 1, 2.
inline constexpr const char* kAttributePosition = "a_position";
inline constexpr const char* kAttributeColor = "a_color";
inline constexpr const char* kAttributeTexCoord = "a_texCoord";
// Uniforms renderers set: the projection from world to clip space, and the texture unit.
inline constexpr const char* kUniformMVP = "u_MVPMatrix";
inline constexpr const char* kUniformTexture = "u_texture";

class ShaderProgram {
public:
    ShaderProgram(std::string key, std::string vertexSource, std::string fragmentSource)
        : key_(std::move(key)), vertexSource_(std::move(vertexSource)), fragmentSource_(std::move(fragmentSource)) {}

    const std::string& getKey() const { return key_; }
    const std::string& getVertexSource() const { return vertexSource_; }
    const std::string& getFragmentSource() const { return fragmentSource_; }

    // Renderer-private handle (0 = not compiled yet).
    mutable unsigned rendererHandle = 0;
    mutable bool failed = false;

private:
    std::string key_;
    std::string vertexSource_;
    std::string fragmentSource_;
};

class ProgramState {
public:
    explicit ProgramState(std::shared_ptr<const ShaderProgram> program) : program_(std::move(program)) {}

    const ShaderProgram* getProgram() const { return program_.get(); }
    void setUniformFloat(const std::string& name, float value);
    // Nothing when the uniform was never set.
    const float* getUniformFloat(const std::string& name) const;
    const std::vector<std::pair<std::string, float>>& getUniforms() const { return uniforms_; }

    // Two states draw alike when they use the same program with the same uniform values; a
    // null state is the standard program.
    static bool drawsAlike(const ProgramState* a, const ProgramState* b);

private:
    std::shared_ptr<const ShaderProgram> program_;
    std::vector<std::pair<std::string, float>> uniforms_;
};

class ShaderCache {
public:
    static ShaderCache& getInstance();
    // The program built from two asset files, read and built once; nothing when a file is
    // missing (logged).
    std::shared_ptr<const ShaderProgram> getProgram(const std::string& vertexFile, const std::string& fragmentFile);
    // The standard program for textured nodes, built into the engine.
    static const std::string& standardVertexSource();
    static const std::string& standardFragmentSource();
    void clear() { programs_.clear(); }
    size_t size() const { return programs_.size(); }

private:
    std::vector<std::shared_ptr<const ShaderProgram>> programs_;
};

}  // namespace engine
