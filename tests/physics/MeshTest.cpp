// Mesh colliders: reading mesh files, a static bowl, smooth rolling over a triangulated floor,
// and meshes on moving bodies.
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "PhysicsTestSupport.h"
#include "platform/core/Log.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/TriangleMesh.h"

namespace {

// One row of the reader test. The counts and texCoords matter only when error is "", because the
// test returns before comparing them otherwise; failing rows therefore carry 0, 0, false.
struct ParseCase {
    const char* name;
    const char* file;  // the extension picks the reader
    std::string text;
    size_t triangles;
    size_t vertices;
    bool texCoords;
    const char* error;  // part of the message; "" when it reads
};

class MeshFileTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(MeshFileTest, ReadsOrNamesTheProblem) {
    const ParseCase& c = GetParam();
    ScopedAssetRoot assets;
    // Load is handed the same relative name, so the file has to be under the temporary asset root
    // before the call.
    assets.Write(c.file, c.text);
    std::string error;
    auto mesh = TriangleMesh::Load(c.file, error);
    // Looks at the first character of the text, so "" takes the path for a mesh that reads and
    // anything else the path for a refusal.
    if (*c.error) {
        EXPECT_EQ(mesh, nullptr);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // The message has to name the file too, since the caller gets nothing but a null mesh and
        // this text.
        EXPECT_NE(error.find(c.file), std::string::npos) << error;
        return;
    }
    // A fatal check: going on with a null mesh would crash the whole test program at the next
    // line.
    ASSERT_NE(mesh, nullptr) << error;
    EXPECT_EQ(mesh->TriangleCount(), c.triangles);
    EXPECT_EQ(mesh->vertices.size(), c.vertices);
    EXPECT_EQ(!mesh->texCoords.empty(), c.texCoords);
    EXPECT_EQ(mesh->Check(), "");
}

// OBJ indices count from 1, and negative ones count back from the latest vertex, so with three
// vertices -3 -2 -1 means 1 2 3. A face with k corners gives k - 2 triangles: the quad gives 2.
// JSON indices count from 0, which makes 5 out of range for three corners.
INSTANTIATE_TEST_SUITE_P(
    Files, MeshFileTest,
    ::testing::Values(
        ParseCase{"ObjQuadBecomesTwoTriangles", "quad.obj",
                  "# a square\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n", 2, 4, false, ""},
        ParseCase{"ObjTextureCoordinates", "tex.obj",
                  "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 0 1\nvn 0 0 1\nf 1/1/1 2/2/1 3/3/1\n", 1, 3,
                  true, ""},
        ParseCase{"ObjNegativeIndices", "neg.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf -3 -2 -1\n", 1, 3, false,
                  ""},
        ParseCase{"ObjShortFace", "short.obj", "v 0 0 0\nv 1 0 0\nf 1 2\n", 0, 0, false,
                  "line 3: a face needs three corners"},
        ParseCase{"ObjMissingCorner", "bad.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 9\n", 0, 0, false,
                  "names no position"},
        ParseCase{"ObjNoFaces", "empty.obj", "v 0 0 0\n", 0, 0, false, "no faces"},
        ParseCase{"JsonTriangle", "tri.json",
                  R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]], "indices": [0,1,2]})", 1, 3, false, ""},
        ParseCase{"JsonIndexOutOfRange", "range.json",
                  R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]], "indices": [0,1,5]})", 0, 0, false,
                  "names corner 5 of 3"},
        ParseCase{"JsonIndicesNotInThrees", "threes.json",
                  R"({"vertices": [[0,0,0],[1,0,0]], "indices": [0,1]})", 0, 0, false, "not a multiple of 3"},
        ParseCase{"JsonWithoutVertices", "none.json", R"({"indices": [0,1,2]})", 0, 0, false,
                  "expected \"vertices\""},
        ParseCase{"OtherExtension", "mesh.stl", "solid", 0, 0, false, "not an .obj or .json file"},
        // Whatever the file holds, a line that says what is wrong and never more than the limits.
        ParseCase{"JsonNumberTooLargeForADouble", "huge.json",
                  R"({"vertices": [[0,0,0],[1e400,0,0],[0,1,0]], "indices": [0,1,2]})", 0, 0, false,
                  "mesh 'huge.json': not valid JSON: number overflow parsing '1e400'"},
        ParseCase{"JsonNumberTooLargeForAFloat", "float.json",
                  R"({"vertices": [[0,0,0],[1e39,0,0],[0,1,0]], "indices": [0,1,2]})", 0, 0, false,
                  "field 'vertices': corner 1: expected [x, y, z]"},
        ParseCase{"JsonIndexNotAWholeNumber", "whole.json",
                  R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]], "indices": [0,1,1e300]})", 0, 0, false,
                  "field 'indices': index 2: expected a whole number from 0"},
        ParseCase{"JsonCornerOfTheWrongType", "typed.json",
                  R"({"vertices": [[0,0,0],[1,0,0],"x"], "indices": [0,1,2]})", 0, 0, false,
                  "field 'vertices': corner 2: expected [x, y, z]"},
        ParseCase{"JsonNestedTooDeep", "deep.json", std::string(300, '[') + std::string(300, ']'), 0, 0,
                  false, "mesh 'deep.json': arrays and objects nested more than 256 deep"},
        ParseCase{"ObjTooManyTriangles", "fan.obj",
                  [] {
                      std::string text = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2";
                      // Repeating corner 3 keeps the file small in vertices while the face grows.
                      // With the limit at 262144 the face has 2 + 262145 corners, which fan out
                      // into 262145 triangles, one too many.
                      for (size_t i = 0; i < TriangleMesh::kMaxTriangles + 1; ++i)
                          text += " 3";
                      return text + "\n";
                  }(),
                  0, 0, false, "line 4: more than 262144 triangles"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MeshFileTest, MissingFileIsNamed) {
    ScopedAssetRoot assets;
    std::string error;
    EXPECT_EQ(TriangleMesh::Load("meshes/gone.obj", error), nullptr);
    EXPECT_NE(error.find("no mesh file 'meshes/gone.obj'"), std::string::npos) << error;
}

