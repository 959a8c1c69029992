// Bytes as a mesh file, read as OBJ and as JSON: each reader gives a mesh that passes its own
// check or says in one line why not; a mesh becomes a static and a moving collider that a ball
// falls onto for a few steps.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/TriangleMesh.h"

namespace {
constexpr int kFrames = 3;

void Collide(const TriangleMesh& mesh) {
    Engine engine;
    engine.AddService(std::make_unique<PhysicsWorld>());
    Scene& scene = engine.NewScene("mesh");
    scene.CreateNode("Static")->AddComponent<MeshCollider>()->SetMesh(mesh.vertices, mesh.indices,
                                                                      mesh.texCoords);
    for (bool convex : {false, true}) {
        Node* moving = scene.CreateNode(convex ? "Hull" : "Concave");
        auto* collider = moving->AddComponent<MeshCollider>();
        collider->Convex(convex);
        collider->SetMesh(mesh.vertices, mesh.indices, mesh.texCoords);
        moving->AddComponent<Rigidbody>();
    }
    Node* ball = scene.CreateNode("Ball");
    ball->LocalPosition({0, 2, 0});
    ball->AddComponent<SphereCollider>();
    ball->AddComponent<Rigidbody>();
    for (int i = 0; i < kFrames; ++i)
        engine.RunFrame();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Log::SetSink([](LogLevel, std::string_view) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (bool json : {false, true}) {
        std::string error;
        const auto mesh = json ? TriangleMesh::ParseJson(text, "fuzz.json", error)
                               : TriangleMesh::ParseObj(text, "fuzz.obj", error);
        if (!mesh) {
            if (error.empty()) std::abort();
            continue;
        }
        if (!mesh->Check().empty()) std::abort();
        Collide(*mesh);
    }
    return 0;
}
