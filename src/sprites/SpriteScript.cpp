/*
 * Builds a four-vertex quad that shows one cell of a texture grid, and keeps it up to date every
 * frame. Init does the costly part: it takes settings from the atlas region, loads the atlas,
 * applies the material and lays out the vertices around the chosen origin and axis. LateUpdate
 * then runs SubUpdate, which uploads texture coordinates only when the visible cell changes, and
 * handles billboard turning, look-at and screen placement. The two halves share mMesh, mVertices
 * and mCurFrame, so nothing is updated until Init has created the mesh. Changes to geometry,
 * region or grid fields need another Init to take full effect.
 */
#include "sprites/SpriteScript.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderCodecs.h"
#include "platform/render/Texture.h"
#include "sprites/TexAtlasScript.h"

template <>
struct EnumNames<SpriteScript::Axes> {
    static const std::vector<std::pair<SpriteScript::Axes, const char*>>& Get() {
        using A = SpriteScript::Axes;
        // Built once on the first call; callers get a reference to the same table from then on.
        static const std::vector<std::pair<A, const char*>> names = {
            {A::Z_AXIS, "Z_AXIS"},         {A::X_AXIS, "X_AXIS"},         {A::Y_AXIS, "Y_AXIS"},
            {A::NEG_Z_AXIS, "NEG_Z_AXIS"}, {A::NEG_X_AXIS, "NEG_X_AXIS"}, {A::NEG_Y_AXIS, "NEG_Y_AXIS"},
        };
        return names;
    }
};

template <>
struct EnumNames<SpriteScript::Origins> {
    static const std::vector<std::pair<SpriteScript::Origins, const char*>>& Get() {
        using O = SpriteScript::Origins;
        static const std::vector<std::pair<O, const char*>> names = {
            {O::ORIGIN_CENTER, "ORIGIN_CENTER"},
            {O::ORIGIN_TOPLEFT, "ORIGIN_TOPLEFT"},
            {O::ORIGIN_BOTTOMLEFT, "ORIGIN_BOTTOMLEFT"},
            {O::ORIGIN_TOPCENTER, "ORIGIN_TOPCENTER"},
            {O::ORIGIN_BOTTOMCENTER, "ORIGIN_BOTTOMCENTER"},
            {O::ORIGIN_LEFTCENTER, "ORIGIN_LEFTCENTER"},
            {O::ORIGIN_RIGHTCENTER, "ORIGIN_RIGHTCENTER"},
            {O::ORIGIN_TOPRIGHT, "ORIGIN_TOPRIGHT"},
            {O::ORIGIN_BOTTOMRIGHT, "ORIGIN_BOTTOMRIGHT"},
        };
        return names;
    }
};

REGISTER_COMPONENT(SpriteScript, Component, &SpriteScript::Describe);