// The lower part of a sphere of radius R around (0, R, 0): a bowl whose bottom is the origin.
void Bowl(MeshCollider& mesh, float radius, int rings, int segments) {
    std::vector<glm::vec3> v;
    std::vector<uint32_t> idx;
    // The bottom point is vertex 0, shared by the whole innermost ring of triangles.
    v.push_back({0, 0, 0});
    for (int r = 1; r <= rings; ++r) {
        // The wall climbs to 70 degrees from the bottom. With radius 3 the rim lies at height 3 -
        // 3 * cos 70°, about 1.97, and about 2.82 from the axis.
        const float theta = glm::radians(70.0f) * r / rings;
        for (int s = 0; s < segments; ++s) {
            const float phi = glm::two_pi<float>() * s / segments;
            v.push_back({radius * std::sin(theta) * std::cos(phi), radius - radius * std::cos(theta),
                         radius * std::sin(theta) * std::sin(phi)});
        }
    }
    // Index of point s on ring r, ring 0 being the single bottom point. The modulo closes the
    // ring: with 24 segments at(1, 24) is at(1, 0), vertex 1, and ring 2 starts at vertex 25.
    const auto at = [&](int r, int s) {
        return r == 0 ? 0u : uint32_t(1 + (r - 1) * segments + (s % segments));
    };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            idx.insert(idx.end(), {at(r, s), at(r + 1, s), at(r + 1, s + 1)});
            // Ring 0 has no second triangle, as both of its inner corners would be the bottom
            // point. With 8 rings of 24 segments that makes 24 + 7 * 48 = 360 triangles.
            if (r > 0) idx.insert(idx.end(), {at(r, s), at(r + 1, s + 1), at(r, s + 1)});
        }
    mesh.SetMesh(std::move(v), std::move(idx));
}

// A flat square of n x n cells of side 1 at y = 0, two triangles a cell.
void Floor(MeshCollider& mesh, int n) {
    std::vector<glm::vec3> v;
    std::vector<uint32_t> idx;
    // Half the side, which centres the square on the origin: 24 cells reach from -12 to 12.
    const float h = n * 0.5f;
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x)
            v.push_back({x - h, 0, z - h});
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            // Vertices lie row by row with n + 1 to a row. For n = 8 the cell x = 1, z = 2 has a =
            // 2 * 9 + 1 = 19, b = 20, c = 28 and d = 29.
            const uint32_t a = z * (n + 1) + x, b = a + 1, c = a + n + 1, d = c + 1;
            // Both triangles share the diagonal a-d and are wound so that their normals point up,
            // along +y.
            idx.insert(idx.end(), {a, c, d, a, d, b});
        }
    mesh.SetMesh(std::move(v), std::move(idx));
}

// A closed unit cube around the origin.
void Cube(MeshCollider& mesh) {
    std::vector<glm::vec3> v;
    // The three low bits of i choose the sign of x, y and z: i = 5 is binary 101 and gives (0.5,
    // -0.5, 0.5). The index list below relies on this numbering.
    for (int i = 0; i < 8; ++i)
        v.push_back({(i & 1) - 0.5f, ((i >> 1) & 1) - 0.5f, ((i >> 2) & 1) - 0.5f});
    // Two triangles a face, wound so that the normals point outward; 0, 2, 3 for instance faces
    // -z. Changing the order of one triple would turn that triangle inside out.
    mesh.SetMesh(std::move(v), {0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6, 0, 1, 5, 0, 5, 4,
                                2, 6, 7, 2, 7, 3, 0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5});
}

using MeshTest = PhysicsTest;

