#pragma once
// Keeps the ball's sprite upright while the ball body under it rolls: every frame its world
// rotation is none.
#include "platform/core/Component.h"

class BallSpriteScript : public Component {
public:
    void Update() override;
};
