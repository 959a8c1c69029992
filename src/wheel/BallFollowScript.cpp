/*
 * Copies the ball's place and direction to its own node in LateUpdate.
 */
#include "wheel/BallFollowScript.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"

REGISTER_COMPONENT(BallFollowScript, Component, &BallFollowScript::Describe);

void BallFollowScript::Describe(FieldTable<BallFollowScript>& f) {
    f.Field("Ball", &BallFollowScript::Ball);
}

void BallFollowScript::LateUpdate() {
    const Node* ball = Ball.Get();
    if (!ball) return;
    const glm::vec3 b = ball->Position();
    Node& self = GetNode();
    self.Position({b.x, b.y, self.Position().z});
    // The angle is measured from the x axis, while the node's up axis is y, hence the 90 degrees
    // taken off: a ball at (0, 10) gives 0, one at (10, 0) gives -90.
    const float degrees = std::atan2(b.y, b.x) * 57.29578f - 90.0f;
    self.Rotation(glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 0.0f, 1.0f)));
}
