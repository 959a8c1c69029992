#pragma once
// The names of a contact point's two colliders. Bullet gives every contact point one pointer of
// user data: the contact callback puts there the address of a record of the pair's two slots,
// and the contact tracker reads the slots back from it. Nothing depends on the size of a
// pointer, so slots keep all 32 bits on any platform.
//
// A pair always gets the same record, and a record lives as long as the table (the world), so a
// point never outlives the record it names. Slots are given out again, so the table holds at
// most one record per pair of slots that ever touched.
#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace PhysicsDetail {

class ContactStamps {
public:
    struct Stamp {
        uint32_t first;   // the slot of the collider on the point's first object
        uint32_t second;  // and on its second
    };

    // The record of the pair in this order; its address stays valid while the table lives.
    Stamp* Of(uint32_t first, uint32_t second);
    size_t Count() const { return mStamps.size(); }

private:
    std::unordered_map<uint64_t, Stamp> mStamps;  // (first << 32 | second) -> record
};

}  // namespace PhysicsDetail
