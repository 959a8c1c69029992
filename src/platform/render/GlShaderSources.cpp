#include "platform/render/GlShaderSources.h"

namespace {
// Vertices arrive in world space (the backend puts batched meshes there on the CPU), so the
// clipping variant can take them into its panel's space itself.
const char* kVertex = R"(
precision highp float;
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
out vec3 vWorld;
void main() {
    vUv = aUv;
    vColor = aColor;
    vWorld = aPosition;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Put in front of every fragment stage. A one-channel texture (ALPHA8) is stored in the red
// channel, as GL ES and WebGL 2 have no texture swizzle; Texel reads it as white with that
// alpha, and the backend says per sampler which kind it has bound.
const char* kFragmentCommon = R"(
precision mediump float;
vec4 Texel(sampler2D tex, bool alphaOnly, vec2 uv) {
    vec4 c = texture(tex, uv);
    return alphaOnly ? vec4(1.0, 1.0, 1.0, c.r) : c;
}
)";

const char* kUnlitTexture = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D _MainTex;
uniform bool uMainTexAlphaOnly;
uniform vec4 _Color;
out vec4 fragColor;
void main() {
    fragColor = vec4((Texel(_MainTex, uMainTexAlphaOnly, vUv) * _Color * vColor).rgb, 1.0);
}
)";

const char* kUnlitTransparent = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D _MainTex;
uniform bool uMainTexAlphaOnly;
uniform vec4 _Color;
out vec4 fragColor;
void main() {
    fragColor = Texel(_MainTex, uMainTexAlphaOnly, vUv) * _Color * vColor;
}
)";

// An atlas without an alpha channel (a JPEG) takes its alpha from the companion texture.
const char* kUnlitTransparentAlpha = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D _MainTex;
uniform bool uMainTexAlphaOnly;
uniform sampler2D _Alpha8Tex;
uniform bool uAlpha8TexAlphaOnly;
uniform int uHasAlpha8;
uniform vec4 _Color;
out vec4 fragColor;
void main() {
    vec4 c = Texel(_MainTex, uMainTexAlphaOnly, vUv);
    if (uHasAlpha8 != 0) c.a = Texel(_Alpha8Tex, uAlpha8TexAlphaOnly, vUv).a;
    fragColor = c * _Color * vColor;
}
)";

// The clipping panel's variant: _XyWidthHeight is the rectangle (its bottom-left corner,
// width and height) in the panel's space, which _WorldToLocal leads to; inside the edges it
// fades over _RangeLeftBottomRightTop units (0: a hard edge).
const char* kUnlitTransparentAlphaClip = R"(
in vec2 vUv;
in vec4 vColor;
in vec3 vWorld;
uniform sampler2D _MainTex;
uniform bool uMainTexAlphaOnly;
uniform sampler2D _Alpha8Tex;
uniform bool uAlpha8TexAlphaOnly;
uniform int uHasAlpha8;
uniform vec4 _Color;
uniform vec4 _XyWidthHeight;
uniform vec4 _RangeLeftBottomRightTop;
uniform highp mat4 _WorldToLocal;
out vec4 fragColor;
float Fade(float inside, float range) {
    return range > 0.0 ? clamp(inside / range, 0.0, 1.0) : 1.0;
}
void main() {
    highp vec2 p = (_WorldToLocal * vec4(vWorld, 1.0)).xy;
    float left = p.x - _XyWidthHeight.x;
    float bottom = p.y - _XyWidthHeight.y;
    float right = _XyWidthHeight.x + _XyWidthHeight.z - p.x;
    float top = _XyWidthHeight.y + _XyWidthHeight.w - p.y;
    if (min(min(left, right), min(bottom, top)) < 0.0) discard;
    vec4 c = Texel(_MainTex, uMainTexAlphaOnly, vUv);
    if (uHasAlpha8 != 0) c.a = Texel(_Alpha8Tex, uAlpha8TexAlphaOnly, vUv).a;
    c.a *= Fade(left, _RangeLeftBottomRightTop.x) * Fade(bottom, _RangeLeftBottomRightTop.y) *
           Fade(right, _RangeLeftBottomRightTop.z) * Fade(top, _RangeLeftBottomRightTop.w);
    fragColor = c * _Color * vColor;
}
)";

// Glyphs: the main texture is the font's coverage (an alpha texture, read as white with
// alpha); the colour comes from the vertices (rich text) and the material.
const char* kText = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D _MainTex;
uniform bool uMainTexAlphaOnly;
uniform vec4 _Color;
out vec4 fragColor;
void main() {
    fragColor = vec4(vColor.rgb * _Color.rgb, vColor.a * _Color.a * Texel(_MainTex, uMainTexAlphaOnly, vUv).a);
}
)";
}  // namespace

const char* GlShaderSources::VersionLine(bool gles) {
    return gles ? "#version 300 es\n" : "#version 330 core\n";
}

const char* GlShaderSources::FragmentCommon() {
    return kFragmentCommon;
}

const char* GlShaderSources::Vertex() {
    return kVertex;
}

const char* GlShaderSources::Fragment(std::string_view name) {
    if (name == "Unlit/Texture") return kUnlitTexture;
    if (name == "Unlit/Transparent") return kUnlitTransparent;
    if (name == "wuz/UnlitTransparentAlpha") return kUnlitTransparentAlpha;
    if (name == "wuz/UnlitTransparentAlphaClip") return kUnlitTransparentAlphaClip;
    if (name == "wuz/Text") return kText;
    return nullptr;
}
