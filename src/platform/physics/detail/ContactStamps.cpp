#include "platform/physics/detail/ContactStamps.h"

namespace PhysicsDetail {

ContactStamps::Stamp* ContactStamps::Of(uint32_t first, uint32_t second) {
    const uint64_t key = uint64_t(first) << 32 | second;
    // Nodes of an unordered_map keep their address when the table grows.
    return &mStamps.try_emplace(key, Stamp{first, second}).first->second;
}

}  // namespace PhysicsDetail
