#pragma once
// A body that the physics service moves: dynamic (forces, gravity and contacts move it, and the
// service writes its pose into the node after every fixed step) or kinematic (code moves it;
// it pushes dynamic bodies and reports triggers but nothing pushes it back). Its shape is the
// colliders on its node and on the nodes below it (down to the next Rigidbody); they turn with
// it. Without colliders it still moves, and has the inertia of a unit ball.
//
// Velocities are in world units per second and radians per second, at the centre of mass.
// Setting the node's transform teleports the body; velocities stay.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Component.h"
#include "platform/core/EnumNames.h"

template <class T>
class FieldTable;
class btRigidBody;
namespace PhysicsDetail {
class World;
struct BodyRecord;
}  // namespace PhysicsDetail

enum class ForceMode {
    Force,          // mass * length / s², for the next fixed step
    Acceleration,   // length / s², for the next fixed step, whatever the mass
    Impulse,        // mass * length / s, at once
    VelocityChange  // length / s, at once, whatever the mass
};

enum class CollisionDetectionMode {
    Discrete,   // contacts are looked for at the end of each internal step
    Continuous  // a fast body sweeps its path and stops at what it would pass through
};

// Axes of the world along and about which the body may not move. Combinations are the sums.
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasConstraint(RigidbodyConstraints set, RigidbodyConstraints c) {
    return (static_cast<int>(set) & static_cast<int>(c)) == static_cast<int>(c);
}

template <>
struct EnumNames<CollisionDetectionMode> {
    static const std::vector<std::pair<CollisionDetectionMode, const char*>>& Get();
};
template <>
struct EnumNames<RigidbodyConstraints> {
    static const std::vector<std::pair<RigidbodyConstraints, const char*>>& Get();
};
template <>
struct EnumNames<ForceMode> {
    static const std::vector<std::pair<ForceMode, const char*>>& Get();
};

class Rigidbody final : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    // ---- settings (scene fields) ----
    float Mass() const { return mMass; }
    void Mass(float mass);
    // Linear and angular damping: without contacts a speed falls as exp(-Drag * seconds).
    float Drag() const { return mDrag; }
    void Drag(float drag);
    float AngularDrag() const { return mAngularDrag; }
    void AngularDrag(float drag);
    bool UseGravity() const { return mUseGravity; }
    void UseGravity(bool use);
    bool IsKinematic() const { return mIsKinematic; }
    void IsKinematic(bool kinematic);
    // Radians per second; the spin is clamped to it after every internal step.
    float MaxAngularVelocity() const { return mMaxAngularVelocity; }
    void MaxAngularVelocity(float radiansPerSecond);
    // Kinetic energy per unit mass below which the body may fall asleep (after 2 s at rest).
    // 0 keeps it awake.
    float SleepThreshold() const { return mSleepThreshold; }
    void SleepThreshold(float energy);
    RigidbodyConstraints Constraints() const { return mConstraints; }
    void Constraints(RigidbodyConstraints constraints);
    CollisionDetectionMode CollisionDetection() const { return mCollisionDetection; }
    void CollisionDetection(CollisionDetectionMode mode);

    // ---- pose ----
    // The node's world pose. Setting it teleports the body at once.
    glm::vec3 Position() const;
    void Position(const glm::vec3& position);
    glm::quat Rotation() const;
    void Rotation(const glm::quat& rotation);
    // A kinematic body travels there during the next fixed step (so that what it touches is
    // carried along); a dynamic body is teleported.
    void MovePosition(const glm::vec3& position);
    void MoveRotation(const glm::quat& rotation);

    // ---- motion ----
    glm::vec3 Velocity() const;
    void Velocity(const glm::vec3& velocity);
    glm::vec3 AngularVelocity() const;
    void AngularVelocity(const glm::vec3& radiansPerSecond);
    // The velocity of the body's material at a world point (spin included).
    glm::vec3 GetPointVelocity(const glm::vec3& worldPoint) const;
    // Forces at the centre of mass; torques about world axes.
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint,
                            ForceMode mode = ForceMode::Force);

    // ---- mass distribution ----
    // Computed from the colliders (the mass spread by volume; a mesh counts as its bounding
    // box) until set; Reset goes back to the computed values.
    glm::vec3 CenterOfMass() const;  // in the node's space
    void CenterOfMass(const glm::vec3& local);
    void ResetCenterOfMass();
    glm::vec3 WorldCenterOfMass() const;
    // The principal moments of inertia and the rotation of their axes in the node's space.
    glm::vec3 InertiaTensor() const;
    void InertiaTensor(const glm::vec3& principalMoments);
    glm::quat InertiaTensorRotation() const;
    void InertiaTensorRotation(const glm::quat& rotation);
    void ResetInertiaTensor();

    // ---- sleep ----
    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    void OnEnable() override;
    void OnDisable() override;

    static void Describe(FieldTable<Rigidbody>& f);

private:
    friend class PhysicsDetail::World;

    void SettingsChanged();
    void StructureChanged();
    btRigidBody* Body() const;

    float mMass = 1.0f;
    float mDrag = 0.0f;
    float mAngularDrag = 0.05f;
    bool mUseGravity = true;
    bool mIsKinematic = false;
    float mMaxAngularVelocity = 7.0f;
    float mSleepThreshold = 0.005f;
    RigidbodyConstraints mConstraints = RigidbodyConstraints::None;
    CollisionDetectionMode mCollisionDetection = CollisionDetectionMode::Discrete;

    // Used while the body is not in a world; the world's body holds them otherwise.
    glm::vec3 mVelocity{0.0f};
    glm::vec3 mAngularVelocity{0.0f};
    // Set by code; otherwise computed from the colliders.
    bool mCenterOfMassSet = false;
    glm::vec3 mCenterOfMass{0.0f};
    bool mInertiaSet = false;
    glm::vec3 mInertiaTensor{1.0f};
    glm::quat mInertiaTensorRotation{1.0f, 0.0f, 0.0f, 0.0f};

    PhysicsDetail::World* mWorld = nullptr;        // while registered
    PhysicsDetail::BodyRecord* mRecord = nullptr;  // while registered
};
