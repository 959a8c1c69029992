#pragma once
// Bullet's dynamics world, stepped by exactly the time asked for. stepSimulation's own fixed
// time step keeps a remainder between calls and may run one step fewer or more when the time
// does not divide evenly in floating point; the engine's fixed step must be simulated whole,
// every time.
#include <btBulletDynamicsCommon.h>

namespace PhysicsDetail {

class SteppedWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    // `steps` internal steps that together last `seconds`; forces applied before the call act
    // during all of them.
    void StepExactly(btScalar seconds, int steps) {
        const btScalar h = seconds / btScalar(steps);
        saveKinematicState(seconds);
        applyGravity();
        for (int i = 0; i < steps; ++i)
            internalSingleStepSimulation(h);
        clearForces();
    }
};

}  // namespace PhysicsDetail
