#pragma once
// Geometry in an object's own space: vertices with texture coordinates, normals, tangents and
// colours, and triangles (index triples) in one or more sub-meshes, one a material. Meshes are
// shared (std::shared_ptr) by the renderers that show them.
//
// Setters copy into the mesh's own arrays, reusing their room, so code that changes a mesh
// every frame (a sprite's frame, a billboard) allocates nothing once the sizes are set.
// Per-vertex arrays other than Vertices may be empty (uv 0, normal 0, colour white).
#include <cstdint>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/BoundingBox.h"

class Mesh {
public:
    Mesh();
    // A copy with its own id: the mesh instance a renderer keeps for itself.
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh&) = delete;

    uint64_t Id() const { return mId; }
    // Changes with every edit; backends that keep copies of the mesh compare it.
    uint64_t Version() const { return mVersion; }

    const std::vector<glm::vec3>& Vertices() const { return mVertices; }
    void Vertices(std::span<const glm::vec3> vertices);
    const std::vector<glm::vec2>& Uv() const { return mUv; }
    void Uv(std::span<const glm::vec2> uv);
    const std::vector<glm::vec3>& Normals() const { return mNormals; }
    void Normals(std::span<const glm::vec3> normals);
    const std::vector<glm::vec4>& Tangents() const { return mTangents; }
    void Tangents(std::span<const glm::vec4> tangents);
    const std::vector<glm::vec4>& Colors() const { return mColors; }
    void Colors(std::span<const glm::vec4> colors);

    int SubMeshCount() const { return static_cast<int>(mSubMeshes.size()); }
    void SubMeshCount(int count);
    const std::vector<uint32_t>& Triangles(int subMesh = 0) const;
    // Index triples into Vertices(). A list whose length is no multiple of 3 or that points
    // past the vertices is refused with an error naming the mistake, and the old one stays.
    bool Triangles(std::span<const uint32_t> indices, int subMesh = 0);
    size_t IndexCount() const;

    // Normals of the faces around each vertex, averaged; bounds around the vertices.
    void RecalculateNormals();
    void RecalculateBounds();
    const BoundingBox& Bounds() const { return mBounds; }
    void Bounds(const BoundingBox& bounds);

    // No vertices, no triangles, one empty sub-mesh.
    void Clear();

private:
    void Touch() { ++mVersion; }

    uint64_t mId;
    uint64_t mVersion = 1;
    std::vector<glm::vec3> mVertices;
    std::vector<glm::vec2> mUv;
    std::vector<glm::vec3> mNormals;
    std::vector<glm::vec4> mTangents;
    std::vector<glm::vec4> mColors;
    std::vector<std::vector<uint32_t>> mSubMeshes;
    BoundingBox mBounds;
};
