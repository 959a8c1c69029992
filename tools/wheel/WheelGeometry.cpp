// wheel_geometry: the meshes of the roulette wheel that the wheel scene's colliders use, and
// the figures the wheel view draws its pictures from.
//
//   wheel_geometry OUT_DIR          writes the files into OUT_DIR
//   wheel_geometry --check OUT_DIR  answers 1 (and names the file) when OUT_DIR holds other files
//
// Files (OBJ: "v x y z" and "f a b c"; the scene's axes: the wheel turns about z, -z is up):
//   tank_track.obj  the bowl's floor: a skirt beside the wheel, the stator falling toward the
//                   wheel and the ball track at the rim
//   tank_rim.obj    the rim wall and the lip over the track
//   diamonds.obj    the eight diamonds on the stator, in place
//   obstacle.obj    one obstacle on the track, in its own frame (the scene copies and places it)
//   wheel_dome.obj  the wheel's middle: the inner wall of the pockets rising to the turret's dome
//   geometry.json   the profile and the placements, for the scene and the wheel view
//
// The pockets themselves are boxes that WheelCollidersScript builds: floors from radius 125.5
// to 156.4 at heights 0.8 to 6.9 above z = 0, frets 1.55 high, outer walls whose top runs from
// (155.6, 11.05 up) to (226.3, 24.8 up). The bowl is cut to them.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

constexpr double kPi = 3.14159265358979323846;

double Rad(double degrees) {
    return degrees * kPi / 180.0;
}

struct Vec3 {
    double x, y, z;
};

struct Mesh {
    std::vector<Vec3> v;
    std::vector<int> f;  // three 0-based indices a triangle

    int Add(Vec3 p) {
        v.push_back(p);
        return static_cast<int>(v.size()) - 1;
    }
    void Tri(int a, int b, int c) { f.insert(f.end(), {a, b, c}); }
    void Quad(int a, int b, int c, int d) {
        Tri(a, b, c);
        Tri(a, c, d);
    }
    void Append(const Mesh& m) {
        const int base = static_cast<int>(v.size());
        v.insert(v.end(), m.v.begin(), m.v.end());
        for (int i : m.f)
            f.push_back(base + i);
    }
};

// A point of a profile turned about z: radius and height above z = 0 (z = -height).
struct RH {
    double r, h;
};

// The surface of revolution of a profile, `segments` around.
Mesh Revolve(const std::vector<RH>& profile, int segments) {
    Mesh m;
    const int n = static_cast<int>(profile.size());
    for (int s = 0; s < segments; ++s) {
        const double a = 2 * kPi * s / segments;
        for (const RH& p : profile)
            m.Add({p.r * std::cos(a), p.r * std::sin(a), -p.h});
    }
    for (int s = 0; s < segments; ++s) {
        const int next = (s + 1) % segments;
        for (int k = 0; k + 1 < n; ++k)
            m.Quad(s * n + k, next * n + k, next * n + k + 1, s * n + k + 1);
    }
    return m;
}

// ---- the bowl -----------------------------------------------------------------------------

// The stator's inner edge lies just inside and a little above the top of the pockets' outer walls
// (their outer top corner is at 226.3, 24.8 up; the bowl and the wheel pass through each other),
// so the ball steps down from the stator onto the wheel and no groove between them can hold it.
// Below the edge the bowl follows the walls' outer faces, 0.6 outside them.
constexpr double kStatorInnerR = 226.0;
constexpr double kStatorInnerH = 25.5;
constexpr double kStatorSlope = 28.0;  // degrees
constexpr double kTrackInnerR = 250.0;
// The ball track at the rim, gentle: the ball runs against the rim wall until it has slowed to
// sqrt(g * r * tan(slope)), then leaves the track.
constexpr double kTrackSlope = 3.1;
constexpr double kRimR = 270.0;
constexpr double kRimWallHeight = 16.0;
constexpr double kLipR = 260.0;
constexpr int kSegments = 180;
constexpr double kBallRadius = 6.0;

double StatorHeight(double r) {
    if (r <= kTrackInnerR) return kStatorInnerH + (r - kStatorInnerR) * std::tan(Rad(kStatorSlope));
    return StatorHeight(kTrackInnerR) + (r - kTrackInnerR) * std::tan(Rad(kTrackSlope));
}

// The floor the ball runs and falls on: the skirt beside the wheel, the stator and the track.
std::vector<RH> TrackProfile() {
    return {{229.5, -8.0},
            {229.5, 11.0},
            {kStatorInnerR, kStatorInnerH},
            {kTrackInnerR, StatorHeight(kTrackInnerR)},
            {kRimR, StatorHeight(kRimR)}};
}