void SpriteScript::Describe(FieldTable<SpriteScript>& f) {
    f.Field("TextureAtlas", &SpriteScript::TextureAtlas);
    f.Field("TextureName", &SpriteScript::TextureName);
    f.Field("AtlasMaterialNr", &SpriteScript::AtlasMaterialNr);
    f.Field("DisableLightOptionsFlag", &SpriteScript::DisableLightOptionsFlag);
    f.Field("MirrorFlag", &SpriteScript::MirrorFlag);
    f.Field("PixelPerfectFlag", &SpriteScript::PixelPerfectFlag);
    f.Field("BillboardFlag", &SpriteScript::BillboardFlag);
    f.Field("EnableScreenCoordFlag", &SpriteScript::EnableScreenCoordFlag);
    f.Field("YframesTopToBottomFlag", &SpriteScript::YframesTopToBottomFlag);
    f.Field("FramesCountDirectionYxFlag", &SpriteScript::FramesCountDirectionYxFlag);
    f.Field("MarginFlag", &SpriteScript::MarginFlag);
    f.Field("AdjustFrameSizeFlag", &SpriteScript::AdjustFrameSizeFlag);
    f.Field("MarginWidth", &SpriteScript::MarginWidth);
    f.Field("MarginHeight", &SpriteScript::MarginHeight);
    f.Field("ClippingFlag", &SpriteScript::ClippingFlag);
    f.Field("ClippingRect", &SpriteScript::ClippingRect);
    f.Field("ScreenCamera", &SpriteScript::ScreenCamera);
    f.Field("ScreenCoordNormalizedFlag", &SpriteScript::ScreenCoordNormalizedFlag);
    f.Field("ScreenCoord", &SpriteScript::ScreenCoord);
    f.Field("LookAtTarget", &SpriteScript::LookAtTarget);
    f.Field("LockWidthAndHeightFlag", &SpriteScript::LockWidthAndHeightFlag);
    f.Field("Width", &SpriteScript::Width);
    f.Field("Height", &SpriteScript::Height);
    f.Field("TexOffsetX", &SpriteScript::TexOffsetX);
    f.Field("TexOffsetY", &SpriteScript::TexOffsetY);
    f.Field("TexWidth", &SpriteScript::TexWidth);
    f.Field("TexHeight", &SpriteScript::TexHeight);
    // The limits admit zero and negative values; Init raises a grid side below 1 to 1 before it
    // divides by it.
    f.Field("Xframes", &SpriteScript::Xframes, -kMaxFramesASide, kMaxFramesASide);
    f.Field("Yframes", &SpriteScript::Yframes, -kMaxFramesASide, kMaxFramesASide);
    f.Field("NrOfFrames", &SpriteScript::NrOfFrames, -kMaxFrames, kMaxFrames);
    f.Field("FrameOffset", &SpriteScript::FrameOffset, -kMaxFrames, kMaxFrames);
    f.Field("FrameNr", &SpriteScript::FrameNr, -kMaxFrames, kMaxFrames);
    f.Field("Axis", &SpriteScript::Axis);
    f.Field("Origin", &SpriteScript::Origin);
    f.Field("OriginOffset", &SpriteScript::OriginOffset);
}

namespace {
// Init uses this to put the pivot on the correct side: the negative axes swap L and R in the
// vertex order, so their horizontal extents must be swapped as well.
bool IsPositive(SpriteScript::Axes a) {
    return a == SpriteScript::Axes::Z_AXIS || a == SpriteScript::Axes::X_AXIS ||
           a == SpriteScript::Axes::Y_AXIS;
}

// Gives the axis whose vertex order has left and right exchanged, which is how Init mirrors the
// picture.
SpriteScript::Axes Opposite(SpriteScript::Axes a) {
    using A = SpriteScript::Axes;
    switch (a) {
        case A::Z_AXIS:
            return A::NEG_Z_AXIS;
        case A::X_AXIS:
            return A::NEG_X_AXIS;
        case A::Y_AXIS:
            return A::NEG_Y_AXIS;
        case A::NEG_Z_AXIS:
            return A::Z_AXIS;
        case A::NEG_X_AXIS:
            return A::X_AXIS;
        case A::NEG_Y_AXIS:
            return A::Y_AXIS;
    }
    // Reached only for a value that is none of the six enumerators; it comes back unchanged.
    return a;
}

// The field can hold an integer outside the enumerators, for which the vertex switch in Init would
// have no case.
bool IsKnownAxis(SpriteScript::Axes a) {
    return static_cast<int>(a) >= 0 && static_cast<int>(a) <= 5;
}

// The turn that points +z at `direction` with +y as near to up as it goes.
glm::quat LookRotation(const glm::vec3& direction) {
    // The direction must not be zero, since normalizing it would give NaN; SubUpdate checks this
    // before calling.
    const glm::vec3 f = glm::normalize(direction);
    glm::vec3 up(0.0f, 1.0f, 0.0f);
    // Within about 0.8 degrees of vertical the cross product with up nearly vanishes, so another
    // reference is used. Looking straight up, (0, 1, 0), then gives r = (1, 0, 0) and u = (0, 0,
    // -1).
    if (std::abs(glm::dot(f, up)) > 0.9999f) up = glm::vec3(0.0f, 0.0f, -1.0f);
    const glm::vec3 r = glm::normalize(glm::cross(up, f));
    // Already of unit length, because f and r are perpendicular unit vectors.
    const glm::vec3 u = glm::cross(f, r);
    return glm::quat_cast(glm::mat3(r, u, f));
}

constexpr uint32_t kTriangles[6] = {0, 1, 2, 2, 3, 0};
// The same two triangles wound the other way. Mirroring exchanges the left and right vertices,
// which would turn the quad's face away; the reversed winding turns it back.
constexpr uint32_t kMirroredTriangles[6] = {2, 1, 0, 0, 3, 2};
}  // namespace

