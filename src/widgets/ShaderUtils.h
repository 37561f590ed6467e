#pragma once
// The blur and grey looks of image nodes. Programs are built once per pair of shader files and
// shared; each node gets its own program state, so its uniform values are its own.
namespace engine {
class Sprite;
}

class ShaderUtils {
public:
    static void setBlurShader(engine::Sprite* node);
    // The grey is multiplied by `scale`: the game passes 0.5 (star and time bars' backgrounds);
    // `lift` is then added, so a locked tile reads as greyed out rather than as a black shape.
    static void setGrayShader(engine::Sprite* node, float scale, float lift = 0);
    // Back to the standard program for textured nodes.
    static void removeShaderProgram(engine::Sprite* node);
    // A star earned shows its own gold; one not earned is plainly grey, not a slightly blurred
    // gold that reads as earned (the map's level boxes, the success page, the score bar).
    static void showStarEarned(engine::Sprite* star, bool earned);
};
