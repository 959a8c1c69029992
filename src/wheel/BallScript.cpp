/*
 * Launches the ball and turns its physics contacts into a pocket number and sounds. Init resets
 * the state of a spin and pushes the ball; after that the collision and trigger callbacks do the
 * work. A contact with a pocket floor goes to TakePocket, which sets the number and cancels a
 * pending clear; leaving that floor starts the clear again. The sounds depend on the squared
 * speed, on the names of the nodes struck, and on remembered colliders and flags that hold back
 * repeats.
 */
#include "wheel/BallScript.h"

#include <array>
#include <memory>
#include <optional>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/EngineWaits.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "sound/SoundsScript.h"
#include "util/DebugScript.h"
#include "wheel/WheelCollidersScript.h"

REGISTER_COMPONENT(BallScript, Component, nullptr);

namespace {

const std::string kDeleteNumberTask = "DeleteNumberCoR";
constexpr float kDeleteNumberDelay = 0.5f;
// A ball whose z lies below this (-z is up) is high above the pockets: touching the wheel there,
// it strikes the dome.
constexpr float kDomeHeight = -22.0f;
// A fret the ball merely touches (relative speed^2 at most this) makes no sound.
constexpr float kEdgeHitSpeed2 = 200.0f;

// The first sound whose squared speed the ball's exceeds; the last entry catches the rest.
struct SoundStep {
    float above;
    std::string_view name;
};

// The steps must run from the highest limit to the lowest, since the first match wins. A squared
// speed of 90000 is not above 105000 but is above 80000, so the pocket table gives "Fach1";
// exactly 80000 falls through to "Fach3".
template <size_t N>
std::string_view Choose(const std::array<SoundStep, N>& steps, float speed2) {
    for (const SoundStep& s : steps)
        if (speed2 > s.above) return s.name;
    return steps.back().name;
}

constexpr std::array<SoundStep, 5> kPocketSounds = {{{160000.0f, "Fach2"},
                                                     {135000.0f, "Fach5"},
                                                     {105000.0f, "Fach4"},
                                                     {80000.0f, "Fach1"},
                                                     {-1.0f, "Fach3"}}};
constexpr std::array<SoundStep, 4> kBumperSounds = {
    {{80000.0f, "Bumper2"}, {70000.0f, "Bumper1"}, {50000.0f, "Bumper3"}, {-1.0f, "Bumper5"}}};
constexpr std::array<SoundStep, 4> kRunSounds = {
    {{1286000.0f, "Lauf1"}, {1021000.0f, "Lauf2"}, {756000.0f, "Lauf4"}, {-1.0f, "Lauf3"}}};
constexpr std::array<SoundStep, 2> kEdgeSounds = {{{70000.0f, "Edge"}, {-1.0f, "Edge2"}}};

bool NameBegins(const Collider* collider, std::string_view prefix) {
    return collider && collider->GetNode().Name().starts_with(prefix);
}

// A pocket floor among the two colliders of a contact point: the other one first.
std::optional<int32_t> PocketOf(const ContactPoint& p) {
    if (auto number = WheelCollidersScript::GetNumber(p.otherCollider)) return number;
    return WheelCollidersScript::GetNumber(p.thisCollider);
}

}  // namespace

std::string_view BallScript::PocketSound(float speed2) {
    return Choose(kPocketSounds, speed2);
}
std::string_view BallScript::BumperSound(float speed2) {
    return Choose(kBumperSounds, speed2);
}
std::string_view BallScript::RunSound(float speed2) {
    return Choose(kRunSounds, speed2);
}
std::string_view BallScript::EdgeSound(float speed2) {
    return Choose(kEdgeSounds, speed2);
}

BallScript::BallScript() : mRandom(UniformRandom::BALL_STREAM) {}

void BallScript::Awake() {
    mRigidbody = GetComponent<Rigidbody>();
    if (!mRigidbody) Log::Error("BallScript on " + GetNode().Path() + ": the ball's node has no Rigidbody");
    // Init returns the ball to this pose for each launch, so it is taken here, before any launch
    // has moved the ball.
    mStartPosition = GetNode().Position();
    mStartRotation = GetNode().Rotation();
}

void BallScript::Init() {
    mLaunchedFlag = true;
    mNewNumber = -1;
    mMemNewNumber = -1;
    if (Rigidbody* body = mRigidbody.Get()) {
        // The ball is put back and stopped before the push, so that no movement from the last spin
        // is added to the launch speed.
        body->Position(mStartPosition);
        body->Rotation(mStartRotation);
        body->Velocity(glm::vec3(0.0f));
        body->AngularVelocity(glm::vec3(0.0f));
        Physics::SyncTransforms();
        body->ResetInertiaTensor();
        body->ResetCenterOfMass();

        // A draw of 0.5 gives -(300 + 800) = -1100, a push along negative x.
        const float speed = -(600.0f * float(mRandom.NextDouble()) + 800.0f);
        body->AddForce({speed, 0.0f, 0.0f}, ForceMode::VelocityChange);
        DebugScript::Log("BallForce:", speed);
    }
    for (const char* run : {"Lauf1", "Lauf2", "Lauf3", "Lauf4"})
        SoundsScript::Stop(run);
    mFachSnd.clear();
    // The empty name makes the next track contact choose a run sound afresh.
    mLaufSnd.clear();
    mDomHitFlag = false;
}

float BallScript::Speed2() const {
    if (const Rigidbody* body = mRigidbody.Get()) {
        const glm::vec3 v = body->Velocity();
        return glm::dot(v, v);
    }
    // Without a body the speed counts as 0, which selects the last entry of a sound table.
    return 0.0f;
}