// ---- moments ------------------------------------------------------------------------------

void SpriteScript::Awake() {
    Init();
}
void SpriteScript::Start() {
    // The second build picks up fields that were changed after Awake.
    Init();
}
void SpriteScript::LateUpdate() {
    SubUpdate();
}

void SpriteScript::OnDestroy() {
    // The renderer is cleared only while it still shows this sprite's mesh; a mesh that something
    // else has assigned since stays in place.
    if (MeshRenderer* r = mRenderer.Get(); r && r->SharedMesh() == mMesh) r->SharedMesh(nullptr);
    mMesh.reset();
    // Pairs with the LoadResources call in Init. Resetting the reference afterwards keeps the same
    // atlas from being unloaded twice through it.
    if (TexAtlasScript* atlas = mLastTextureAtlas.Get()) atlas->UnloadResources();
    mLastTextureAtlas.Reset();
}

// ---- geometry -----------------------------------------------------------------------------

void SpriteScript::Init() {
    // Fills in the main camera only when none is set, so a camera chosen once survives later
    // calls. It may still be empty, which is why the billboard and screen code check it.
    if (!ScreenCamera) ScreenCamera = Ref<Camera>(Camera::Main());
    mLookAtTargetFlag = static_cast<bool>(LookAtTarget);
    // No cell has this number, so the next SubUpdate must upload texture coordinates again even if
    // the frame is the same.
    mCurFrame = -1;
    // Leaves before a renderer or mesh is obtained. If this happens on the first call, mMesh stays
    // empty and SubUpdate does nothing.
    if (NrOfFrames <= 0) return;

    MeshRenderer* renderer = GetNode().GetComponent<MeshRenderer>();
    if (!renderer) renderer = GetNode().AddComponent<MeshRenderer>();
    mRenderer = Ref<MeshRenderer>(renderer);
    mMesh = renderer->InstanceMesh();

    // This only switches features off; clearing the flag later and calling Init again does not
    // restore them.
    if (DisableLightOptionsFlag) {
        if (renderer->ShadowCasting() != MeshRenderer::ShadowCastingMode::OFF)
            renderer->ShadowCasting(MeshRenderer::ShadowCastingMode::OFF);
        if (renderer->LightProbes() != MeshRenderer::LightProbeUsage::OFF)
            renderer->LightProbes(MeshRenderer::LightProbeUsage::OFF);
        if (renderer->ReflectionProbes() != MeshRenderer::ReflectionProbeUsage::OFF)
            renderer->ReflectionProbes(MeshRenderer::ReflectionProbeUsage::OFF);
        if (renderer->ReceiveShadows()) renderer->ReceiveShadows(false);
        if (renderer->MotionVectors() != MeshRenderer::MotionVectorGenerationMode::FORCE_NO_MOTION)
            renderer->MotionVectors(MeshRenderer::MotionVectorGenerationMode::FORCE_NO_MOTION);
    }

    mCurTextureAtlas.Reset();
    if (TexAtlasScript* atlas = TextureAtlas.Get()) {
        // Atlas regions are measured in texels, so the cell size must come from TexWidth and
        // TexHeight rather than from the whole texture.
        PixelPerfectFlag = true;
        TexAtlasScript* holder = nullptr;
        const TexAtlasScript::TexProperties* region = atlas->GetPropertiesByName(TextureName, holder);
        // The reference kept is the atlas that the lookup reports as holder, which need not be the
        // one in TextureAtlas; materials and resources are taken from it.
        mCurTextureAtlas = Ref<TexAtlasScript>(holder);
        mValidTextureNameFlag = region != nullptr;
        // A found region overwrites the component's own fields, so values set by hand for its
        // offset and size are lost on every Init. The optional groups below are copied only when
        // the region enables them.
        if (region) {
            TexOffsetX = region->OffsetX;
            TexOffsetY = region->OffsetY;
            TexWidth = region->Width;
            TexHeight = region->Height;
            if (region->SpriteSizeEnabledFlag) {
                Width = region->SpriteWidth;
                Height = region->SpriteHeight;
                // If the region leaves this lock off, the sprite size just copied is replaced
                // further down by the cell size in texels.
                LockWidthAndHeightFlag = region->LockWidthAndHeightFlag;
            }
            if (region->MarginSettingsEnabledFlag) {
                MarginFlag = region->MarginFlag;
                AdjustFrameSizeFlag = region->AdjustFrameSizeFlag;
                MarginWidth = region->MarginWidth;
                MarginHeight = region->MarginHeight;
            }
            if (region->FramesEnabledFlag) {
                Xframes = region->Xframes;
                Yframes = region->Yframes;
                YframesTopToBottomFlag = region->YframesTopToBottomFlag;
                FramesCountDirectionYxFlag = region->FramesCountDirectionYxFlag;
            }
            if (region->NrOfFramesEnabledFlag) NrOfFrames = region->NrOfFrames;
            if (region->FrameOffsetEnabledFlag) FrameOffset = region->FrameOffset;
            if (region->FrameNrEnabledFlag) FrameNr = region->FrameNr;
        }
    }

    // Resources are exchanged only when the holder changes, so repeated Init calls do not load
    // again. The material number is forgotten too, because the same number means a different
    // material in another atlas.
    if (mCurTextureAtlas != mLastTextureAtlas) {
        if (TexAtlasScript* old = mLastTextureAtlas.Get()) old->UnloadResources();
        if (TexAtlasScript* now = mCurTextureAtlas.Get()) now->LoadResources(false);
        mLastTextureAtlas = mCurTextureAtlas;
        mLastAtlasMaterialNr = -1;
    }
    SetAtlasMaterial();

    // Keeps the divisions here and in SetTextureCoordinates away from zero. NrOfFrames is then
    // capped by the grid: 10 frames on a 4 by 2 grid become 8.
    Xframes = std::max(Xframes, 1);
    Yframes = std::max(Yframes, 1);
    mTotalNrOfFrames = Xframes * Yframes;
    NrOfFrames = std::min(NrOfFrames, mTotalNrOfFrames);

    // A negative region size leaves the mesh as it was; SubUpdate skips the texture coordinates
    // under the same condition.
    if (TexWidth < 0 || TexHeight < 0) return;

    // One unit per texel: a 128 by 64 region in a 4 by 2 grid gives a 32 by 32 quad. Clipping
    // replaces this size, even a locked one, and margins are then taken off the result, so the
    // order matters.
    if (!LockWidthAndHeightFlag) {
        Width = static_cast<float>(TexWidth / Xframes);
        Height = static_cast<float>(TexHeight / Yframes);
    }
    if (ClippingFlag) {
        Width = ClippingRect.width;
        Height = ClippingRect.height;
    }
    if (AdjustFrameSizeFlag && MarginFlag) {
        Width -= 2.0f * MarginWidth;
        Height -= 2.0f * MarginHeight;
    }

    const float W = Width, H = Height;
    const bool pos = IsPositive(Axis);
    float L = 0, R = 0, B = 0, T = 0;
    // Places the edges so that the pivot is at zero. With ORIGIN_TOPLEFT and W = 32, a positive
    // axis gives L = 0, R = 32 and a negative one L = -32, R = 0; as negative axes start at R, the
    // picture's left edge lies on the pivot either way.
    switch (Origin) {
        case Origins::ORIGIN_CENTER:
            L = -W / 2, R = W / 2, B = -H / 2, T = H / 2;
            break;
        case Origins::ORIGIN_TOPLEFT:
            L = pos ? 0 : -W, R = pos ? W : 0, B = -H, T = 0;
            break;
        case Origins::ORIGIN_BOTTOMLEFT:
            L = pos ? 0 : -W, R = pos ? W : 0, B = 0, T = H;
            break;
        case Origins::ORIGIN_TOPCENTER:
            L = -W / 2, R = W / 2, B = -H, T = 0;
            break;
        case Origins::ORIGIN_BOTTOMCENTER:
            L = -W / 2, R = W / 2, B = 0, T = H;
            break;
        case Origins::ORIGIN_LEFTCENTER:
            L = pos ? 0 : -W, R = pos ? W : 0, B = -H / 2, T = H / 2;
            break;
        case Origins::ORIGIN_RIGHTCENTER:
            L = pos ? -W : 0, R = pos ? 0 : W, B = -H / 2, T = H / 2;
            break;
        case Origins::ORIGIN_TOPRIGHT:
            L = pos ? -W : 0, R = pos ? 0 : W, B = -H, T = 0;
            break;
        case Origins::ORIGIN_BOTTOMRIGHT:
            L = pos ? -W : 0, R = pos ? 0 : W, B = 0, T = H;
            break;
    }
    L += OriginOffset.x;
    R += OriginOffset.x;
    B += OriginOffset.y;
    T += OriginOffset.y;

    // An unknown axis counts as Z_AXIS. Without MirrorFlag the field itself is corrected; with it
    // the field keeps its value and only this build uses the fallback.
    if (!IsKnownAxis(Axis) && !MirrorFlag) Axis = Axes::Z_AXIS;
    const Axes known = IsKnownAxis(Axis) ? Axis : Axes::Z_AXIS;
    // The edges above were chosen from Axis, not from this one, so mirroring flips the picture
    // inside the same rectangle instead of moving it across the pivot.
    const Axes effective = MirrorFlag ? Opposite(known) : known;
    // Vertices run bottom left, top left, top right, bottom right as the picture sees them.
    // SetTextureCoordinates lists its corners in the same order, so the two must change together.
    switch (effective) {
        case Axes::Z_AXIS:
            mVertices = {{{L, B, 0}, {L, T, 0}, {R, T, 0}, {R, B, 0}}};
            break;
        case Axes::X_AXIS:
            mVertices = {{{0, L, B}, {0, L, T}, {0, R, T}, {0, R, B}}};
            break;
        case Axes::Y_AXIS:
            mVertices = {{{L, 0, B}, {L, 0, T}, {R, 0, T}, {R, 0, B}}};
            break;
        case Axes::NEG_Z_AXIS:
            mVertices = {{{R, B, 0}, {R, T, 0}, {L, T, 0}, {L, B, 0}}};
            break;
        case Axes::NEG_X_AXIS:
            mVertices = {{{0, R, B}, {0, R, T}, {0, L, T}, {0, L, B}}};
            break;
        case Axes::NEG_Y_AXIS:
            mVertices = {{{R, 0, B}, {R, 0, T}, {L, 0, T}, {L, 0, B}}};
            break;
    }

    mMesh->Vertices(mVertices);
    mMesh->Triangles(MirrorFlag ? kMirroredTriangles : kTriangles);
    mMesh->RecalculateNormals();
    mMesh->RecalculateBounds();
    std::array<glm::vec4, 4> tangents;
    const auto& normals = mMesh->Normals();
    for (size_t i = 0; i < 4; ++i) {
        // A tangent must be perpendicular to the normal, and a cross product with a parallel axis
        // is zero. Both candidates are tried and the longer wins: for a normal along z the first
        // is zero, so the product with y is used.
        glm::vec3 t = glm::cross(normals[i], glm::vec3(0.0f, 0.0f, 1.0f));
        const glm::vec3 up = glm::cross(normals[i], glm::vec3(0.0f, 1.0f, 0.0f));
        if (glm::dot(up, up) >= glm::dot(t, t)) t = up;
        tangents[i] = glm::vec4(t, 0.0f);
    }
    mMesh->Tangents(tangents);
}

