#pragma once
// What OnCollisionEnter / Stay / Exit tell a component: the collider it touched, that collider's
// rigid body and the contact points of the pair. The physics service makes one for each side of
// a touching pair of colliders; it refers to memory of the service and lives only during the
// call (keep Refs, never the Collision). Tests of game components may make their own.
#include <span>

#include <glm/glm.hpp>

#include "platform/physics/ContactPoint.h"

class Collider;
class Rigidbody;
class Node;

class Collision {
public:
    Collision(Collider& thisCollider, Collider& otherCollider, Rigidbody* otherRigidbody,
              const glm::vec3& relativeVelocity, std::span<const ContactPoint> contacts)
        : mThis(&thisCollider),
          mOther(&otherCollider),
          mOtherRigidbody(otherRigidbody),
          mRelativeVelocity(relativeVelocity),
          mContacts(contacts) {}

    // The receiving side's collider and the collider it touched.
    Collider& ThisCollider() const { return *mThis; }
    Collider& OtherCollider() const { return *mOther; }
    // The touched collider's body; nullptr for a static collider.
    Rigidbody* OtherRigidbody() const { return mOtherRigidbody; }
    Node& OtherNode() const;
    // The velocity of this side relative to the other as they met (at the bodies' centres of
    // mass, before the step resolved the contact).
    const glm::vec3& RelativeVelocity() const { return mRelativeVelocity; }
    // Exit events carry the points the pair had in its last step together.
    std::span<const ContactPoint> Contacts() const { return mContacts; }
    int ContactCount() const { return static_cast<int>(mContacts.size()); }
    const ContactPoint& GetContact(int index) const { return mContacts[index]; }

private:
    Collider* mThis;
    Collider* mOther;
    Rigidbody* mOtherRigidbody;
    glm::vec3 mRelativeVelocity;
    std::span<const ContactPoint> mContacts;
};
