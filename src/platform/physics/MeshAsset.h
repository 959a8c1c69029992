#pragma once
// A mesh file named by a scene field: the name under the asset root and the mesh read from it.
// Scene files write the name; a name that leads to no readable mesh is a load error.
#include <memory>
#include <string>

#include "platform/physics/TriangleMesh.h"

struct MeshAsset {
    std::string name;  // "" for none
    std::shared_ptr<const TriangleMesh> mesh;
};