// Applies the chosen atlas material if it differs from the last one applied. The number is
// recorded only on success, so one that is out of range, or set before an atlas is there, is tried
// again at the next update. Init must set the renderer and the holder first.
void SpriteScript::SetAtlasMaterial() {
    TexAtlasScript* atlas = mCurTextureAtlas.Get();
    MeshRenderer* renderer = mRenderer.Get();
    if (AtlasMaterialNr == mLastAtlasMaterialNr || !atlas || AtlasMaterialNr < 0 ||
        AtlasMaterialNr >= static_cast<int>(atlas->AtlasMaterials.size()) || !renderer)
        return;
    mLastAtlasMaterialNr = AtlasMaterialNr;
    renderer->SharedMaterial(atlas->AtlasMaterials[AtlasMaterialNr]);
}

// ---- every frame --------------------------------------------------------------------------

void SpriteScript::SubUpdate() {
    if (!mMesh) return;
    SetAtlasMaterial();
    if (NrOfFrames > 0) {
        // The clamped value is written back to the field. The offset is applied afterwards and
        // clamped to the whole grid: FrameNr 3 with FrameOffset 6 on 8 cells shows cell 7.
        FrameNr = std::clamp(FrameNr, 0, NrOfFrames - 1);
        const int f = std::clamp(FrameNr + FrameOffset, 0, mTotalNrOfFrames - 1);
        // Only a new cell number triggers an upload. A change to clipping, margins or texture
        // offset alone stays unseen until Init resets mCurFrame.
        if (f != mCurFrame && TexWidth >= 0 && TexHeight >= 0) {
            mCurFrame = f;
            SetTextureCoordinates(f);
        }
        UpdateBillboard();
    }
    // The flag was taken in Init, so a target assigned later is followed only after another Init.
    if (mLookAtTargetFlag) {
        if (const Node* target = LookAtTarget.Get()) {
            const glm::vec3 d = target->Position() - GetNode().Position();
            // A target at the node's own position gives no direction, so the rotation is left
            // alone.
            if (glm::dot(d, d) > 0.0f) GetNode().Rotation(LookRotation(d));
        }
    }
    UpdateScreenCoordinates();
}

