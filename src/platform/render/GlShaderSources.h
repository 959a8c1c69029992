#pragma once
// The GLSL of the built-in shaders. The bodies are written to compile both as desktop
// OpenGL 3.3 core and as OpenGL ES 3.0: only the version line differs, and it is put in
// front when a program is built.
#include <string>
#include <string_view>

class GlShaderSources {
public:
    // "#version 330 core" or "#version 300 es", with a newline.
    static const char* VersionLine(bool gles);
    // The one vertex stage all built-in shaders share.
    static const char* Vertex();
    // The fragment stage of a built-in shader; nullptr for an unknown name.
    static const char* Fragment(std::string_view shaderName);
    // A whole stage: version line and body.
    static std::string Stage(bool gles, const char* body) { return std::string(VersionLine(gles)) + body; }
};
