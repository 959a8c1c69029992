#pragma once
// Triangles for a mesh collider, in the collider node's space: corners, three indices a
// triangle, and optionally one texture coordinate a corner (for ray casts that ask where on a
// picture they hit).
//
// Mesh files live under the asset root, by extension:
//   NAME.obj   Wavefront OBJ: "v x y z", "vt u v", "f a b c ..." (1-based, "a/t/n" forms and
//              negative indices accepted; polygons become fans). Everything else is skipped.
//   NAME.json  {"vertices": [[x, y, z], ...], "indices": [0, 1, 2, ...],
//               "texCoords": [[u, v], ...]}  (texCoords optional)
// Numbers must fit a float; counts stay within the limits below.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

struct TriangleMesh {
    // The most corners and triangles a mesh file may hold (the wheel's largest has 1,440
    // triangles); JSON mesh files also keep the limits of SceneLoader::Parse.
    static constexpr size_t kMaxVertices = size_t{1} << 18;
    static constexpr size_t kMaxTriangles = size_t{1} << 18;

    std::vector<glm::vec3> vertices;
    std::vector<uint32_t> indices;
    std::vector<glm::vec2> texCoords;  // empty, or one a vertex

    size_t TriangleCount() const { return indices.size() / 3; }
    // "" when the indices come in threes and name vertices and the texture coordinates match
    // the corners; else what is wrong.
    std::string Check() const;

    // A mesh file under the asset root, read once and shared while someone holds it. On a
    // missing or broken file: nullptr, and `error` says what and where.
    static std::shared_ptr<const TriangleMesh> Load(const std::string& name, std::string& error);
    // The same from text; `label` names the source in errors.
    static std::shared_ptr<TriangleMesh> ParseObj(const std::string& text, const std::string& label,
                                                  std::string& error);
    static std::shared_ptr<TriangleMesh> ParseJson(const std::string& text, const std::string& label,
                                                   std::string& error);
};
