/*
 * Turns Wavefront OBJ or JSON text into flat arrays of corners, indices and optional texture
 * coordinates. Load answers from a cache of weak references while a mesh is still held, and
 * otherwise reads the file and picks a parser by extension. A parser hands out its mesh only if
 * reading succeeds and at least one triangle came out. JSON brings its own indices, which go
 * through Check, whereas OBJ corners are checked and renumbered while the faces are read.
 */
#include "platform/physics/TriangleMesh.h"

#include <filesystem>
#include <limits>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/Application.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneError.h"
#include "platform/core/SceneLoader.h"

// An empty mesh passes, so the parsers test for missing triangles themselves.
std::string TriangleMesh::Check() const {
    if (indices.size() % 3 != 0) return std::to_string(indices.size()) + " indices, not a multiple of 3";
    for (size_t i = 0; i < indices.size(); ++i)
        if (indices[i] >= vertices.size())
            return "index " + std::to_string(i) + " names corner " + std::to_string(indices[i]) + " of " +
                   std::to_string(vertices.size());
    if (!texCoords.empty() && texCoords.size() != vertices.size())
        return std::to_string(texCoords.size()) + " texture coordinates for " +
               std::to_string(vertices.size()) + " corners";
    return "";
}

namespace {

// The next `n` numbers of an OBJ line.
bool ReadObjNumbers(std::istringstream& in, float* out, int n) {
    for (int i = 0; i < n; ++i)
        if (!(in >> out[i])) return false;
    return true;
}

}  // namespace

