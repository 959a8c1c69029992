// Sprite quads: the frame cell a frame number shows, the quad's corners for each origin and
// axis, mirroring, margins and clipping, and the atlas registration of a sprite.
#include <gtest/gtest.h>

#include <vector>

#include "SpriteTestScene.h"
#include "platform/core/Application.h"
#include "platform/core/SceneError.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"

namespace {

using Origins = SpriteScript::Origins;
using Axes = SpriteScript::Axes;

// Checks the four texture corners in the order the mesh stores them: lower left, upper left, upper
// right, lower right. u, v is the cell's lower left and cw, ch its size, in fractions of the
// atlas.
void ExpectUv(const std::vector<glm::vec2>& uv, float u, float v, float cw, float ch,
              const std::string& what) {
    // ASSERT leaves this helper but not the calling test. It keeps the loop from indexing an empty
    // mesh, as a sprite without geometry would give.
    ASSERT_EQ(uv.size(), 4u) << what;
    const glm::vec2 expected[4] = {{u, v}, {u, v + ch}, {u + cw, v + ch}, {u + cw, v}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(uv[i].x, expected[i].x, 1e-6f) << what << ", corner " << i;
        EXPECT_NEAR(uv[i].y, expected[i].y, 1e-6f) << what << ", corner " << i;
    }
}

class SpriteScriptTest : public SpriteTestScene {
protected:
    // 64x32 pixels at (0, 0) of a 256x256 atlas: a grid of 4x2 frames of 16x16.
    TexAtlasScript* atlas = MakeAtlas("Atlas", {Region("Digits", 64, 32)});

