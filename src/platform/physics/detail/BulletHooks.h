#pragma once
// Bullet's global hooks: the contact callback (the pair's materials, smooth inner edges of static
// meshes, the stamp that names a point's two colliders) and the filters of compound children.
// They name colliders through the shapes' user pointers, so they serve every world alike: each
// world holds one of these, the first puts the hooks in place and the last one restores what was
// there before.
namespace PhysicsDetail {

class BulletHooks {
public:
    BulletHooks();
    ~BulletHooks();
    BulletHooks(const BulletHooks&) = delete;
    BulletHooks& operator=(const BulletHooks&) = delete;
};

}  // namespace PhysicsDetail
