/*
 * Keeps two sources for a triangle mesh, a named file and inline arrays, and reports a shape
 * change when the mesh in use may differ. Inline data stays stored while a file is named, so
 * dropping the name brings it back.
 */
#include "platform/physics/MeshCollider.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"

// A mesh file is read while the scene loads, so that a missing or broken one stops the load
// with the file, node and field named.
template <>
struct FieldCodec<MeshAsset> {
    // Null and an empty string both mean no file. The name is stored only once its mesh has
    // loaded, so the two belong together.
    static void Read(const Json& v, MeshAsset& out, LoadContext& ctx) {
        out = {};
        if (v.is_null() || (v.is_string() && v.get<std::string>().empty())) return;
        if (!v.is_string()) ctx.Fail("expected the name of a mesh file");
        std::string error;
        out.mesh = TriangleMesh::Load(v.get<std::string>(), error);
        if (!out.mesh) ctx.Fail(error);
        out.name = v.get<std::string>();
    }
    static Json Write(const MeshAsset& m, SaveContext&) { return m.name.empty() ? Json() : Json(m.name); }
};

void MeshCollider::Convex(bool convex) {
    if (convex == mConvex) return;
    mConvex = convex;
    ShapeChanged();
}

// The present name answers true without reading the file again. The asset is replaced only after a
// successful load, which is how a failure leaves the old mesh in use.
bool MeshCollider::MeshName(const std::string& name) {
    if (name == mAsset.name) return true;
    if (name.empty()) {
        mAsset = {};
        ShapeChanged();
        return true;
    }
    std::string error;
    auto mesh = TriangleMesh::Load(name, error);
    if (!mesh) {
        Log::Error("MeshCollider on " + GetNode().Path() + ": " + error);
        return false;
    }
    mAsset = {name, std::move(mesh)};
    ShapeChanged();
    return true;
}

void MeshCollider::SetMesh(std::vector<glm::vec3> vertices, std::vector<uint32_t> indices,
                           std::vector<glm::vec2> texCoords) {
    mVertices = std::move(vertices);
    mIndices = std::move(indices);
    mTexCoords = std::move(texCoords);
    // While a file is named the inline arrays are not the mesh in use, so the shape has not
    // changed.
    if (mAsset.name.empty()) ShapeChanged();
}

void MeshCollider::Describe(FieldTable<MeshCollider>& f) {
    f.Field("Convex", &MeshCollider::mConvex);
    f.Field("Mesh", &MeshCollider::mAsset);
    f.Field("Vertices", &MeshCollider::mVertices);
    f.Field("Indices", &MeshCollider::mIndices);
    f.Field("TexCoords", &MeshCollider::mTexCoords);
}

REGISTER_COMPONENT(MeshCollider, Collider, &MeshCollider::Describe);