// The rim wall the fast ball runs against, and the lip over the track that keeps it in.
std::vector<RH> RimProfile() {
    const double rimH = StatorHeight(kRimR);
    return {{kRimR, rimH}, {kRimR, rimH + kRimWallHeight}, {kLipR, rimH + kRimWallHeight}};
}

// Where the ball waits for its launch: against the rim wall, just above the track.
Vec3 BallStart() {
    const double r = kRimR - kBallRadius;
    const double touch = r + kBallRadius * std::sin(Rad(kTrackSlope));
    const double h = StatorHeight(touch) + kBallRadius * std::cos(Rad(kTrackSlope)) + 1.0;
    return {0.0, r, -h};
}

// ---- diamonds and obstacles ---------------------------------------------------------------

// Both stand on the stator at this radius, alternating every 22.5 degrees: diamonds at 0, 45, ...,
// the obstacles of RouletteCollidersScript at 22.5, 67.5, ...
constexpr double kDeflectorR = 238.0;

// An elongated double pyramid: length along x, width along y, height along z, centred on the
// origin.
Mesh Spindle(double length, double width, double height) {
    Mesh m;
    const int xp = m.Add({length / 2, 0, 0}), xn = m.Add({-length / 2, 0, 0});
    const int yp = m.Add({0, width / 2, 0}), yn = m.Add({0, -width / 2, 0});
    const int zp = m.Add({0, 0, height / 2}), zn = m.Add({0, 0, -height / 2});
    for (int x : {xp, xn})
        for (int y : {yp, yn})
            for (int z : {zp, zn})
                m.Tri(x, y, z);
    return m;
}

// A diamond: a rhombus in plan, pointed along the track, with a ridge on top; its base sinks
// into the stator so that no edge of it stands free on the slope's low side.
Mesh Diamond() {
    const double length = 20.0, width = 8.0, height = 6.0, sink = 6.0;
    Mesh m;
    const int front = m.Add({0, length / 2, 0}), back = m.Add({0, -length / 2, 0});
    const int out = m.Add({width / 2, 0, 0}), in = m.Add({-width / 2, 0, 0});
    const int top = m.Add({0, 0, -height}), bottom = m.Add({0, 0, sink});
    for (int end : {front, back})
        for (int side : {out, in}) {
            m.Tri(end, side, top);
            m.Tri(end, side, bottom);
        }
    return m;
}

Mesh PlacedDiamonds() {
    Mesh all;
    for (int i = 0; i < 8; ++i) {
        const double a = Rad(45.0 * i);
        const Mesh d = Diamond();
        Mesh placed;
        for (const Vec3& p : d.v) {
            // The diamond's x points outward, y along the track, z down; it sits on the slope.
            const double r = kDeflectorR + p.x;
            const double h = StatorHeight(kDeflectorR) - p.z;
            placed.Add({r * std::cos(a) - p.y * std::sin(a), r * std::sin(a) + p.y * std::cos(a), -h});
        }
        placed.f = d.f;
        all.Append(placed);
    }
    return all;
}

// The obstacle template in its own units (the scene scales its copies by 10 and by the scale of
// the obstacles' node).
Mesh Obstacle() {
    return Spindle(4.0, 1.6, 2.0);
}

// The node that holds the obstacles: RouletteCollidersScript places each copy at radius 520 and
// depth -138 in this node's frame, scaled 10.
constexpr double kObstacleNodeScale = kDeflectorR / 520.0;
double ObstacleNodeZ() {
    return -StatorHeight(kDeflectorR) + 138.0 * kObstacleNodeScale;
}

// ---- the wheel's dome ---------------------------------------------------------------------

// Convex: the inner wall of the pockets just inside their inner ends (125.5), rising to the
// turret. Heights above z = 0; the pocket floors start 0.8 up.
std::vector<RH> DomeProfile() {
    return {{126.0, -6.0}, {124.0, 4.0}, {110.0, 20.0}, {70.0, 38.0}, {30.0, 46.0}, {0.0, 48.0}};
}

Mesh Dome() {
    const std::vector<RH> profile = DomeProfile();
    Mesh m;
    const int segments = 64;
    const int n = static_cast<int>(profile.size()) - 1;  // the apex is one point
    for (int s = 0; s < segments; ++s) {
        const double a = 2 * kPi * s / segments;
        for (int k = 0; k < n; ++k)
            m.Add({profile[k].r * std::cos(a), profile[k].r * std::sin(a), -profile[k].h});
    }
    const int apex = m.Add({0, 0, -profile.back().h});
    const int bottom = m.Add({0, 0, -profile.front().h});
    for (int s = 0; s < segments; ++s) {
        const int next = (s + 1) % segments;
        for (int k = 0; k + 1 < n; ++k)
            m.Quad(s * n + k, next * n + k, next * n + k + 1, s * n + k + 1);
        m.Tri(s * n + n - 1, next * n + n - 1, apex);
        m.Tri(next * n, s * n, bottom);
    }
    return m;
}