TEST_F(MeshTest, StaticBowlHoldsABall) {
    Bowl(*scene->CreateNode("Bowl")->AddComponent<MeshCollider>(), 3.0f, 8, 24);
    Node* ball = DynamicBall("Ball", {1.5f, 2.5f, 0.5f}, 0.3f);
    // Drag takes the energy out of the swinging, so that the ball has come to the bottom within
    // the 8 seconds.
    ball->GetComponent<Rigidbody>()->Drag(1.0f);
    StepSeconds(8.0f);
    EXPECT_NEAR(ball->Position().x, 0.0f, 0.1f);
    EXPECT_NEAR(ball->Position().z, 0.0f, 0.1f);
    // The bottom of the bowl is the origin, so the ball's centre rests one radius above it.
    EXPECT_NEAR(ball->Position().y, 0.3f, 0.05f);
}

TEST_F(MeshTest, BallRollsAcrossInnerEdgesWithoutKicks) {
    Floor(*scene->CreateNode("Floor")->AddComponent<MeshCollider>(), 24);
    Node* ball = DynamicBall("Ball", {-9, 0.5f, 0.3f}, 0.5f);
    auto* body = ball->GetComponent<Rigidbody>();
    // The spin set below is 12, above the default limit of 7, and would be clamped without this.
    body->MaxAngularVelocity(100);
    StepSeconds(0.5f);
    body->Velocity({6, 0, 0});
    // Speed 6 over radius 0.5 gives a spin of 12; the minus sign makes the contact point stand
    // still while the ball moves along +x.
    body->AngularVelocity({0, 0, -12});  // rolling, not sliding
    float worst = 0.0f;
    // 150 steps are 2.5 s, about 15 units at speed 6: from x = -9 to about 6, still well inside
    // the floor's edge at 12.
    for (int i = 0; i < 150; ++i) {
        Step();
        worst = std::max(worst, std::abs(body->Velocity().y));
    }
    EXPECT_GT(ball->Position().x, 5.0f);
    // Kicks at the edges would send it up at about 1 unit a second; at most it sinks for one
    // step's free fall (g / 60) where it crosses from one triangle to the next.
    EXPECT_LT(worst, 0.2f);
}

TEST_F(MeshTest, CrateRestsFlatOnATriangulatedFloor) {
    Floor(*scene->CreateNode("Floor")->AddComponent<MeshCollider>(), 8);
    // The base covers x from -0.45 to 1.05 and z from -0.55 to 0.95, so cell borders run beneath
    // it. It starts 0.1 above its resting height.
    Node* crate = DynamicBox("Crate", {0.3f, 0.6f, 0.2f}, {1.5f, 1, 1.5f});  // across several triangles
    StepSeconds(2.0f);
    EXPECT_NEAR(crate->Position().y, 0.5f, 0.02f);
    // The dot product is the cosine of the tilt; the tolerance allows a little under one degree.
    EXPECT_NEAR(glm::dot(crate->Up(), glm::vec3(0, 1, 0)), 1.0f, 1e-4f);
}

// The parameter says whether the mesh is made convex.
class MovingMeshTest : public PhysicsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(MovingMeshTest, MeshOnABodyFallsAndRests) {
    StaticBox("Ground", {0, -0.5f, 0}, {10, 1, 10});
    Node* crate = scene->CreateNode("Crate");
    crate->Position({0, 2, 0});
    auto* mesh = crate->AddComponent<MeshCollider>();
    Cube(*mesh);
    mesh->Convex(GetParam());
    auto* body = crate->AddComponent<Rigidbody>();
    // For mass 1 and sides of 1 this is 1 / 12 * (1 + 1). It is read before a frame has run, and
    // both shapes have to give the same value.
    EXPECT_NEAR(body->InertiaTensor().x, 1.0f / 6, 1e-3f);  // as a unit box
    StepSeconds(3.0f);
    EXPECT_NEAR(crate->Position().y, 0.5f, 0.06f);
    EXPECT_LT(glm::length(body->Velocity()), 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Shapes, MovingMeshTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Hull" : "Concave"; });

TEST_F(MeshTest, BrokenInlineMeshCollidesWithNothing) {
    Node* floor = scene->CreateNode("Floor");
    // Two vertices allow indices 0 and 1, so index 2 names a corner that does not exist.
    floor->AddComponent<MeshCollider>()->SetMesh({{0, 0, 0}, {1, 0, 0}}, {0, 1, 2});
    LogCapture log;
    Node* ball = DynamicBall("Ball", {0.2f, 0.5f, 0.2f});
    // Half a second of falling. With gravity near 9.8 that is about 1.2 units, enough to take the
    // ball from 0.5 to below the floor if nothing stops it.
    Step(30);
    EXPECT_TRUE(log.Contains("MeshCollider on /Floor: the mesh names corner 2 of 2", LogLevel::ERROR));
    EXPECT_LT(ball->Position().y, 0.0f);
}

}  // namespace
