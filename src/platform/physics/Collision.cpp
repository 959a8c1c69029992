/*
 * Reaches the touched collider's node here because the header only declares Collider.
 */
#include "platform/physics/Collision.h"

#include "platform/physics/Collider.h"

Node& Collision::OtherNode() const {
    return mOther->GetNode();
}