    // Makes a new sprite node on each call, so a test can ask for several. The grid is set in the
    // callback because MakeSprite runs it before Apply, which works out the quad and its texture
    // coordinates.
    SpriteScript* Digits(int frame, bool topToBottom = false, bool yx = false) {
        return MakeSprite("Digits", atlas, "Digits", [&](SpriteScript& s) {
            s.Xframes = 4;
            s.Yframes = 2;
            s.NrOfFrames = 8;
            s.FrameNr = frame;
            s.YframesTopToBottomFlag = topToBottom;
            s.FramesCountDirectionYxFlag = yx;
        });
    }
};

TEST_F(SpriteScriptTest, FrameNumberChoosesTheCellOfTheGrid) {
    // One cell is 16 of the atlas's 256 pixels, and the region starts at (0, 0), so a column or
    // row number times c is directly u or v.
    const float c = 1.0f / 16.0f;
    struct Case {
        const char* what;
        bool topToBottom;
        bool yx;
        float u, v;
    };
    // Along the rows, frame 5 of 4 columns is column 5 % 4 = 1, row 5 / 4 = 1. Counted from the
    // top, row 1 of 2 is row 0 from below, so v is 0. Down the columns of 2 rows it is column 5 /
    // 2 = 2, row 5 % 2 = 1.
    const Case cases[] = {
        {"frame 5 is row 1, column 1", false, false, c, c},
        {"rows from the top: row 0", true, false, c, 0},
        {"counted down the columns first: column 2, row 1", false, true, 2 * c, c},
    };
    for (const Case& k : cases) {
        SpriteScript* s = Digits(5, k.topToBottom, k.yx);
        // The quad takes the size of one frame, not of the region: 64 / 4 by 32 / 2 pixels.
        EXPECT_EQ(s->Width, 16.0f) << k.what;
        EXPECT_EQ(s->Height, 16.0f) << k.what;
        EXPECT_TRUE(s->PixelPerfectFlag) << k.what;
        ExpectUv(Uv(*s), k.u, k.v, c, c, k.what);
    }
}

TEST_F(SpriteScriptTest, FrameNumbersOutsideTheFramesAreClamped) {
    struct Case {
        const char* what;
        int frameNr, frameOffset, xframes, yframes, nrOfFrames;
        // What the fields must hold after Apply, since some clamped values are written back and
        // others apply just to the cell shown.
        int storedFrameNr, storedNrOfFrames;
        float u, v;  // in cells of the region
    };
    // The offset case separates the two: 2 + 10 = 12 is clamped to 7 for the picture, column 3 of
    // row 1, while FrameNr stays 2. In the last case 3 * 2 = 6 cells limit the 20 frames asked
    // for.
    const Case cases[] = {
        {"12 of 8 frames is 7, stored back", 12, 0, 4, 2, 8, 7, 8, 3, 1},
        {"-3 is 0", -3, 0, 4, 2, 8, 0, 8, 0, 0},
        {"2 with offset 10 shows the last cell", 2, 10, 4, 2, 8, 2, 8, 3, 1},
        {"20 frames in a 3x2 grid are 6", 0, 0, 3, 2, 20, 0, 6, 0, 0},
    };
    for (const Case& k : cases) {
        SpriteScript* s = MakeSprite("S", atlas, "Digits", [&](SpriteScript& x) {
            x.FrameNr = k.frameNr;
            x.FrameOffset = k.frameOffset;
            x.Xframes = k.xframes;
            x.Yframes = k.yframes;
            x.NrOfFrames = k.nrOfFrames;
        });
        EXPECT_EQ(s->FrameNr, k.storedFrameNr) << k.what;
        EXPECT_EQ(s->NrOfFrames, k.storedNrOfFrames) << k.what;
        // The float division matters for the three-column case: a cell is 21.33 pixels wide there,
        // where integer division would give 21.
        const float cw = 64.0f / k.xframes / 256.0f, ch = 32.0f / k.yframes / 256.0f;
        ExpectUv(Uv(*s), k.u * cw, k.v * ch, cw, ch, k.what);
    }
}

TEST_F(SpriteScriptTest, OriginAndAxisPlaceTheCorners) {
    struct Case {
        const char* what;
        Origins origin;
        Axes axis;
        bool mirror;
        glm::vec2 offset;
        std::vector<glm::vec3> corners;
    };
    // Corners come in the same order as the texture corners. For example, bottom right puts a 10 x
    // 4 quad at x -10 to 0 and y 0 to 4, and the offset (1, 2) moves it to -9 to 1 and 2 to 6. On
    // the x axis the width runs along y and the height along z; on the y axis the height runs
    // along z. The mirrored quad runs from right to left like -z, but covers the same x 0 to 10 as
    // plain z.
    const Case cases[] = {
        {"top left, z",
         Origins::ORIGIN_TOPLEFT,
         Axes::Z_AXIS,
         false,
         {0, 0},
         {{0, -4, 0}, {0, 0, 0}, {10, 0, 0}, {10, -4, 0}}},
        {"top left, -z",
         Origins::ORIGIN_TOPLEFT,
         Axes::NEG_Z_AXIS,
         false,
         {0, 0},
         {{0, -4, 0}, {0, 0, 0}, {-10, 0, 0}, {-10, -4, 0}}},
        {"centre, z",
         Origins::ORIGIN_CENTER,
         Axes::Z_AXIS,
         false,
         {0, 0},
         {{-5, -2, 0}, {-5, 2, 0}, {5, 2, 0}, {5, -2, 0}}},
        {"bottom right with an offset",
         Origins::ORIGIN_BOTTOMRIGHT,
         Axes::Z_AXIS,
         false,
         {1, 2},
         {{-9, 2, 0}, {-9, 6, 0}, {1, 6, 0}, {1, 2, 0}}},
        {"left centre, x",
         Origins::ORIGIN_LEFTCENTER,
         Axes::X_AXIS,
         false,
         {0, 0},
         {{0, 0, -2}, {0, 0, 2}, {0, 10, 2}, {0, 10, -2}}},
        {"bottom centre, y",
         Origins::ORIGIN_BOTTOMCENTER,
         Axes::Y_AXIS,
         false,
         {0, 0},
         {{-5, 0, 0}, {-5, 0, 4}, {5, 0, 4}, {5, 0, 0}}},
        {"mirrored z is laid out as -z",
         Origins::ORIGIN_TOPLEFT,
         Axes::Z_AXIS,
         true,
         {0, 0},
         {{10, -4, 0}, {10, 0, 0}, {0, 0, 0}, {0, -4, 0}}},
    };
    for (const Case& k : cases) {
        SpriteScript* s = MakeSprite("Quad", atlas, "Digits", [&](SpriteScript& x) {
            // Keeps the 10 x 4 given here; without the lock the quad would take the 64 x 32 pixels
            // of the region.
            x.LockWidthAndHeightFlag = true;
            x.Width = 10;
            x.Height = 4;
            x.Origin = k.origin;
            x.Axis = k.axis;
            x.MirrorFlag = k.mirror;
            x.OriginOffset = k.offset;
        });
        // Exact comparison works because these corners are small whole numbers, which floats hold
        // without rounding.
        EXPECT_EQ(Corners(*s), k.corners) << k.what;
    }
}

TEST_F(SpriteScriptTest, MirroredQuadStillFacesTheCameraWithThePictureFlipped) {
    SpriteScript* plain = MakeSprite("Plain", atlas, "Digits", [](SpriteScript&) {});
    SpriteScript* mirrored =
        MakeSprite("Mirrored", atlas, "Digits", [](SpriteScript& s) { s.MirrorFlag = true; });
    // Mirroring swaps the left and right positions, which would turn the winding round. This index
    // order goes upper left, upper right, lower right and then lower right, lower left, upper
    // left, so both triangles still run clockwise with x to the right and y up.
    EXPECT_EQ(mirrored->GetMesh()->Triangles(), (std::vector<uint32_t>{2, 1, 0, 0, 3, 2}));
    EXPECT_EQ(mirrored->GetMesh()->Normals(), plain->GetMesh()->Normals());
    // The left corners of the mirrored quad carry the right edge of the picture.
    EXPECT_EQ(Corners(*mirrored)[0].x, Corners(*plain)[3].x);
    // The texture coordinates stay with the corner index and only the positions change sides; that
    // alone flips the picture.
    EXPECT_EQ(Uv(*mirrored)[0], Uv(*plain)[0]);
    EXPECT_EQ(mirrored->GetMesh()->Tangents()[0], glm::vec4(1, 0, 0, 0));
}

TEST_F(SpriteScriptTest, MarginsCutEveryFrameAndWithAdjustShrinkTheQuad) {
    SpriteScript* s = MakeSprite("Chip", atlas, "Digits", [](SpriteScript& x) {
        x.Xframes = 4;
        x.Yframes = 2;
        x.NrOfFrames = 8;
        x.MarginFlag = true;
        x.AdjustFrameSizeFlag = true;
        x.MarginWidth = 1;
        x.MarginHeight = 1;
    });
    // A margin of 1 pixel is taken from both sides of the 16 pixel frame: 16 - 2 * 1 = 14.
    EXPECT_EQ(s->Width, 14.0f);
    EXPECT_EQ(s->Height, 14.0f);
    // No origin is set, so the quad is centred and its upper right corner lies at half of 14.
    EXPECT_EQ(Corners(*s)[2], glm::vec3(7, 7, 0));
    // The cut starts one pixel inside frame 0, hence 1 / 256 for both u and v.
    ExpectUv(Uv(*s), 1 / 256.0f, 1 / 256.0f, 14 / 256.0f, 14 / 256.0f, "the inner 14x14 pixels");
}

TEST_F(SpriteScriptTest, ClippingShowsAPartOfTheFrame) {
    SpriteScript* s = MakeSprite("Bar", atlas, "Digits", [](SpriteScript& x) {
        x.ClippingFlag = true;
        // x, y, width and height in pixels, measured from the frame's lower left. The quad shrinks
        // to the size of the part instead of stretching it over the full 64 x 32.
        x.ClippingRect = {4, 2, 20, 10};
    });
    EXPECT_EQ(s->Width, 20.0f);
    EXPECT_EQ(s->Height, 10.0f);
    ExpectUv(Uv(*s), 4 / 256.0f, 2 / 256.0f, 20 / 256.0f, 10 / 256.0f, "the clipped part");
}

TEST_F(SpriteScriptTest, TextureCoordinatesChangeOnlyWithTheFrameShown) {
    SpriteScript* s = Digits(0);
    // The first frame runs before the version is noted, so work done on a sprite's first update
    // does not count as a change.
    engine.RunFrame();
    const uint64_t version = s->GetMesh()->Version();
    engine.RunFrame();
    EXPECT_EQ(s->GetMesh()->Version(), version);
    // The field is set without Apply; the sprite's own update must notice it and write new texture
    // coordinates, which raises the mesh version.
    s->FrameNr = 1;
    engine.RunFrame();
    EXPECT_GT(s->GetMesh()->Version(), version);
    ExpectUv(Uv(*s), 1 / 16.0f, 0, 1 / 16.0f, 1 / 16.0f, "frame 1 after the next frame's update");
}

TEST_F(SpriteScriptTest, IncAndDecFrameLoopOrStopAtTheEnds) {
    struct Case {
        const char* what;
        bool inc, loop;
        int from, to;
        bool result;
    };
    // The result tells whether a step was taken. At an end without loop the frame stays and the
    // call answers false; with loop, 7 steps on to 0 and 0 steps back to 7, the last of the 8
    // frames.
    const Case cases[] = {
        {"inc inside", true, false, 3, 4, true},
        {"inc at the last, no loop", true, false, 7, 7, false},
        {"inc at the last, loop", true, true, 7, 0, true},
        {"dec at 0, loop", false, true, 0, 7, true},
        {"dec at 0, no loop", false, false, 0, 0, false},
    };
    for (const Case& k : cases) {
        SpriteScript* s = Digits(k.from);
        EXPECT_EQ(k.inc ? s->IncFrame(k.loop) : s->DecFrame(k.loop), k.result) << k.what;
        EXPECT_EQ(s->FrameNr, k.to) << k.what;
    }
}

TEST_F(SpriteScriptTest, RegionNoAtlasHoldsLeavesTheSpriteWithoutGeometry) {
    SpriteScript* s = MakeSprite("Lost", atlas, "NoSuchRegion");
    EXPECT_FALSE(s->IsValidTextureName());
    // The sprite still has a mesh here, as Corners reads through GetMesh; the mesh just holds no
    // vertices.
    EXPECT_TRUE(Corners(*s).empty());
    engine.RunFrame();
    EXPECT_TRUE(renderer->LastFrame().draws.empty());
}

TEST_F(SpriteScriptTest, SpriteIsAUserOfTheAtlasThatHoldsItsRegion) {
    TexAtlasScript* chips = MakeAtlas("Chips", {Region("Chip10", 32, 32)});
    // The sprite is given just the first atlas, so the link is what lets it find Chip10 later.
    atlas->LinkedTexAtlasList.emplace_back(chips);
    SpriteScript* s = MakeSprite("Sprite", atlas, "Digits");
    EXPECT_EQ(atlas->ResDependencyCounter(), 1);

    s->TextureName = "Chip10";
    // Apply looks the new name up and moves the registration: the old atlas loses its user, and
    // the linked one that holds the region gains it. The renderer must then use that atlas's
    // material.
    s->Apply();
    EXPECT_EQ(s->GetCurrentTextureAtlas(), chips);
    EXPECT_EQ(atlas->ResDependencyCounter(), 0);
    EXPECT_EQ(chips->ResDependencyCounter(), 1);
    EXPECT_EQ(s->GetRenderer()->SharedMaterial(), chips->AtlasMaterials[0]);

    // Immediate destruction releases the user before the next line, without a frame in between.
    engine.DestroyImmediate(s->GetNode());
    EXPECT_EQ(chips->ResDependencyCounter(), 0);
}

TEST_F(SpriteScriptTest, BoxColliderTakesTheQuadsBoundsAndOtherCollidersStay) {
    SpriteScript* field =
        MakeSprite("Field", atlas, "Digits", [](SpriteScript& s) { s.Origin = Origins::ORIGIN_BOTTOMLEFT; });
    auto* box = field->GetNode().AddComponent<BoxCollider>();
    // From a bottom left origin the quad spans (0, 0) to (64, 32), so the centre is half the size.
    // A flat quad gives depth 0.
    field->SetBoxColliderBounds();
    EXPECT_EQ(box->Size(), glm::vec3(64, 32, 0));
    EXPECT_EQ(box->Center(), glm::vec3(32, 16, 0));

    SpriteScript* ball = MakeSprite("Ball", atlas, "Digits");
    auto* sphere = ball->GetNode().AddComponent<SphereCollider>();
    const float radius = sphere->Radius();
    // With a sphere in place of a box the call must leave the collider as it was.
    ball->SetBoxColliderBounds();
    EXPECT_EQ(sphere->Radius(), radius);
}

TEST_F(SpriteScriptTest, SpritesOfOneAtlasMaterialAreOneDrawCall) {
    Node* cameraNode = NewNode("Camera");
    cameraNode->Position({0, 0, -100});
    auto* camera = cameraNode->AddComponent<Camera>();
    camera->Orthographic(true);
    // The size is half the view's height. The sprites stand at x -200 to 180, inside the view, so
    // that each of the 20 is drawn.
    camera->OrthographicSize(400);
    for (int i = 0; i < 20; ++i) {
        SpriteScript* s = Digits(i % 8);
        s->GetNode().Position({i * 20.0f - 200.0f, 0, 0});
    }
    engine.RunFrame();
    // Draws counts the sprites submitted, DrawCalls the batches. Frame numbers differ only in
    // texture coordinates, not in material, so all twenty join in one batch.
    EXPECT_EQ(renderer->LastFrame().draws.size(), 20u);
    EXPECT_EQ(renderer->LastFrame().DrawCalls(), 1u);
}

TEST_F(SpriteScriptTest, BillboardTurnsTheCornersWithTheCamera) {
    Node* cameraNode = NewNode("Camera");
    auto* camera = cameraNode->AddComponent<Camera>();
    SpriteScript* s = MakeSprite("Ball marker", atlas, "Digits", [&](SpriteScript& x) {
        x.BillboardFlag = true;
        x.ScreenCamera = Ref<Camera>(camera);
    });
    // The camera turns after Apply, so the corners are still unturned here and the next frame has
    // to turn them.
    cameraNode->EulerAngles({0, 90, 0});
    const uint64_t before = s->GetMesh()->Version();
    engine.RunFrame();
    // Turned with the camera: the quad's width now runs along -z.
    EXPECT_NEAR(Corners(*s)[0].x, 0.0f, 1e-4f);
    // Corner 0 of the centred 64 x 32 quad is at x -32. Turning 90 degrees about y takes x to -z,
    // so it ends at z 32; the tolerance allows for the rounding of the rotation.
    EXPECT_NEAR(Corners(*s)[0].z, 32.0f, 1e-4f);
    const uint64_t after = s->GetMesh()->Version();
    EXPECT_GT(after, before);
    engine.RunFrame();
    // With the camera at rest a further frame leaves the mesh alone.
    EXPECT_EQ(s->GetMesh()->Version(), after);
}

TEST_F(SpriteScriptTest, ScreenCoordinatesPinTheSpriteToTheScreen) {
    Application::ScreenSize(1280, 800);
    Node* cameraNode = NewNode("Camera");
    cameraNode->Position({0, 0, -100});
    auto* camera = cameraNode->AddComponent<Camera>();
    camera->Orthographic(true);
    // Half the height is 400 and the screen is 1280 x 800, so half the width is 640 and one world
    // unit is one pixel.
    camera->OrthographicSize(400);
    SpriteScript* s = MakeSprite("Pinned", atlas, "Digits", [&](SpriteScript& x) {
        x.EnableScreenCoordFlag = true;
        x.ScreenCoord = {1.0f, 0.5f, 50.0f};
    });
    engine.RunFrame();
    // (1, 0.5) is the right edge at mid height, so x is 640 and y is 0. The third value is the
    // distance from the camera: -100 + 50 = -50.
    ExpectNear(s->GetNode().Position(), {640, 0, -50});
    // Turning the pin off lets the position set next stand, so the conversion can be checked the
    // other way round.
    s->EnableScreenCoordFlag = false;
    s->GetNode().Position({-640, -400, 0});
    s->WorldToScreenCoord();
    // (-640, -400) is the lower left corner of the view, which is (0, 0) in pixels and normalized
    // alike; depth is 0 - (-100) = 100.
    ExpectNear(s->ScreenCoord, {0, 0, 100});
    s->WorldToNormalizedScreenCoord();
    ExpectNear(s->ScreenCoord, {0, 0, 100});
}

}  // namespace