// ---- pocket sound -------------------------------------------------------------------------

void BallScript::OnTriggerEnter(Collider& other) {
    if (!mLaunchedFlag) return;
    // A pocket sound still playing is not cut off by the next zone, and the zone that sounded last
    // does not sound twice in a row.
    if (SoundsScript::IsPlaying(mFachSnd) || mLastTrigger == &other) return;
    mFachSnd = PocketSound(Speed2());
    SoundsScript::Play(mFachSnd);
    mLastTrigger = &other;
}

// ---- contacts -----------------------------------------------------------------------------

void BallScript::OnCollisionEnter(const Collision& collision) {
    const float v2 = Speed2();
    Collider& hit = collision.OtherCollider();

    // The ball settling on the track as the scene loads is no spin: it follows its pocket
    // contacts, but nothing sounds before the first launch.
    if (mLaunchedFlag) StrikeSound(hit, v2);

    for (const ContactPoint& p : collision.Contacts()) {
        if (const auto number = PocketOf(p)) {
            TakePocket(*number);
            // The first pocket floor found settles the collision; its other contact points are not
            // looked at.
            return;
        }
        // Only a collision with a single contact point can make the edge or dome sound.
        if (mLaunchedFlag && collision.ContactCount() == 1)
            SingleContact(collision, p.thisCollider, p.otherCollider, v2);
    }
}

void BallScript::StrikeSound(const Collider& hit, float speed2) {
    if (NameBegins(&hit, "diamond")) {
        const std::string_view bumper = BumperSound(speed2);
        if (!SoundsScript::IsPlaying(bumper)) SoundsScript::Play(bumper);
    }
    if (NameBegins(&hit, "tank")) {
        // The sound is chosen once per launch. Later track contacts play the same one again, after
        // OnCollisionExit has paused it, even if the ball has slowed down.
        if (mLaufSnd.empty()) {
            mLaufSnd = RunSound(speed2);
            DebugScript::Log("BallVel:", speed2);
        }
        SoundsScript::Play(mLaufSnd);
    }
}

void BallScript::SingleContact(const Collision& collision, Collider* own, Collider* other, float speed2) {
    // Either collider of the contact may carry the name, so both are tested. Without a "wheel"
    // among them only a fret matters; with one, the dome test below applies.
    if (!NameBegins(other, "wheel") && !NameBegins(own, "wheel")) {
        Collider* fret = NameBegins(other, "ColliderLR") ? other
                         : NameBegins(own, "ColliderLR") ? own
                                                         : nullptr;
        if (!fret) return;
        if (SoundsScript::IsPlaying("Edge") || SoundsScript::IsPlaying("Edge2")) return;
        if (mLastLRCollider == fret) return;
        const Rigidbody* ball = mRigidbody.Get();
        if (!ball) return;
        const glm::vec3 at = ball->Position();
        const Rigidbody* struck = collision.OtherRigidbody();
        // Both velocities are taken at the ball's centre, so a fret moving along with the ball
        // counts as a light touch however fast both are. A struck collider without a body counts
        // as standing still. The limit of 200 is a relative speed of about 14.1.
        const glm::vec3 difference =
            (struck ? struck->GetPointVelocity(at) : glm::vec3(0.0f)) - ball->GetPointVelocity(at);
        if (glm::dot(difference, difference) > kEdgeHitSpeed2) {
            SoundsScript::Play(EdgeSound(speed2));
            // The fret is remembered only when it sounded, so a soft touch does not silence a
            // harder strike on it later.
            mLastLRCollider = fret;
        }
        return;
    }
    // A z of -25 is high enough, -20 is not. The flag allows one dome sound until the ball takes a
    // different pocket or is launched again.
    if (!mDomHitFlag && GetNode().LocalPosition().z < kDomeHeight) {
        mDomHitFlag = true;
        SoundsScript::Play("MittenDom1");
        SoundsScript::Stop(mFachSnd);
    }
}

void BallScript::TakePocket(int32_t number) {
    // Landing on a floor within the half second cancels the pending clear, which would otherwise
    // wipe the number just taken.
    StopDeleteNumber();
    mNewNumber = number;
    if (number != mMemNewNumber) {
        mMemNewNumber = number;
        mDomHitFlag = false;
    }
}

void BallScript::OnCollisionExit(const Collision& collision) {
    if (NameBegins(&collision.OtherCollider(), "tank")) SoundsScript::Pause(mLaufSnd);
    for (const ContactPoint& p : collision.Contacts()) {
        const auto number = PocketOf(p);
        // Leaving a floor matters only if its number is still the current one: when the ball has
        // already struck 20, leaving 17 does not start the clear.
        if (number && *number == mNewNumber) RestartDeleteNumber();
    }
}

// ---- number-clear task --------------------------------------------------------------------

void BallScript::StopDeleteNumber() {
    StopTask(kDeleteNumberTask);
}

void BallScript::RestartDeleteNumber() {
    // The old task is stopped first, so the half second counts from the latest departure and
    // several contact points of one exit leave a single task.
    StopDeleteNumber();
    StartTask(kDeleteNumberTask, DeleteNumberCoR());
}

Routine BallScript::DeleteNumberCoR() {
    co_yield std::make_shared<WaitForSeconds>(kDeleteNumberDelay);
    mNewNumber = -1;
    // Forgetting this one as well makes a later landing in the same pocket count as new, which
    // lets the dome sound play again.
    mMemNewNumber = -1;
}
