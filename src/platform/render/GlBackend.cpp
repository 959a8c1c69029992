/*
 * Draws the passes of a RenderFrame with OpenGL or OpenGL ES. Create compiles a program per shader
 * and sets up one shared vertex array; after that a frame runs as BeginFrame, DrawPass for its
 * passes, then EndFrame, with the GL context current throughout. DrawPass moves the meshes of a
 * pass into world space on the CPU, joins them into one vertex and one index buffer, and issues
 * one draw call for each batch that has indices and a known program. Textures are uploaded when
 * first used and again when their version changes; the ids of released ones gather in a list that
 * BeginFrame empties.
 */
#include "platform/render/GlBackend.h"

#include <epoxy/gl.h>

#include <cmath>
#include <unordered_map>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/render/Camera.h"
#include "platform/render/GlShaderSources.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture2D.h"

namespace {
// One interleaved vertex as the GPU reads it; the attribute pointers set in Build must match this
// layout. The position is already in world space, so the shaders need no matrix per object.
struct Vertex {
    glm::vec3 position;
    glm::vec2 uv;
    glm::u8vec4 color;
};

// A linked program and its uniform locations. GL answers -1 for a uniform the program does not
// use, and DrawPass reads that as the shader not taking this input.
struct Program {
    GLuint id = 0;
    GLint viewProjection = -1, mainTex = -1, alpha8Tex = -1, hasAlpha8 = -1, color = -1;
    GLint mainTexAlphaOnly = -1, alpha8TexAlphaOnly = -1;
    GLint xyWidthHeight = -1, range = -1, worldToLocal = -1;
    // The one-channel flags as last set: a program keeps its uniforms, which start false.
    bool mainTexAlphaOnlySet = false, alpha8TexAlphaOnlySet = false;
};

// Sets a flag of a program when it changes, so that a frame of ordinary textures makes no
// calls for them.
void SetFlag(GLint location, bool& current, bool value) {
    // The uniform goes to the program in use, so the caller must have made this one current;
    // otherwise the remembered value and the real one drift apart.
    if (location < 0 || current == value) return;
    glUniform1i(location, value ? 1 : 0);
    current = value;
}

// A texture's GL side; render textures also have their framebuffer.
struct GlTexture {
    GLuint texture = 0;
    GLuint framebuffer = 0;
    GLuint depth = 0;
    // The Texture version last uploaded; Upload compares it to decide whether the pixels must be
    // sent again.
    uint64_t version = 0;
    bool alphaOnly = false;  // one channel, stored as red: the shaders read it as white with alpha
};

// Answers a shader object that the caller must delete, or 0 after a failed compile, with the
// driver's log in error if one was passed.
GLuint CompileStage(GLenum stage, const std::string& source, const std::string& label, std::string* error) {
    GLuint s = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        if (error) *error = "shader '" + label + "' does not compile: " + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

glm::u8vec4 ToColor32(const glm::vec4& c) {
    const glm::vec4 v = glm::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f;
    return {static_cast<uint8_t>(v.r), static_cast<uint8_t>(v.g), static_cast<uint8_t>(v.b),
            static_cast<uint8_t>(v.a)};
}
}  // namespace

struct GlBackend::Impl {
    std::shared_ptr<void> context;  // first member: goes last, after every GL object is deleted
    bool gles = false;
    std::unordered_map<std::string, Program> programs;
    // Keyed by the texture's id rather than its address, so an entry can outlive the Texture until
    // its GL objects are deleted.
    std::unordered_map<uint64_t, GlTexture> textures;
    // Texture holds this vector's address as a sink from the constructor to the destructor of
    // GlBackend, so Impl must not move in between.
    std::vector<uint64_t> released;
    GLuint vao = 0, vbo = 0, ebo = 0, white = 0;
    // Scratch space for DrawPass, cleared for each pass that draws but keeping its memory.
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<uint32_t> batchFirstIndex;
    glm::vec4 background{0.02f, 0.24f, 0.12f, 1.0f};
    int screenWidth = 0, screenHeight = 0;
    size_t drawCalls = 0;
    int mainTexId = Shader::PropertyToID("_MainTex");
    int alpha8TexId = Shader::PropertyToID("_Alpha8Tex");
    int xyId = Shader::PropertyToID("_XyWidthHeight");
    int rangeId = Shader::PropertyToID("_RangeLeftBottomRightTop");
    int worldToLocalId = Shader::PropertyToID("_WorldToLocal");