// Turns a cell number into a texture rectangle. For a 128 by 64 region at offset (64, 0) in a 256
// by 128 texture, with a 4 by 2 grid, cell 5 is row 1, column 1: the cell is 0.125 by 0.25 and
// starts at u = 0.125 + 0.25 = 0.375, v = 0.25.
void SpriteScript::SetTextureCoordinates(int f) {
    const MeshRenderer* renderer = GetRenderer();
    const Material* material = renderer ? renderer->SharedMaterial().get() : nullptr;
    const std::shared_ptr<Texture> texture = material ? material->MainTexture() : nullptr;
    float cw = 1.0f / Xframes, ch = 1.0f / Yframes;
    float tw = 1.0f, th = 1.0f;
    if (texture) {
        tw = static_cast<float>(texture->Width());
        th = static_cast<float>(texture->Height());
        if (PixelPerfectFlag) {
            cw = static_cast<float>(TexWidth) / Xframes / tw;
            ch = static_cast<float>(TexHeight) / Yframes / th;
        }
    }
    int row, column;
    // Counting down the columns first, cell 5 of a 4 by 2 grid is column 2, row 1.
    if (FramesCountDirectionYxFlag) {
        column = f / Yframes;
        row = f % Yframes;
    } else {
        row = f / Xframes;
        column = f % Xframes;
    }
    // Row 0 lies at v = 0, the bottom; the flip makes counting start at the top row.
    if (YframesTopToBottomFlag) row = Yframes - 1 - row;
    float u = cw * column, v = ch * row;
    // Offsets, clipping and margins are in texels and need the texture's size; without a texture
    // the plain grid fraction is used.
    if (texture) {
        u += TexOffsetX / tw;
        v += TexOffsetY / th;
        // The start was already worked out from the full cell, so the clipping rectangle is
        // relative to the corner of each cell.
        if (ClippingFlag) {
            cw = ClippingRect.width / tw;
            ch = ClippingRect.height / th;
            u += ClippingRect.x / tw;
            v += ClippingRect.y / th;
        }
        // The margin is cut from both sides: 1 texel on a 32 texel cell shows 30.
        // AdjustFrameSizeFlag shrinks the quad in Init by the same amount, which keeps the
        // picture's scale.
        if (MarginFlag) {
            u += MarginWidth / tw;
            v += MarginHeight / th;
            cw -= 2.0f * MarginWidth / tw;
            ch -= 2.0f * MarginHeight / th;
        }
    }
    const glm::vec2 uv[4] = {{u, v}, {u, v + ch}, {u + cw, v + ch}, {u + cw, v}};
    mMesh->Uv(uv);
}

