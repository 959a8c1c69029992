/*
 * Sets up an engine for the wheel's tests and feeds hand-made contacts to the ball's script. The
 * constructor registers physics and audio and opens an empty scene. A test then loads the real
 * scene or builds its own nodes, and either way the same wheel and ball pointers are filled. The
 * contact helpers read those ball pointers, so a ball must exist first. They call the script
 * directly, with no physics step, while Frames advances the engine itself.
 */
#include "WheelTestSupport.h"

#include <cmath>
#include <numbers>

#include "platform/audio/AudioClip.h"
#include "platform/core/Application.h"
#include "util/DebugScript.h"

namespace wheeltest {

namespace {

std::shared_ptr<AudioClip> Tone(const std::string& name, double seconds) {
    // Rounded to whole frames at 48 kHz mono: 0.5 seconds gives 24000 samples, 10 seconds 480000.
    const auto frames = static_cast<size_t>(std::llround(seconds * 48000));
    std::vector<int16_t> samples(frames);
    for (size_t i = 0; i < frames; ++i)
        samples[i] =
            static_cast<int16_t>(std::lround(8000.0 * std::sin(2.0 * std::numbers::pi * 330.0 * i / 48000)));
    return AudioClip::Create("wheeltest/" + name, 48000, 1, std::move(samples));
}

}  // namespace

// Both flags are global, so their old values are saved in the initialiser list before the body
// overwrites them; nested instances unwind correctly in reverse order.
DebugLogOn::DebugLogOn()
    : mDevelopment(Application::IsDevelopmentBuild()), mEnabled(DebugScript::DebugEnabledFlag) {
    Application::IsDevelopmentBuild(true);
    DebugScript::DebugEnabledFlag = true;
}

DebugLogOn::~DebugLogOn() {
    Application::IsDevelopmentBuild(mDevelopment);
    DebugScript::DebugEnabledFlag = mEnabled;
}

WheelTest::WheelTest() {
    auto physics = std::make_unique<PhysicsWorld>();
    // The raw pointer is taken before the move, which leaves the unique_ptr empty; the engine owns
    // the service from then on.
    world = physics.get();
    engine.AddService(std::move(physics));
    auto sound = AudioService::OpenLoopback();
    audio = sound.get();
    engine.AddService(std::move(sound));
    scene = &engine.NewScene("wheel test");
    scene->FixedRate(60);
}

WheelTest::~WheelTest() = default;

void WheelTest::Frames(int frames) {
    for (int i = 0; i < frames; ++i)
        engine.RunFrame();
}

// Replaces the pointers left by earlier Make calls. The scene must contain a node named Ball,
// because its components are fetched at once.
void WheelTest::LoadWheelScene() {
    scene = &engine.LoadSceneNow("spins");
    wheel = engine.Find("Wheel");
    ball = engine.Find("Ball");
    ballScript = ball->GetComponent<BallScript>();
    ballCollider = ball->GetComponent<SphereCollider>();
}

Node* WheelTest::MakeWheel() {
    wheel = scene->CreateNode("Wheel");
    wheel->Layer(8);
    // Inactive until the body and both scripts are in place, so the wheel is switched on complete.
    wheel->SetActive(false);
    auto* body = wheel->AddComponent<Rigidbody>();
    body->Mass(500);
    body->UseGravity(false);
    body->AngularDrag(0.02f);
    // Leaves rotation about z as the only free movement.
    body->Constraints(RigidbodyConstraints::FreezePosition | RigidbodyConstraints::FreezeRotationX |
                      RigidbodyConstraints::FreezeRotationY);
    wheel->AddComponent<WheelCollidersScript>();
    wheel->AddComponent<WheelScript>();
    wheel->SetActive(true);
    return wheel;
}

Node* WheelTest::MakeBall() {
    ball = scene->CreateNode("Ball");
    ball->Position({0, 0, -5000});
    ball->SetActive(false);
    auto* body = ball->AddComponent<Rigidbody>();
    body->UseGravity(false);
    // Without drag, a speed set through BallSpeed2 is not damped over the following frames.
    body->Drag(0.0f);
    body->AngularDrag(0.0f);
    ballCollider = ball->AddComponent<SphereCollider>();
    ballCollider->Radius(6.0f);
    ballScript = ball->AddComponent<BallScript>();
    ball->SetActive(true);
    return ball;
}

Collider* WheelTest::MakeStatic(const std::string& name) {
    Node* n = scene->CreateNode(name);
    // 10000 units along z from where MakeBall puts the ball, so the two do not meet by themselves.
    n->Position({0, 0, 5000});
    return n->AddComponent<BoxCollider>();
}

SoundsScript* WheelTest::MakeSounds() {
    Node* node = scene->CreateNode("Sounds");
    node->SetActive(false);
    auto* sounds = node->AddComponent<SoundsScript>();
    sounds->Name = "German";
    for (const char* name : {"Fach1", "Fach2", "Fach3", "Fach4", "Fach5", "Bumper1", "Bumper2", "Bumper3",
                             "Bumper5", "Edge", "Edge2", "MittenDom1"}) {
        SoundsScript::SoundProperties p;
        p.SndName = name;
        p.SndClip = Tone(name, 0.5);
        sounds->Sounds.push_back(p);
    }
    for (const char* name : {"Lauf1", "Lauf2", "Lauf3", "Lauf4", "Background"}) {
        SoundsScript::SoundProperties p;
        p.SndName = name;
        p.SndClip = Tone(name, 10.0);
        sounds->Sounds.push_back(p);
    }
    // Activated only once the name and the whole sound list are filled in.
    node->SetActive(true);
    return sounds;
}

// Null when the wheel, its WheelColliders child, the named node or its collider is absent.
Collider* WheelTest::Pocket(const std::string& name) const {
    Node* colliders = wheel ? wheel->FindChild("WheelColliders") : nullptr;
    Node* n = colliders ? colliders->FindChild(name) : nullptr;
    return n ? n->GetComponent<Collider>() : nullptr;
}

// Takes the square of the speed, which must not be negative: 400 gives 20 units a second along x.
void WheelTest::BallSpeed2(float speed2) {
    ball->GetComponent<Rigidbody>()->Velocity({std::sqrt(speed2), 0, 0});
}

Collision WheelTest::Make(Collider& other, std::vector<ContactPoint>& points) {
    return Collision(*ballCollider, other, other.AttachedRigidbody(), glm::vec3(0.0f), points);
}

void WheelTest::Enter(Collider& other) {
    std::vector<ContactPoint> points{{ball->Position(), {0, 0, -1}, 0.0f, ballCollider, &other}};
    ballScript->OnCollisionEnter(Make(other, points));
}

void WheelTest::Exit(Collider& other) {
    std::vector<ContactPoint> points{{ball->Position(), {0, 0, -1}, 0.0f, ballCollider, &other}};
    ballScript->OnCollisionExit(Make(other, points));
}

// The collision names only touched, while the points come from others: with A and B in others and
// A touched, the script gets two points and A as the other collider. Touched adds no point of its
// own.
void WheelTest::EnterMany(const std::vector<Collider*>& others, Collider& touched) {
    std::vector<ContactPoint> points;
    for (Collider* c : others)
        points.push_back({ball->Position(), {0, 0, -1}, 0.0f, ballCollider, c});
    ballScript->OnCollisionEnter(Make(touched, points));
}

}  // namespace wheeltest
