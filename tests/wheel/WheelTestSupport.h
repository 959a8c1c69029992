#pragma once
// A headless engine with the physics world and the loopback sound output, one fixed step a frame
// (60 a second), for the wheel's tests: a wheel with its pockets, a ball that hangs still where
// it touches nothing, a sound manager that knows every sound of the ball and the wheel, and
// contacts made by hand for the ball.
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/audio/AudioService.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/ContactPoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "sound/SoundsScript.h"
#include "wheel/BallScript.h"
#include "wheel/WheelCollidersScript.h"
#include "wheel/WheelScript.h"

namespace wheeltest {

// The debug log switched on for as long as it lives, in every build type: a release build
// has it off by design, and a test that reads the debug lines switches it on itself.
class DebugLogOn {
public:
    DebugLogOn();
    ~DebugLogOn();
    DebugLogOn(const DebugLogOn&) = delete;
    DebugLogOn& operator=(const DebugLogOn&) = delete;

private:
    bool mDevelopment;
    bool mEnabled;
};

class WheelTest {
public:
    WheelTest();
    virtual ~WheelTest();

    void Frames(int frames);
    void Seconds(double seconds) { Frames(static_cast<int>(seconds * 60.0 + 0.5)); }

    // The wheel scene itself (assets/scenes/spins.json) in place of the empty one: wheel, ball
    // and bowl as the game has them, and the ball falling under gravity.
    void LoadWheelScene();
    // A wheel body with its pockets (WheelCollidersScript) and WheelScript, as the scene has it.
    Node* MakeWheel();
    // A ball with BallScript, far from everything and without gravity, so only the contacts a
    // test makes reach it.
    Node* MakeBall();
    // A static box whose node has this name ("tankTrack", "diamond0").
    Collider* MakeStatic(const std::string& name);
    // The sound manager: every sound the ball and the wheel play, each a tone of its own length.
    SoundsScript* MakeSounds();

    // A collider of the pockets by its node's name ("ColliderG9").
    Collider* Pocket(const std::string& name) const;
    // The ball's velocity, by its squared speed along x.
    void BallSpeed2(float speed2);

    // Contact moments of the ball, as the physics delivers them: one contact point a collider.
    void Enter(Collider& other);
    void Exit(Collider& other);
    void EnterMany(const std::vector<Collider*>& others, Collider& touched);

    // What the components logged (their debug lines among it); nothing reaches the terminal.
    LogCapture log;
    Engine engine;
    PhysicsWorld* world = nullptr;
    AudioService* audio = nullptr;
    Scene* scene = nullptr;
    Node* wheel = nullptr;
    Node* ball = nullptr;
    BallScript* ballScript = nullptr;
    SphereCollider* ballCollider = nullptr;

private:
    Collision Make(Collider& other, std::vector<ContactPoint>& points);
};

}  // namespace wheeltest