namespace {

// Frame grids from files are bounded: 100000 x 100000 frames once overflowed the frame count.
TEST(SpriteSceneFileTest, AFrameGridBeyondItsLimitIsALoadErrorNamingTheField) {
    struct Case {
        const char* component;
        const char* fields;
        const char* field;
    };
    // Each case has numbers whose product, sum or difference leaves the int range, such as
    // 2147483647 + 1. The last one lists EndFrameNr first, yet the error names BeginFrameNr.
    const Case cases[] = {
        {"SpriteScript", R"("Xframes": 100000, "Yframes": 100000, "NrOfFrames": 5)", "'Xframes'"},
        {"SpriteScript", R"("FrameNr": 2147483647, "FrameOffset": 1)", "'FrameNr'"},
        {"SpriteFrameAniScript", R"("EndFrameNr": 2147483647, "BeginFrameNr": -2147483647)", "'BeginFrameNr'"},
    };
    for (const Case& c : cases) {
        // A fresh engine for each case, so nothing from one load reaches the next.
        Engine engine;
        const std::string json = std::string(R"({"nodes": [{"name": "S", "components": [{"type": ")") +
                                 c.component + "\", " + c.fields + "}]}]}";
        try {
            engine.LoadSceneFromText("frames", json);
            // Unlike a fatal failure this lets the remaining cases run.
            ADD_FAILURE() << c.fields << ": loaded";
        } catch (const SceneError& e) {
            // The quotes are part of the text searched for, so a longer field name that merely
            // contains this one does not match.
            EXPECT_NE(std::string(e.what()).find(c.field), std::string::npos) << e.what();
        }
    }
}

}  // namespace
