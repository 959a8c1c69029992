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

const char* kUnlitTexture = R"(
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D _MainTex;
uniform vec4 _Color;
out vec4 fragColor;
void main() {
    fragColor = vec4((texture(_MainTex, vUv) * _Color * vColor).rgb, 1.0);
}
)";

const char* kUnlitTransparent = R"(
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D _MainTex;
uniform vec4 _Color;
out vec4 fragColor;
void main() {
    fragColor = texture(_MainTex, vUv) * _Color * vColor;
}
)";

// An atlas without an alpha channel (a JPEG) takes its alpha from the companion texture.
const char* kUnlitTransparentAlpha = R"(
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D _MainTex;
uniform sampler2D _Alpha8Tex;
uniform int uHasAlpha8;
uniform vec4 _Color;
out vec4 fragColor;
void main() {
    vec4 c = texture(_MainTex, vUv);
    if (uHasAlpha8 != 0) c.a = texture(_Alpha8Tex, vUv).a;
    fragColor = c * _Color * vColor;
}
)";

// The clipping panel's variant: _XyWidthHeight is the rectangle (its bottom-left corner,
// width and height) in the panel's space, which _WorldToLocal leads to; inside the edges it
// fades over _RangeLeftBottomRightTop units (0: a hard edge).
const char* kUnlitTransparentAlphaClip = R"(
precision mediump float;
in vec2 vUv;
in vec4 vColor;
in vec3 vWorld;
uniform sampler2D _MainTex;
uniform sampler2D _Alpha8Tex;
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
    vec4 c = texture(_MainTex, vUv);
    if (uHasAlpha8 != 0) c.a = texture(_Alpha8Tex, vUv).a;
    c.a *= Fade(left, _RangeLeftBottomRightTop.x) * Fade(bottom, _RangeLeftBottomRightTop.y) *
           Fade(right, _RangeLeftBottomRightTop.z) * Fade(top, _RangeLeftBottomRightTop.w);
    fragColor = c * _Color * vColor;
}
)";

// Glyphs: the main texture is the font's coverage (an alpha texture, read as white with
// alpha); the colour comes from the vertices (rich text) and the material.
const char* kText = R"(
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D _MainTex;
uniform vec4 _Color;
out vec4 fragColor;
void main() {
    fragColor = vec4(vColor.rgb * _Color.rgb, vColor.a * _Color.a * texture(_MainTex, vUv).a);
}
)";
}  // namespace

const char* GlShaderSources::VersionLine(bool gles) {
    return gles ? "#version 300 es\n" : "#version 330 core\n";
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
