#pragma once
// A triangle mesh in the node's space, scaled with the node. A static or kinematic mesh keeps its
// hollows (a bowl, a track); a mesh on a moving body is simulated as a concave mesh (GImpact),
// or as the hull around its corners when Convex is set (faster, and right for solid convex
// parts). Triangles count from both sides in collisions; ray casts see their front faces only
// (the side from which the corners run clockwise, as this engine's left-handed axes show them).
//
// The mesh comes from a mesh file (MeshName, "Mesh" in scenes; formats in TriangleMesh.h) or
// inline ("Vertices", "Indices", "TexCoords" in scenes; SetMesh in code). A named file wins.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/physics/Collider.h"
#include "platform/physics/MeshAsset.h"

class MeshCollider final : public Collider {
public:
    MeshCollider() : Collider(Kind::Mesh) {}

    bool Convex() const { return mConvex; }
    void Convex(bool convex);

    // The mesh file in use, or "".
    const std::string& MeshName() const { return mAsset.name; }
    // Reads the named file (cached); on failure logs the reason, keeps the mesh it had and
    // answers false. "" drops the file and goes back to the inline mesh.
    bool MeshName(const std::string& name);
    // An inline mesh; used while no file is named.
    void SetMesh(std::vector<glm::vec3> vertices, std::vector<uint32_t> indices,
                 std::vector<glm::vec2> texCoords = {});

    // The mesh in use.
    const std::vector<glm::vec3>& Vertices() const { return mAsset.mesh ? mAsset.mesh->vertices : mVertices; }
    const std::vector<uint32_t>& Indices() const { return mAsset.mesh ? mAsset.mesh->indices : mIndices; }
    const std::vector<glm::vec2>& TexCoords() const {
        return mAsset.mesh ? mAsset.mesh->texCoords : mTexCoords;
    }

    static void Describe(FieldTable<MeshCollider>& f);

private:
    bool mConvex = false;
    MeshAsset mAsset;
    std::vector<glm::vec3> mVertices;
    std::vector<uint32_t> mIndices;
    std::vector<glm::vec2> mTexCoords;
};
