/*
 * Writes the world rotation rather than the local one, so the parent's turning cancels out.
 */
#include "wheel/BallSpriteScript.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"

REGISTER_COMPONENT(BallSpriteScript, Component, nullptr);

void BallSpriteScript::Update() {
    GetNode().Rotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}