std::shared_ptr<TriangleMesh> TriangleMesh::ParseObj(const std::string& text, const std::string& label,
                                                     std::string& error) {
    auto mesh = std::make_shared<TriangleMesh>();
    std::vector<glm::vec2> uvs;
    // OBJ indexes positions and texture coordinates apart; a corner is a pair of them.
    std::map<std::pair<long, long>, uint32_t> corners;
    std::vector<std::pair<long, long>> cornerOrder;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    const auto fail = [&](const std::string& what) {
        error = "mesh '" + label + "': line " + std::to_string(number) + ": " + what;
        return nullptr;
    };
    while (std::getline(lines, line)) {
        // Skipped lines count too, so the number in an error matches the line in the text.
        ++number;
        std::istringstream in(line);
        std::string key;
        if (!(in >> key) || key[0] == '#') continue;
        if (key == "v") {
            glm::vec3 v;
            if (!ReadObjNumbers(in, &v.x, 3)) return fail("a corner needs three numbers");
            if (mesh->vertices.size() == kMaxVertices)
                return fail("more than " + std::to_string(kMaxVertices) + " positions");
            // While lines are being read, mesh->vertices holds the raw positions in file order,
            // and face lines index it that way. The final corners replace them after the loop.
            mesh->vertices.push_back(v);
        } else if (key == "vt") {
            glm::vec2 t;
            if (!ReadObjNumbers(in, &t.x, 2)) return fail("a texture coordinate needs two numbers");
            if (uvs.size() == kMaxVertices)
                return fail("more than " + std::to_string(kMaxVertices) + " texture coordinates");
            uvs.push_back(t);
        } else if (key == "f") {
            std::vector<uint32_t> face;
            std::string word;
            while (in >> word) {
                long v = 0, t = 0;
                const size_t slash = word.find('/');
                try {
                    v = std::stol(word.substr(0, slash));
                    // In "7//3" nothing stands between the slashes and t stays 0, meaning no
                    // texture coordinate. In "7/2/3" stol stops at the second slash and reads 2.
                    if (slash != std::string::npos && slash + 1 < word.size() && word[slash + 1] != '/')
                        t = std::stol(word.substr(slash + 1));
                } catch (const std::exception&) {
                    return fail("'" + ErrorText(word) + "' is not a corner");
                }
                // Negative indices count back from the latest entry read so far: with 8 positions,
                // -1 becomes 8 and -8 becomes 1, while -9 becomes 0 and is refused below.
                if (v < 0) v += static_cast<long>(mesh->vertices.size()) + 1;
                if (t < 0) t += static_cast<long>(uvs.size()) + 1;
                if (v < 1 || v > static_cast<long>(mesh->vertices.size()))
                    return fail("corner " + ErrorText(word) + " names no position");
                if (t > static_cast<long>(uvs.size()))
                    return fail("corner " + ErrorText(word) + " names no texture coordinate");
                // emplace leaves a known pair alone and returns its old number, so repeated
                // corners share one vertex. A new pair takes the next number: if 1/1 is vertex 0,
                // 1/2 can become vertex 1, with the same position but another texture coordinate.
                auto [it, added] =
                    corners.emplace(std::make_pair(v, t), static_cast<uint32_t>(cornerOrder.size()));
                if (added) {
                    if (cornerOrder.size() == kMaxVertices)
                        return fail("more than " + std::to_string(kMaxVertices) + " corners");
                    cornerOrder.emplace_back(v, t);
                }
                face.push_back(it->second);
                // A polygon of n corners is n - 2 triangles.
                if (face.size() > 2 && mesh->indices.size() / 3 + face.size() - 2 > kMaxTriangles)
                    return fail("more than " + std::to_string(kMaxTriangles) + " triangles");
            }
            if (face.size() < 3) return fail("a face needs three corners");
            // The fan turns around the first corner: a face 0 1 2 3 gives the triangles (0, 1, 2)
            // and (0, 2, 3).
            for (size_t i = 1; i + 1 < face.size(); ++i)
                mesh->indices.insert(mesh->indices.end(), {face[0], face[i], face[i + 1]});
        }
    }
    // Corners become vertices of their own, each with its texture coordinate.
    std::vector<glm::vec3> positions = std::move(mesh->vertices);
    // A moved-from vector has unspecified contents, so it is cleared before it is filled again.
    mesh->vertices.clear();
    // texCoords stays empty unless some corner names a coordinate. Once one does, corners without
    // get (0, 0), so the list keeps one entry per vertex.
    bool anyUv = false;
    for (const auto& [v, t] : cornerOrder)
        anyUv = anyUv || t > 0;
    // cornerOrder lists the pairs by their number, so the indices stored while reading faces fit
    // the rebuilt vertices unchanged. v and t count from 1, hence the - 1.
    for (const auto& [v, t] : cornerOrder) {
        mesh->vertices.push_back(positions[v - 1]);
        if (anyUv) mesh->texCoords.push_back(t > 0 ? uvs[t - 1] : glm::vec2(0.0f));
    }
    if (mesh->indices.empty()) {
        error = "mesh '" + label + "': no faces";
        return nullptr;
    }
    return mesh;
}

namespace {

// A list [[a, b, ...], ...] of at most kMaxVertices points, each of as many numbers as a Point
// has: "" when it reads, else what is wrong ("corner 4: expected [x, y, z]").
template <class Point>
std::string ReadPoints(const nlohmann::json& list, std::vector<Point>& out, const char* item,
                       const char* items, const char* shape) {
    if (list.size() > TriangleMesh::kMaxVertices)
        return "more than " + std::to_string(TriangleMesh::kMaxVertices) + " " + items;
    for (const auto& v : list) {
        Point p;
        // Reads straight into the point's consecutive floats, two or three of them. The callers
        // pass an empty list, so its size is the 0-based position of the failing item: "corner 4"
        // is the fifth.
        if (!ReadFloats(v, &p.x, static_cast<size_t>(Point::length())))
            return std::string(item) + " " + std::to_string(out.size()) + ": expected " + shape;
        out.push_back(p);
    }
    return "";
}

}  // namespace