    bool Build(std::string* error);
    void FreeReleased();
    GlTexture& Upload(const Texture& texture);
    // Binds the texture (white for none) and answers whether it is a one-channel texture.
    bool Bind(GLenum unit, const Texture* texture);
    void AppendDraw(const RenderFrame::Draw& draw);
};

// Needs the context current. On a failure it stops at once and answers false, with the reason in
// error if one was passed.
bool GlBackend::Impl::Build(std::string* error) {
    // All shaders share this one vertex source; it is compiled again for each because the stage
    // objects are deleted after linking.
    const std::string vertexSource = GlShaderSources::Stage(gles, GlShaderSources::Vertex());
    for (const Shader& shader : Shader::All()) {
        const char* fragment = GlShaderSources::Fragment(shader.Name());
        if (!fragment) {
            if (error) *error = "no GLSL for shader '" + shader.Name() + "'";
            return false;
        }
        GLuint vs = CompileStage(GL_VERTEX_SHADER, vertexSource, shader.Name(), error);
        if (!vs) return false;
        GLuint fs = CompileStage(GL_FRAGMENT_SHADER, GlShaderSources::FragmentStage(gles, fragment),
                                 shader.Name(), error);
        if (!fs) {
            glDeleteShader(vs);
            return false;
        }
        Program p;
        p.id = glCreateProgram();
        glAttachShader(p.id, vs);
        glAttachShader(p.id, fs);
        glLinkProgram(p.id);
        // The linked program keeps what it needs: GL only marks attached stages here and frees
        // them together with the program.
        glDeleteShader(vs);
        glDeleteShader(fs);
        GLint ok = 0;
        glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[1024] = {};
            glGetProgramInfoLog(p.id, sizeof log, nullptr, log);
            if (error) *error = "shader '" + shader.Name() + "' does not link: " + log;
            glDeleteProgram(p.id);
            return false;
        }
        p.viewProjection = glGetUniformLocation(p.id, "uViewProjection");
        p.mainTex = glGetUniformLocation(p.id, "_MainTex");
        p.alpha8Tex = glGetUniformLocation(p.id, "_Alpha8Tex");
        p.hasAlpha8 = glGetUniformLocation(p.id, "uHasAlpha8");
        p.color = glGetUniformLocation(p.id, "_Color");
        p.mainTexAlphaOnly = glGetUniformLocation(p.id, "uMainTexAlphaOnly");
        p.alpha8TexAlphaOnly = glGetUniformLocation(p.id, "uAlpha8TexAlphaOnly");
        p.xyWidthHeight = glGetUniformLocation(p.id, "_XyWidthHeight");
        p.range = glGetUniformLocation(p.id, "_RangeLeftBottomRightTop");
        p.worldToLocal = glGetUniformLocation(p.id, "_WorldToLocal");
        // Sampler uniforms are written to the program in use. The main texture reads unit 0 and
        // the alpha texture unit 1, the units DrawPass binds them to; this never changes, so it is
        // set once.
        glUseProgram(p.id);
        if (p.mainTex >= 0) glUniform1i(p.mainTex, 0);
        if (p.alpha8Tex >= 0) glUniform1i(p.alpha8Tex, 1);
        programs.emplace(shader.Name(), p);
    }
    glUseProgram(0);

    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ebo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    // The vertex array records this index buffer binding, so binding the array in DrawPass brings
    // it back. The GL_ARRAY_BUFFER binding is not recorded itself, only captured by each
    // glVertexAttribPointer below.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(2);
    // GL_TRUE scales the bytes 0 to 255 to 0.0 to 1.0 for the shader.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, color)));
    glBindVertexArray(0);