void SpriteScript::UpdateBillboard() {
    if (!BillboardFlag) return;
    const Camera* camera = ScreenCamera.Get();
    if (!camera) return;
    const Node& cam = camera->GetNode();
    const glm::vec3 angle = cam.EulerAngles(), position = cam.Position();
    const glm::vec3 da = angle - mMemCamAngle, dp = position - mMemCamPosition;
    // Compared with the camera pose of the last turn, not of the last frame, so slow drift adds up
    // until it passes the threshold.
    if (glm::dot(da, da) < 9.9999994e-11f && glm::dot(dp, dp) < 9.9999994e-11f) return;
    mMemCamAngle = angle;
    mMemCamPosition = position;
    const glm::quat turn = cam.Rotation();
    std::array<glm::vec3, 4> turned;
    // Always starts from the unturned vertices of Init, so turns do not accumulate. The turn is
    // applied in the mesh's own space; a rotation of the node comes on top of it.
    for (size_t i = 0; i < 4; ++i)
        turned[i] = turn * mVertices[i];
    mMesh->Vertices(turned);
    mMesh->RecalculateNormals();
    // The turned quad reaches into depth: the bounds must follow, or cameras cut it off.
    mMesh->RecalculateBounds();
}

void SpriteScript::UpdateScreenCoordinates() {
    if (!EnableScreenCoordFlag) return;
    const Camera* camera = ScreenCamera.Get();
    if (!camera) return;
    // Overwrites the node's position on every update, so moving the node by other means has no
    // lasting effect while the flag is on.
    GetNode().Position(ScreenCoordNormalizedFlag ? camera->ViewportToWorldPoint(ScreenCoord)
                                                 : camera->ScreenToWorldPoint(ScreenCoord));
}