std::shared_ptr<TriangleMesh> TriangleMesh::ParseJson(const std::string& text, const std::string& label,
                                                      std::string& error) {
    nlohmann::json doc;
    try {
        doc = SceneLoader::Parse(text, label);
    } catch (const SceneError& e) {
        error = std::string("mesh ") + e.what();
        return nullptr;
    }
    auto mesh = std::make_shared<TriangleMesh>();
    std::string field;  // the key being read
    const auto fail = [&](const std::string& what) {
        error = "mesh '" + label + "'" + (field.empty() ? "" : ": field '" + field + "'") + ": " + what;
        return nullptr;
    };
    try {
        // end() stands both for a missing key and for a top level that is not an object, so one
        // test covers both.
        const auto vertices = doc.is_object() ? doc.find("vertices") : doc.end();
        const auto indices = doc.is_object() ? doc.find("indices") : doc.end();
        if (vertices == doc.end() || indices == doc.end() || !vertices->is_array() || !indices->is_array())
            return fail(
                "expected \"vertices\" [[x, y, z], ...], \"indices\" [...] and optionally "
                "\"texCoords\" [[u, v], ...]");
        // Set before each list is read, so an exception caught below is reported under the right
        // key.
        field = "vertices";
        std::string problem = ReadPoints(*vertices, mesh->vertices, "corner", "corners", "[x, y, z]");
        if (!problem.empty()) return fail(problem);
        field = "indices";
        // At most 3 * 262,144 = 786,432 indices. Whether they come in threes is left to Check.
        if (indices->size() > 3 * kMaxTriangles)
            return fail("more than " + std::to_string(kMaxTriangles) + " triangles");
        for (const auto& i : *indices) {
            // Negative and fractional numbers fail the first test, 2.0 included. The range is
            // tested on 64 bits, since narrowing first would turn 4294967296 into index 0.
            if (!i.is_number_unsigned() || i.get<uint64_t>() > std::numeric_limits<uint32_t>::max())
                return fail("index " + std::to_string(mesh->indices.size()) +
                            ": expected a whole number from 0");
            mesh->indices.push_back(i.get<uint32_t>());
        }
        if (const auto texCoords = doc.find("texCoords"); texCoords != doc.end()) {
            field = "texCoords";
            if (!texCoords->is_array()) return fail("expected [[u, v], ...]");
            problem = ReadPoints(*texCoords, mesh->texCoords, "coordinate", "texture coordinates", "[u, v]");
            if (!problem.empty()) return fail(problem);
        }
        field.clear();
    } catch (const std::exception& e) {
        return fail(SceneLoader::LibraryMessage(e));
    }
    if (std::string problem = mesh->Check(); !problem.empty()) {
        error = "mesh '" + label + "': " + problem;
        return nullptr;
    }
    if (mesh->indices.empty()) {
        error = "mesh '" + label + "': no triangles";
        return nullptr;
    }
    return mesh;
}

// A cache hit returns before the disk is touched, so a changed file is read again only after the
// last holder lets go. `error` is written only on failure.
std::shared_ptr<const TriangleMesh> TriangleMesh::Load(const std::string& name, std::string& error) {
    // Copies of a template name the same file: read it once while someone holds it.
    static std::map<std::string, std::weak_ptr<const TriangleMesh>> cache;
    const std::filesystem::path path = std::filesystem::path(Application::AssetRoot()) / name;
    // Normalising gives "a/../b.obj" and "b.obj" one entry. It works on the text alone, so links
    // to one file keep separate keys.
    const std::string key = path.lexically_normal().string();
    if (auto it = cache.find(key); it != cache.end())
        if (auto mesh = it->second.lock()) return mesh;
    // With an error_code, a path that cannot be queried answers false instead of throwing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "no mesh file '" + name + "' under the asset root";
        return nullptr;
    }
    const std::string extension = path.extension().string();
    // The comparison is exact, so ".OBJ" is refused.
    if (extension != ".obj" && extension != ".json") {
        error = "mesh '" + name + "': not an .obj or .json file";
        return nullptr;
    }
    std::string text;
    try {
        text = SceneLoader::ReadText(path.string(), name);
    } catch (const SceneError& e) {
        error = std::string("mesh ") + e.what();
        return nullptr;
    }
    std::shared_ptr<TriangleMesh> mesh =
        extension == ".obj" ? ParseObj(text, name, error) : ParseJson(text, name, error);
    // The parser has already set `error`. Failures are not cached, so the next call tries the file
    // again.
    if (!mesh) return nullptr;
    cache[key] = mesh;
    return mesh;
}