    const uint8_t whitePixel[4] = {255, 255, 255, 255};
    glGenTextures(1, &white);
    glBindTexture(GL_TEXTURE_2D, white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, whitePixel);
    // GL's default minifying filter expects mipmaps; with a single level the texture would count
    // as incomplete and not sample as white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return true;
}

void GlBackend::Impl::FreeReleased() {
    for (uint64_t id : released) {
        auto it = textures.find(id);
        // A texture that was never drawn has no entry here and nothing to delete.
        if (it == textures.end()) continue;
        if (it->second.framebuffer) glDeleteFramebuffers(1, &it->second.framebuffer);
        if (it->second.depth) glDeleteRenderbuffers(1, &it->second.depth);
        glDeleteTextures(1, &it->second.texture);
        textures.erase(it);
    }
    released.clear();
}

// Brings the GL copy up to date and answers it. The texture is left bound only when something was
// uploaded, so callers that need it bound must bind it themselves. An upload acts on the active
// texture unit.
GlTexture& GlBackend::Impl::Upload(const Texture& texture) {
    GlTexture& g = textures[texture.Id()];
    // An unseen id has just been given an empty entry by the lookup above, with version 0.
    if (g.version == texture.Version()) return g;
    if (!g.texture) glGenTextures(1, &g.texture);
    glBindTexture(GL_TEXTURE_2D, g.texture);
    bool mipmaps = false;
    if (const auto* t2 = dynamic_cast<const Texture2D*>(&texture)) {
        // Rows are packed tightly. With GL's default alignment of 4, an RGB row of 3 pixels would
        // be read as 12 bytes instead of 9 and the image would shear.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        GLint internal = GL_RGBA8;
        GLenum format = GL_RGBA;
        if (t2->Format() == TextureFormat::RGB24) internal = GL_RGB8, format = GL_RGB;
        // The single channel lands in red; alphaOnly below tells the shaders, through the
        // program's flags, to read it as alpha.
        if (t2->Format() == TextureFormat::ALPHA8) internal = GL_R8, format = GL_RED;
        glTexImage2D(GL_TEXTURE_2D, 0, internal, t2->Width(), t2->Height(), 0, format, GL_UNSIGNED_BYTE,
                     t2->RawData().empty() ? nullptr : t2->RawData().data());
        g.alphaOnly = t2->Format() == TextureFormat::ALPHA8;
        mipmaps = t2->MipChain();
        // The smaller levels are computed from level 0, so this must follow the upload above.
        if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    } else if (const auto* rt = dynamic_cast<const RenderTexture*>(&texture)) {
        // Only reserves storage; the content is undefined until a pass clears or draws into it.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rt->Width(), rt->Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        g.alphaOnly = false;
        // A new version reuses the texture, framebuffer and depth buffer names and only gives them
        // new storage.
        if (!g.framebuffer) glGenFramebuffers(1, &g.framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, g.framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.texture, 0);
        if (rt->DepthBits() > 0) {
            if (!g.depth) glGenRenderbuffers(1, &g.depth);
            glBindRenderbuffer(GL_RENDERBUFFER, g.depth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, rt->Width(), rt->Height());
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, g.depth);
        }
        // An incomplete framebuffer is reported but not treated as fatal; the version is still
        // recorded below, so the message comes once per version and not every frame.
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            Log::Error("render texture " + std::to_string(rt->Width()) + "x" + std::to_string(rt->Height()) +
                       ": the GL framebuffer is incomplete");
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    const bool point = texture.Filter() == FilterMode::POINT;
    // A mipmap filter is chosen only when levels were generated; render textures have none and get
    // the plain filters.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    mipmaps ? (point ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR)
                            : (point ? GL_NEAREST : GL_LINEAR));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
    const GLint wrap = texture.WrapMode() == TextureWrapMode::REPEAT ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    g.version = texture.Version();
    return g;
}

