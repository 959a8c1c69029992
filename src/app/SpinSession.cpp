#include "app/SpinSession.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneError.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "wheel/BallScript.h"
#include "wheel/SpinObserverScript.h"
#include "wheel/SpinReader.h"
#include "wheel/WheelScript.h"

namespace {

// How far outside the bowl's mesh the ball's centre may be before it counts as lost.
constexpr float kLostMargin = 2.0f;

template <class T>
T* FindInScene(const Scene& scene) {
    for (size_t i = 0; i < scene.RootCount(); ++i)
        if (T* t = scene.RootNode(i)->GetComponentInChildren<T>()) return t;
    return nullptr;
}

// The space the ball must stay in: inside the rim of the bowl (the meshes named "tank...") and
// above its bottom.
void BowlBounds(const Scene& scene, SpinObserverScript& observer) {
    float radius = 0.0f, bottom = -1e9f;
    for (size_t i = 0; i < scene.RootCount(); ++i)
        for (const MeshCollider* mesh : scene.RootNode(i)->GetComponentsInChildren<MeshCollider>()) {
            const Node& node = mesh->GetNode();
            if (!node.Name().starts_with("tank")) continue;
            for (const glm::vec3& v : mesh->Vertices()) {
                const glm::vec3 w = node.TransformPoint(v);
                radius = std::max(radius, std::hypot(w.x, w.y));
                bottom = std::max(bottom, w.z);
            }
        }
    const bool found = radius > 0.0f;
    observer.MaxRadius = found ? radius + kLostMargin : 1e9f;
    observer.MaxZ = found ? bottom + kLostMargin : 1e9f;
}

}  // namespace

SpinSession::SpinSession() = default;
SpinSession::~SpinSession() = default;

bool SpinSession::Load(const std::string& sceneName, std::string* error) {
    mEngine = std::make_unique<Engine>(EngineConfig{.headless = true});
    mEngine->AddService(std::make_unique<PhysicsWorld>());
    try {
        mEngine->LoadSceneNow(sceneName);
    } catch (const SceneError& e) {
        *error = std::string("scene ") + e.what();
        return false;
    }
    Scene& scene = mEngine->ActiveScene();
    mWheel = FindInScene<WheelScript>(scene);
    mBall = FindInScene<BallScript>(scene);
    if (!mWheel || !mBall) {
        *error = "scene '" + sceneName + "' has no WheelScript and BallScript to spin";
        return false;
    }
    mObserver = mBall->GetNode().AddComponent<SpinObserverScript>();
    mObserver->Wheel = mWheel->GetComponent<Rigidbody>();
    BowlBounds(scene, *mObserver);
    // The first frame starts every component before the first launch, as the game's own does.
    mEngine->RunFrame();
    return true;
}

SpinSession::Spin SpinSession::Next(int64_t spin, bool quiet) {
    Spin s;
    SpinReader reader;
    for (;;) {
        mWheel->Init();
        mBall->Init();
        mObserver->Begin();
        reader.Begin();
        bool lost = false;
        // A held number is read again after its wait whatever the ball does meanwhile; only
        // while the reader still watches does a ball out of the bowl end the spin at once.
        for (;;) {
            const SpinReader::State state = reader.Look(*mWheel, *mBall);
            if (state == SpinReader::State::TAKEN) break;
            if (state == SpinReader::State::GIVEN_UP ||
                (state == SpinReader::State::READING && mObserver->LeftBowl())) {
                lost = true;
                break;
            }
            mEngine->RunFrame();
        }
        lost = lost || mObserver->LeftBowl();
        const int32_t taken = reader.Number();
        if (lost && !quiet)
            std::fprintf(stderr, "roulette: spin %lld: the ball %s; launching again\n",
                         static_cast<long long>(spin),
                         mObserver->LeftBowl() ? "left the bowl" : "never came to rest");
        if (taken >= 0 && !lost) {
            s.number = taken;
            s.restSeconds = mObserver->LastMovingSeconds();
            s.circlingSeconds = mObserver->Dropped() ? mObserver->DropSeconds() : s.restSeconds;
            s.revolutions = mObserver->TrackRevolutions();
            s.diamondStrikes = mObserver->DiamondStrikes();
            s.fretContacts = mObserver->FretContacts();
            s.launchSpeed = mObserver->LaunchSpeed();
            s.startAngle = mObserver->StartAngle();
            return s;
        }
        ++s.respins;
        if (mObserver->LeftBowl())
            ++s.lostBalls;
        else if (lost)
            ++s.givenUp;
        else if (mObserver->OnFretTop())
            ++s.fretTopRests;
    }
}
