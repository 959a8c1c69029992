// The records that name a contact point's two colliders: every slot, up to the last of the 32
// bits, comes back as it went in, in its order, and a record keeps its address while the table
// grows (Bullet's contact points hold those addresses from step to step).
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/physics/detail/ContactStamps.h"

using PhysicsDetail::ContactStamps;

TEST(ContactStampsTest, EverySlotPairComesBackAsItWentInAndEachPairHasItsOwnRecord) {
    const std::vector<uint32_t> slots = {0u,          1u,          2u,          0x7fffffffu,
                                         0x80000000u, 0x80000001u, 0xfffffffeu, 0xffffffffu};
    ContactStamps stamps;
    std::vector<std::pair<std::pair<uint32_t, uint32_t>, const ContactStamps::Stamp*>> made;
    for (uint32_t first : slots)
        for (uint32_t second : slots) {
            const ContactStamps::Stamp* stamp = stamps.Of(first, second);
            ASSERT_NE(stamp, nullptr);
            EXPECT_EQ(stamp->first, first) << first << ", " << second;
            EXPECT_EQ(stamp->second, second) << first << ", " << second;
            made.push_back({{first, second}, stamp});
        }
    // (a, b) and (b, a) are different records: the order tells which object each collider is on.
    EXPECT_EQ(stamps.Count(), slots.size() * slots.size());

    // Many more pairs make the table grow; the records handed out before stay where they were.
    for (uint32_t i = 0; i < 5000; ++i)
        stamps.Of(0x90000000u + i, i);
    for (const auto& [pair, stamp] : made) {
        EXPECT_EQ(stamps.Of(pair.first, pair.second), stamp);
        EXPECT_EQ(stamp->first, pair.first);
        EXPECT_EQ(stamp->second, pair.second);
    }
    EXPECT_EQ(stamps.Count(), slots.size() * slots.size() + 5000);
}