// ---- output -------------------------------------------------------------------------------

std::string Number(double x) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.4f", x);
    std::string s = buffer;
    if (s == "-0.0000") s = "0.0000";
    return s;
}

std::string Obj(const Mesh& m, const std::string& title) {
    std::ostringstream out;
    out << "# " << title << " (written by tools/wheel/WheelGeometry.cpp)\n";
    for (const Vec3& p : m.v)
        out << "v " << Number(p.x) << ' ' << Number(p.y) << ' ' << Number(p.z) << '\n';
    for (size_t i = 0; i < m.f.size(); i += 3)
        out << "f " << m.f[i] + 1 << ' ' << m.f[i + 1] + 1 << ' ' << m.f[i + 2] + 1 << '\n';
    return out.str();
}

nlohmann::ordered_json Profile(const std::vector<RH>& profile) {
    auto a = nlohmann::ordered_json::array();
    for (const RH& p : profile)
        a.push_back({std::round(p.r * 1e4) / 1e4, std::round(p.h * 1e4) / 1e4});
    return a;
}

std::string Geometry() {
    nlohmann::ordered_json g;
    g["about"] = "Figures of the wheel's meshes: radii and heights above z = 0 (the scene's -z).";
    g["trackProfile"] = Profile(TrackProfile());
    g["rimProfile"] = Profile(RimProfile());
    g["domeProfile"] = Profile(DomeProfile());
    g["rimRadius"] = kRimR;
    g["ballRadius"] = kBallRadius;
    const Vec3 ball = BallStart();
    g["ballStart"] = {0, std::round(ball.y * 1e4) / 1e4, std::round(ball.z * 1e4) / 1e4};
    g["trackHeightAtRim"] = std::round(StatorHeight(kRimR) * 1e4) / 1e4;
    g["deflectorRadius"] = kDeflectorR;
    g["deflectorHeight"] = std::round(StatorHeight(kDeflectorR) * 1e4) / 1e4;
    g["diamondAngles"] = {0, 45, 90, 135, 180, 225, 270, 315};
    g["obstacleAngles"] = {22.5, 67.5, 112.5, 157.5, 202.5, 247.5, 292.5, 337.5};
    g["obstacleNode"] = {{"position", {0, 0, std::round(ObstacleNodeZ() * 1e4) / 1e4}},
                         {"scale", std::round(kObstacleNodeScale * 1e6) / 1e6}};
    return g.dump(1) + "\n";
}

struct File {
    std::string name;
    std::string text;
};

std::vector<File> Files() {
    return {{"tank_track.obj",
             Obj(Revolve(TrackProfile(), kSegments), "the bowl's floor: skirt, stator, ball track")},
            {"tank_rim.obj", Obj(Revolve(RimProfile(), kSegments), "the bowl's rim wall and lip")},
            {"diamonds.obj", Obj(PlacedDiamonds(), "the eight diamonds on the stator")},
            {"obstacle.obj", Obj(Obstacle(), "one obstacle, in its own frame")},
            {"wheel_dome.obj", Obj(Dome(), "the wheel's dome and the inner wall of the pockets")},
            {"geometry.json", Geometry()}};
}

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
    const bool check = argc == 3 && std::string(argv[1]) == "--check";
    if (argc != 2 && !check) {
        std::fprintf(stderr, "usage: wheel_geometry [--check] OUT_DIR\n");
        return 2;
    }
    const std::filesystem::path folder = argv[argc - 1];
    if (check) {
        int stale = 0;
        for (const File& f : Files())
            if (ReadAll(folder / f.name) != f.text) {
                std::fprintf(stderr,
                             "wheel_geometry: %s is not what tools/wheel/WheelGeometry.cpp makes; "
                             "rebuild the target wheel_geometry to write it again\n",
                             (folder / f.name).string().c_str());
                ++stale;
            }
        return stale ? 1 : 0;
    }
    std::filesystem::create_directories(folder);
    for (const File& f : Files()) {
        std::ofstream out(folder / f.name, std::ios::binary);
        out << f.text;
        if (!out) {
            std::fprintf(stderr, "wheel_geometry: cannot write %s\n", (folder / f.name).string().c_str());
            return 1;
        }
    }
    return 0;
}
