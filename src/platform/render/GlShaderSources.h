#pragma once
// The GLSL of the built-in shaders. The bodies are written to compile both as desktop
// OpenGL 3.3 core and as OpenGL ES 3.0 (and so WebGL 2): only the version line differs, and
// it is put in front when a program is built, with the fragment stages' common part.
//
// No stage relies on texture swizzle, which GL ES 3.0 has but WebGL 2 lacks: a one-channel
// texture is stored as red, and a sampler that may hold one has a `bool u<Sampler>AlphaOnly`
// that the backend sets when it binds the texture.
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
    // What every fragment stage starts with: its precision and Texel(), which reads a
    // one-channel texture as white with that alpha.
    static const char* FragmentCommon();
    // A whole stage: version line and body; a fragment stage has the common part between.
    static std::string Stage(bool gles, const char* body) { return std::string(VersionLine(gles)) + body; }
    static std::string FragmentStage(bool gles, const char* body) {
        return std::string(VersionLine(gles)) + FragmentCommon() + body;
    }
};
