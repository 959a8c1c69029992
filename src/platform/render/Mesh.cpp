/*
 * Holds a mesh's vertex arrays and index lists, with two numbers that let others cache what they
 * derive from them: an id for the mesh and a version for its state. Changes to geometry or bounds
 * end in Touch(), which raises the version. Vertices come first, because Triangles checks its
 * indices against them and the Recalculate methods read them. Setting new vertices leaves normals
 * and bounds as they were, so the caller recalculates or sets those afterwards.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <string>

#include "platform/core/Log.h"

namespace {
// Starts at 1, so 0 is never a mesh's id and MeshRenderer can use it for bounds not yet computed.
uint64_t gNextMeshId = 1;

template <class T>
void CopyInto(std::vector<T>& to, std::span<const T> from) {
    to.assign(from.begin(), from.end());
}
}  // namespace

Mesh::Mesh() : mId(gNextMeshId++), mSubMeshes(1) {}

// The copy's version starts at 1 again, so a cache must compare the id as well as the version.
Mesh::Mesh(const Mesh& o)
    : mId(gNextMeshId++),
      mVertices(o.mVertices),
      mUv(o.mUv),
      mNormals(o.mNormals),
      mTangents(o.mTangents),
      mColors(o.mColors),
      mSubMeshes(o.mSubMeshes),
      mBounds(o.mBounds) {}

void Mesh::Vertices(std::span<const glm::vec3> vertices) {
    CopyInto(mVertices, vertices);
    Touch();
}
void Mesh::Uv(std::span<const glm::vec2> uv) {
    CopyInto(mUv, uv);
    Touch();
}
void Mesh::Normals(std::span<const glm::vec3> normals) {
    CopyInto(mNormals, normals);
    Touch();
}
void Mesh::Tangents(std::span<const glm::vec4> tangents) {
    CopyInto(mTangents, tangents);
    Touch();
}
void Mesh::Colors(std::span<const glm::vec4> colors) {
    CopyInto(mColors, colors);
    Touch();
}

// Shrinking drops the last index lists, growing adds empty ones. A count of 0 or less gives 1,
// which keeps SubMeshCount() - 1 a valid index for Renderer.
void Mesh::SubMeshCount(int count) {
    mSubMeshes.resize(static_cast<size_t>(std::max(count, 1)));
    Touch();
}

const std::vector<uint32_t>& Mesh::Triangles(int subMesh) const {
    // Static, so the reference returned for a sub-mesh out of range stays valid.
    static const std::vector<uint32_t> none;
    return subMesh >= 0 && subMesh < SubMeshCount() ? mSubMeshes[subMesh] : none;
}

bool Mesh::Triangles(std::span<const uint32_t> indices, int subMesh) {
    if (subMesh < 0 || subMesh >= SubMeshCount()) {
        Log::Error("Mesh::Triangles: sub-mesh " + std::to_string(subMesh) + " of " +
                   std::to_string(SubMeshCount()));
        return false;
    }
    if (indices.size() % 3 != 0) {
        Log::Error("Mesh::Triangles: " + std::to_string(indices.size()) + " indices are no whole triangles");
        return false;
    }
    // The checks run before the copy, so a refused list changes neither the triangles nor the
    // version. With 4 vertices, index 3 passes and 4 is refused.
    for (uint32_t i : indices)
        if (i >= mVertices.size()) {
            Log::Error("Mesh::Triangles: index " + std::to_string(i) + " past the " +
                       std::to_string(mVertices.size()) + " vertices; set the vertices first");
            return false;
        }
    CopyInto(mSubMeshes[subMesh], indices);
    Touch();
    return true;
}

size_t Mesh::IndexCount() const {
    size_t n = 0;
    for (const auto& s : mSubMeshes)
        n += s.size();
    return n;
}

void Mesh::RecalculateNormals() {
    mNormals.assign(mVertices.size(), glm::vec3(0.0f));
    for (const auto& tris : mSubMeshes)
        for (size_t i = 0; i + 2 < tris.size(); i += 3) {
            const glm::vec3& a = mVertices[tris[i]];
            const glm::vec3& b = mVertices[tris[i + 1]];
            const glm::vec3& c = mVertices[tris[i + 2]];
            // Clockwise triangles face the viewer in our left-handed world: (b-a) x (c-a)
            // then points towards the viewer, -z for a quad in the xy plane seen from -z.
            const glm::vec3 n = glm::cross(b - a, c - a);
            // The cross product is left unnormalised: its length is twice the triangle's area, so
            // larger faces weigh more in the sum. Areas 0.5 and 2 count as 1 and 4.
            mNormals[tris[i]] += n;
            mNormals[tris[i + 1]] += n;
            mNormals[tris[i + 2]] += n;
        }
    for (auto& n : mNormals) {
        const float len = glm::length(n);
        // A vertex in no triangle, or whose face normals cancel out, keeps a zero normal instead
        // of dividing by zero.
        n = len > 0.0f ? n / len : glm::vec3(0.0f);
    }
    Touch();
}

void Mesh::RecalculateBounds() {
    if (mVertices.empty()) {
        mBounds = {};
    } else {
        // Starting from a real vertex keeps the origin out of the box when the mesh lies away from
        // it.
        glm::vec3 lo = mVertices[0], hi = mVertices[0];
        for (const auto& v : mVertices) {
            lo = glm::min(lo, v);
            hi = glm::max(hi, v);
        }
        mBounds = BoundingBox::FromMinMax(lo, hi);
    }
    Touch();
}

void Mesh::Bounds(const BoundingBox& bounds) {
    mBounds = bounds;
    Touch();
}

void Mesh::Clear() {
    mVertices.clear();
    mUv.clear();
    mNormals.clear();
    mTangents.clear();
    mColors.clear();
    mSubMeshes.assign(1, {});
    mBounds = {};
    Touch();
}
