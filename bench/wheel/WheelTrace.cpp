// wheel_trace: one spin of the wheel scene, told step by step, for tuning the scene data.
//   wheel_trace [SEED [SPIN [EVERY_N_FRAMES [ASSET_ROOT]]]]
// Runs spins 1 .. SPIN - 1 of the seed's run quietly (each until its number is taken, as the
// round controller takes it: SpinReader), then tells spin SPIN; with a negative SPIN it runs -SPIN spins and
// writes one line of figures each (the rest, the drop, the pockets taken, the seconds the ball lay still in
// no pocket). The told spin shows every N frames game time, the ball's radius and height above z = 0, its
// speed, its speed against the wheel, the wheel's angular speed and the ball's number; and every collision
// the ball begins, with the collider's name.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "wheel/BallScript.h"
#include "wheel/SpinObserverScript.h"
#include "wheel/SpinReader.h"
#include "wheel/WheelScript.h"

namespace {

class ContactPrinter : public Component {
public:
    bool told = false;
    double launch = 0.0;

    void OnCollisionEnter(const Collision& c) override {
        if (!told) return;
        const Rigidbody* ball = GetComponent<Rigidbody>();
        const glm::vec3 p = ball->Position();
        std::printf("%8.3f   + %-14s r %7.2f h %6.2f v %7.1f\n", Time::GameTime() - launch,
                    c.OtherCollider().GetNode().Name().c_str(), std::hypot(p.x, p.y), -p.z,
                    glm::length(ball->Velocity()));
    }
};

template <class T>
T* FindInScene(const Scene& scene) {
    for (size_t i = 0; i < scene.RootCount(); ++i)
        if (T* t = scene.RootNode(i)->GetComponentInChildren<T>()) return t;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    Application::FixedSeed(argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1);
    const int asked = argc > 2 ? std::atoi(argv[2]) : 1;
    const bool summaries = asked < 0;
    const int spin = summaries ? -asked : asked;
    const int every = argc > 3 ? std::atoi(argv[3]) : 30;
    if (argc > 4) Application::AssetRoot(argv[4]);
    Log::MinimumLevel(LogLevel::WARNING);
    Engine engine(EngineConfig{.headless = true});
    engine.AddService(std::make_unique<PhysicsWorld>());
    engine.LoadSceneNow("spins");
    Scene& scene = engine.ActiveScene();
    WheelScript* wheel = FindInScene<WheelScript>(scene);
    BallScript* ball = FindInScene<BallScript>(scene);
    auto* printer = ball->GetNode().AddComponent<ContactPrinter>();
    auto* observer = ball->GetNode().AddComponent<SpinObserverScript>();
    Rigidbody* wheelBody = wheel->GetComponent<Rigidbody>();
    Rigidbody* ballBody = ball->GetComponent<Rigidbody>();
    observer->Wheel = wheelBody;
    observer->MaxRadius = observer->MaxZ = 1e9f;
    engine.RunFrame();
    SpinReader reader;
    int pockets = 0;
    for (int k = 1; k <= spin; ++k) {
        const bool told = k == spin && !summaries;
        wheel->Init();
        ball->Init();
        observer->Begin();
        const double launch = Time::GameTime();
        printer->told = told;
        printer->launch = launch;
        reader.Begin();
        int32_t number = -1;
        pockets = 0;
        double stillOffPocket = 0.0;
        for (int frame = 0; !reader.Ended(); ++frame) {
            engine.RunFrame();
            const glm::vec3 p = ballBody->Position();
            const glm::vec3 v = ballBody->Velocity();
            const glm::vec3 rel = v - wheelBody->GetPointVelocity(p);
            if (ball->NewNumber() != number) {
                number = ball->NewNumber();
                if (number >= 0) ++pockets;
            }
            if (observer->Dropped() && number < 0 && glm::length(rel) < SpinObserverScript::REST_SPEED)
                stillOffPocket += 1.0 / 60.0;
            if (told && frame % every == 0)
                std::printf("%8.3f r %7.2f h %6.2f v %7.1f rel %7.1f w %5.2f n %3d turns %5.2f\n",
                            Time::GameTime() - launch, std::hypot(p.x, p.y), -p.z, glm::length(v),
                            glm::length(rel), glm::length(wheelBody->AngularVelocity()), number,
                            observer->TrackRevolutions());
            reader.Look(*wheel, *ball);
        }
        if (summaries)
            std::printf("spin %d number %d rest %.2f drop %.2f turns %.2f pockets %d still_off_pocket %.2f\n",
                        k, reader.Number(), observer->LastMovingSeconds(), observer->DropSeconds(),
                        observer->TrackRevolutions(), pockets, stillOffPocket);
    }
    std::printf("number %d, resting after %.2f s, %.2f turns before the drop at %.2f s, %d pockets taken\n",
                reader.Number(), observer->LastMovingSeconds(), observer->TrackRevolutions(),
                observer->DropSeconds(), pockets);
    return 0;
}
