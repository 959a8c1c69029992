#pragma once
// Keeps its node on the ball, seen from above: at the ball's world x and y (its own z stays),
// turned about z so that its up axis points from the wheel's centre toward the ball. It follows
// after every frame, once the ball has moved.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

template <class T>
class FieldTable;

class BallFollowScript : public Component {
public:
    // The ball's node.
    Ref<Node> Ball;

    void LateUpdate() override;

    static void Describe(FieldTable<BallFollowScript>& f);
};