bool GlBackend::Impl::Bind(GLenum unit, const Texture* texture) {
    // The unit must be chosen first, as both Upload and the binding below act on the active one.
    glActiveTexture(unit);
    if (!texture) {
        glBindTexture(GL_TEXTURE_2D, white);
        return false;
    }
    const GlTexture& g = Upload(*texture);
    // Needed even after Upload, which binds nothing when the texture is unchanged.
    glBindTexture(GL_TEXTURE_2D, g.texture);
    return g.alphaOnly;
}

// Appends one draw's mesh to the shared arrays, with positions in world space. A live renderer
// must have a mesh.
void GlBackend::Impl::AppendDraw(const RenderFrame::Draw& draw) {
    const MeshRenderer* r = draw.renderer.Get();
    // The renderer may have gone since the frame was collected; its batch then simply gets fewer
    // indices.
    if (!r) return;
    const Mesh& mesh = *r->SharedMesh();
    const glm::mat4& m = r->GetNode().LocalToWorldMatrix();
    // Mesh indices count from 0, so they are shifted by the vertices already present: after a mesh
    // of 4 vertices, the triangle 0, 1, 2 is stored as 4, 5, 6.
    const uint32_t base = static_cast<uint32_t>(vertices.size());
    const auto& positions = mesh.Vertices();
    const auto& uv = mesh.Uv();
    const auto& colors = mesh.Colors();
    // The positions set the vertex count; a vertex without a uv gets (0, 0) and one without a
    // color gets white, which leaves the material's look unchanged by vertex color.
    for (size_t i = 0; i < positions.size(); ++i)
        vertices.push_back({glm::vec3(m * glm::vec4(positions[i], 1.0f)),
                            i < uv.size() ? uv[i] : glm::vec2(0.0f),
                            i < colors.size() ? ToColor32(colors[i]) : glm::u8vec4(255)});
    const auto& tris = mesh.Triangles(draw.subMesh);
    // A mirroring scale turns the triangles' winding; turn it back so they still face ahead.
    const bool mirrored = glm::determinant(glm::mat3(m)) < 0.0f;
    // Takes whole triangles only, ignoring one or two indices left over. With mirroring, 0, 1, 2
    // is stored as 0, 2, 1.
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        indices.push_back(base + tris[i]);
        indices.push_back(base + tris[mirrored ? i + 2 : i + 1]);
        indices.push_back(base + tris[mirrored ? i + 1 : i + 2]);
    }
}

// Takes a share of the context and answers nullptr when Build fails. The GlBackend is made only
// after a successful Build, so a failed one never registers its list with Texture.
std::unique_ptr<GlBackend> GlBackend::Create(std::shared_ptr<void> context, bool gles, std::string* error) {
    auto impl = std::make_unique<Impl>();
    impl->context = std::move(context);
    impl->gles = gles;
    if (!impl->Build(error)) return nullptr;
    return std::unique_ptr<GlBackend>(new GlBackend(std::move(impl)));
}

GlBackend::GlBackend(std::unique_ptr<Impl> impl) : mImpl(std::move(impl)) {
    Texture::AddReleasedSink(&mImpl->released);
}

GlBackend::~GlBackend() {
    // Comes first so that Texture no longer holds a pointer into Impl when Impl goes. Ids still
    // waiting in the list need no separate step, as their entries are still in the map and deleted
    // by the loop below.
    Texture::RemoveReleasedSink(&mImpl->released);
    for (auto& [id, g] : mImpl->textures) {
        if (g.framebuffer) glDeleteFramebuffers(1, &g.framebuffer);
        if (g.depth) glDeleteRenderbuffers(1, &g.depth);
        glDeleteTextures(1, &g.texture);
    }
    for (auto& [name, p] : mImpl->programs)
        glDeleteProgram(p.id);
    glDeleteTextures(1, &mImpl->white);
    glDeleteBuffers(1, &mImpl->vbo);
    glDeleteBuffers(1, &mImpl->ebo);
    glDeleteVertexArrays(1, &mImpl->vao);
}

