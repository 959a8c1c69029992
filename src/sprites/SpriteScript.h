#pragma once
// A sprite: its object drawn as a quad (four corners, two triangles) showing one frame of a
// grid of frames inside an atlas region. Other components set the public fields (FrameNr,
// TextureName, AtlasMaterialNr, ...) and call Apply().
//
// The quad lies in the plane named by Axis, placed around the object's position as Origin
// says; one world unit is one pixel of the region unless the size is locked. Corners 0 to 3
// carry the frame's bottom-left, top-left, top-right and bottom-right texture coordinates.
//
// Lifetime: a sprite is a user of the atlas that holds its region (TexAtlasScript counts
// it) from the Init that finds it until the sprite goes or finds its region elsewhere.
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Rect.h"

class Camera;
class Mesh;
class MeshRenderer;
class TexAtlasScript;
template <class T>
class FieldTable;

class SpriteScript : public Component {
public:
    // The largest grid a scene file may give a sprite, so that frame numbers and their sums
    // stay far inside an int.
    static constexpr int kMaxFramesASide = 4096;
    static constexpr int kMaxFrames = kMaxFramesASide * kMaxFramesASide;

    // The plane of the quad, by its normal.
    enum class Axes { Z_AXIS = 0, X_AXIS = 1, Y_AXIS = 2, NEG_Z_AXIS = 3, NEG_X_AXIS = 4, NEG_Y_AXIS = 5 };
    // Where the object's position lies on the quad.
    enum class Origins {
        ORIGIN_CENTER = 0,
        ORIGIN_TOPLEFT = 1,
        ORIGIN_BOTTOMLEFT = 2,
        ORIGIN_TOPCENTER = 3,
        ORIGIN_BOTTOMCENTER = 4,
        ORIGIN_LEFTCENTER = 5,
        ORIGIN_RIGHTCENTER = 6,
        ORIGIN_TOPRIGHT = 7,
        ORIGIN_BOTTOMRIGHT = 8,
    };

    static void Describe(FieldTable<SpriteScript>& f);

    Ref<TexAtlasScript> TextureAtlas;
    std::string TextureName;
    int AtlasMaterialNr = 0;  // index into the current atlas's AtlasMaterials
    bool DisableLightOptionsFlag = true;
    bool MirrorFlag = false;             // the picture flipped left to right
    bool PixelPerfectFlag = false;       // frame cells measured in pixels of the region
    bool BillboardFlag = false;          // the quad turned as the camera is
    bool EnableScreenCoordFlag = false;  // the object placed at ScreenCoord every frame
    bool YframesTopToBottomFlag = false;
    bool FramesCountDirectionYxFlag = false;
    bool MarginFlag = false;           // MarginWidth/MarginHeight pixels cut off every frame
    bool AdjustFrameSizeFlag = false;  // the margins also taken off the quad's size
    int MarginWidth = 1;
    int MarginHeight = 1;
    bool ClippingFlag = false;
    Rect ClippingRect;                      // the part of the frame shown, pixels from its bottom-left corner
    Ref<Camera> ScreenCamera;               // for billboards and screen positions; empty: the main camera
    bool ScreenCoordNormalizedFlag = true;  // ScreenCoord in viewport units, not pixels
    glm::vec3 ScreenCoord{0.0f};            // z: distance from the camera
    Ref<Node> LookAtTarget;
    bool LockWidthAndHeightFlag = false;
    float Width = 0.0f;  // of the quad, world units
    float Height = 0.0f;
    int TexOffsetX = 0;  // the region: left edge, pixels
    int TexOffsetY = 0;  // bottom edge, pixels from the bottom
    int TexWidth = -1;   // negative: no region
    int TexHeight = -1;
    int Xframes = 1;
    int Yframes = 1;
    int NrOfFrames = 1;  // 0 or less disables the sprite
    int FrameOffset = 0;
    int FrameNr = 0;
    Axes Axis = Axes::Z_AXIS;
    Origins Origin = Origins::ORIGIN_CENTER;
    glm::vec2 OriginOffset{0.0f};

    // Resolves the region and the material and builds the quad.
    void Init();
    // Clamps the frame, sets its texture coordinates when it changed, turns and places.
    void SubUpdate();
    void Apply() {
        Init();
        SubUpdate();
    }
    void SetAtlasMaterial();
    bool IncFrame(bool loopFlag);
    bool DecFrame(bool loopFlag);

    bool Visible() const;
    void Visible(bool visible);
    MeshRenderer* GetRenderer() const;
    const std::shared_ptr<Mesh>& GetMesh() const { return mMesh; }
    bool IsValidTextureName() const { return mValidTextureNameFlag; }
    TexAtlasScript* GetCurrentTextureAtlas() const { return mCurTextureAtlas.Get(); }

    // The sprite of the scene object of that name, or of that object; nullptr for none.
    static SpriteScript* Find(std::string_view name);
    static SpriteScript* Find(const Node* object);

    void UpdateBillboard();
    void UpdateScreenCoordinates();
    // The object's position as seen by ScreenCamera, into ScreenCoord.
    void WorldToScreenCoord();
    void WorldToNormalizedScreenCoord();
    // Fits the object's box collider (if its collider is one) to the quad's bounds.
    void SetBoxColliderBounds();

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void SetTextureCoordinates(int frame);

    std::shared_ptr<Mesh> mMesh;
    Ref<MeshRenderer> mRenderer;
    std::array<glm::vec3, 4> mVertices{};  // the corners before any billboard turn
    int mTotalNrOfFrames = 1;
    int mCurFrame = -1;  // the frame whose texture coordinates are on the mesh
    glm::vec3 mMemCamPosition{0.0f};
    glm::vec3 mMemCamAngle{0.0f};
    Ref<TexAtlasScript> mCurTextureAtlas;   // holds the region
    Ref<TexAtlasScript> mLastTextureAtlas;  // registered with
    int mLastAtlasMaterialNr = -1;
    bool mValidTextureNameFlag = false;
    bool mLookAtTargetFlag = false;
};