// Stores where the node is now, so that screen placement can be switched on without a jump. It
// suits ScreenCoordNormalizedFlag off; the normalized variant below suits it on.
void SpriteScript::WorldToScreenCoord() {
    if (const Camera* camera = ScreenCamera.Get())
        ScreenCoord = camera->WorldToScreenPoint(GetNode().Position());
}

void SpriteScript::WorldToNormalizedScreenCoord() {
    if (const Camera* camera = ScreenCamera.Get())
        ScreenCoord = camera->WorldToViewportPoint(GetNode().Position());
}

void SpriteScript::SetBoxColliderBounds() {
    // Colliders of another shape fail the cast and are left untouched.
    auto* box = dynamic_cast<BoxCollider*>(GetNode().GetComponent<Collider>());
    if (!box || !mMesh) return;
    box->Size(mMesh->Bounds().Size());
    box->Center(mMesh->Bounds().center);
}

// ---- frames and visibility ----------------------------------------------------------------

bool SpriteScript::IncFrame(bool loopFlag) {
    ++FrameNr;
    if (FrameNr > NrOfFrames - 1) {
        FrameNr = loopFlag ? 0 : NrOfFrames - 1;
        return loopFlag;
    }
    return true;
}

// Mirrors IncFrame: with 4 frames, a step down from 0 gives 3 and true when looping, otherwise 0
// and false.
bool SpriteScript::DecFrame(bool loopFlag) {
    --FrameNr;
    if (FrameNr < 0) {
        FrameNr = loopFlag ? NrOfFrames - 1 : 0;
        return loopFlag;
    }
    return true;
}

MeshRenderer* SpriteScript::GetRenderer() const {
    if (MeshRenderer* r = mRenderer.Get()) return r;
    // Lets visibility be read and set before Init has stored a renderer.
    return GetNode().GetComponent<MeshRenderer>();
}

bool SpriteScript::Visible() const {
    const MeshRenderer* r = GetRenderer();
    return r && r->Enabled();
}

void SpriteScript::Visible(bool visible) {
    if (MeshRenderer* r = GetRenderer()) r->Enabled(visible);
}

// Gives null when no engine is running, no object has the name, or the object has no sprite.
SpriteScript* SpriteScript::Find(std::string_view name) {
    Engine* engine = Engine::Current();
    Node* node = engine ? engine->Find(name) : nullptr;
    return node ? node->GetComponent<SpriteScript>() : nullptr;
}

SpriteScript* SpriteScript::Find(const Node* object) {
    return object ? object->GetComponent<SpriteScript>() : nullptr;
}