// Shows from the next BeginFrame on, which clears the screen with it.
void GlBackend::Background(const glm::vec4& color) {
    mImpl->background = color;
}
size_t GlBackend::DrawCalls() const {
    return mImpl->drawCalls;
}

void GlBackend::BeginFrame(int screenWidth, int screenHeight) {
    Impl& s = *mImpl;
    // Done here, before any pass, so that no texture is deleted while a pass is using it.
    s.FreeReleased();
    s.screenWidth = screenWidth;
    s.screenHeight = screenHeight;
    s.drawCalls = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // A clear obeys the scissor rectangle and the depth mask, so both are reset to reach the whole
    // screen and its depth.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, screenWidth, screenHeight);
    glClearColor(s.background.r, s.background.g, s.background.b, s.background.a);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Draws one camera's pass into its target: choose the framebuffer and viewport, clear, gather the
// geometry, then draw the batches in their given order. A camera that no longer exists skips the
// pass.
void GlBackend::DrawPass(const RenderFrame& frame, const RenderFrame::Pass& pass) {
    Impl& s = *mImpl;
    const Camera* camera = pass.camera.Get();
    if (!camera) return;

    if (const auto& target = camera->TargetTexture())
        glBindFramebuffer(GL_FRAMEBUFFER, s.Upload(*target).framebuffer);
    else
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    const Rect r = camera->PixelRect();
    const GLint x = static_cast<GLint>(std::lround(r.x)), y = static_cast<GLint>(std::lround(r.y));
    const GLsizei w = static_cast<GLsizei>(std::lround(r.width)),
                  h = static_cast<GLsizei>(std::lround(r.height));
    // A viewport cut down to nothing has no pixels to clear or draw.
    if (w <= 0 || h <= 0) return;
    glViewport(x, y, w, h);

    GLbitfield clear = 0;
    switch (camera->Clear()) {
        // Handled like a solid color: the background color fills the rectangle.
        case Camera::ClearFlags::SKYBOX:
        case Camera::ClearFlags::SOLID_COLOR:
            clear = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
            break;
        case Camera::ClearFlags::DEPTH:
            clear = GL_DEPTH_BUFFER_BIT;
            break;
        case Camera::ClearFlags::NOTHING:
            break;
    }
    if (clear) {
        const glm::vec4& bg = camera->BackgroundColor();
        // The viewport does not limit glClear, so without the scissor a camera covering half the
        // screen would wipe the other half as well.
        glEnable(GL_SCISSOR_TEST);
        glScissor(x, y, w, h);
        glClearColor(bg.r, bg.g, bg.b, bg.a);
        // The depth buffer is cleared only while depth writes are on.
        glDepthMask(GL_TRUE);
        glClear(clear);
        glDisable(GL_SCISSOR_TEST);
    }
    // Placed after the clear, so a camera that sees nothing still clears its rectangle.
    if (pass.drawCount == 0) return;

    // Every draw of the pass goes into one buffer; a batch is a range of its indices.
    s.vertices.clear();
    s.indices.clear();
    s.batchFirstIndex.clear();
    for (uint32_t b = pass.firstBatch; b < pass.firstBatch + pass.batchCount; ++b) {
        const RenderFrame::Batch& batch = frame.batches[b];
        s.batchFirstIndex.push_back(static_cast<uint32_t>(s.indices.size()));
        for (uint32_t d = batch.firstDraw; d < batch.firstDraw + batch.drawCount; ++d)
            s.AppendDraw(frame.draws[d]);
    }
    // A closing entry, so that a batch's count is the next start minus its own. Batches of 6 and
    // 12 indices give 0, 6, 18, hence counts of 6 and 12.
    s.batchFirstIndex.push_back(static_cast<uint32_t>(s.indices.size()));
    glBindVertexArray(s.vao);
    // Binding the vertex array restored the index buffer but not this one, which glBufferData
    // below needs.
    glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
    glBufferData(GL_ARRAY_BUFFER, s.vertices.size() * sizeof(Vertex), s.vertices.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, s.indices.size() * sizeof(uint32_t), s.indices.data(),
                 GL_STREAM_DRAW);

    // Our triangles run clockwise seen from the camera (left-handed world); after the
    // projection they still do on the screen.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glEnable(GL_DEPTH_TEST);
    // Less or equal lets a later draw at the same depth, such as flat pictures in one plane, cover
    // an earlier one.
    glDepthFunc(GL_LEQUAL);
    // The screen keeps an opaque alpha, so screenshots come out opaque.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    // Starts empty in each pass, so the first batch always sends this pass's view projection even
    // if its program was used by the pass before.
    const Program* current = nullptr;
    for (uint32_t b = 0; b < pass.batchCount; ++b) {
        const uint32_t first = s.batchFirstIndex[b], count = s.batchFirstIndex[b + 1] - first;
        // Happens when all the renderers of a batch are gone or their meshes have no triangles.
        if (count == 0) continue;
        const Material& m = *frame.batches[pass.firstBatch + b].material;
        auto it = s.programs.find(m.GetShader().Name());
        if (it == s.programs.end()) continue;
        Program& p = it->second;
        if (&p != current) {
            glUseProgram(p.id);
            // A uniform belongs to its program, so the matrix is sent again at each change of
            // program. GL_FALSE fits because glm stores matrices by column, as GL expects.
            glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, &pass.viewProjection[0][0]);
            current = &p;
        }
        // Transparent batches are still tested against depth but do not write it, so they are
        // hidden by opaque things in front without hiding what is drawn after them.
        if (m.GetShader().Transparent()) {
            glEnable(GL_BLEND);
            glDepthMask(GL_FALSE);
        } else {
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
        }
        const glm::vec4 color = m.Color();
        if (p.color >= 0) glUniform4fv(p.color, 1, &color[0]);
        SetFlag(p.mainTexAlphaOnly, p.mainTexAlphaOnlySet,
                s.Bind(GL_TEXTURE0, m.GetTexture(s.mainTexId).get()));
        if (p.alpha8Tex >= 0) {
            const auto alpha = m.GetTexture(s.alpha8TexId);
            SetFlag(p.alpha8TexAlphaOnly, p.alpha8TexAlphaOnlySet, s.Bind(GL_TEXTURE1, alpha.get()));
            // With no alpha texture unit 1 holds the white pixel, which the shader could not tell
            // from a real texture without this flag.
            glUniform1i(p.hasAlpha8, alpha ? 1 : 0);
        }
        // This one location stands for the group: a program that has it is also sent the range and
        // the matrix.
        if (p.xyWidthHeight >= 0) {
            const glm::vec4 xy = m.GetVector(s.xyId), range = m.GetVector(s.rangeId);
            const glm::mat4 toLocal = m.GetMatrix(s.worldToLocalId);
            glUniform4fv(p.xyWidthHeight, 1, &xy[0]);
            glUniform4fv(p.range, 1, &range[0]);
            glUniformMatrix4fv(p.worldToLocal, 1, GL_FALSE, &toLocal[0][0]);
        }
        // With an index buffer bound, the pointer argument is a byte offset into it: a batch
        // starting at index 6 begins at byte 24.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(first) * sizeof(uint32_t)));
        ++s.drawCalls;
    }
    // Unbound so that index buffer bindings made elsewhere do not change this vertex array.
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    // Bind may have left unit 1 active; uploads outside Bind, such as a camera's target, then work
    // on unit 0 again.
    glActiveTexture(GL_TEXTURE0);
}

// Leaves the screen framebuffer bound and no program in use, whatever target the last pass drew
// into.
void GlBackend::EndFrame() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glUseProgram(0);
}
