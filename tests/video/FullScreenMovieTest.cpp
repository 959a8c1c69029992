// The movie over everything takes the pointer while it plays: a click ends it and reaches none of
// the game's colliders under it; once it has gone, clicks reach the game again.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/input/InputService.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/picking/PointerEvents.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/resources/Resources.h"
#include "platform/video/FullScreenMovie.h"

namespace {

// Plays a movie over a scene with one clickable box and counts the presses that reach the box.
// Pressed is the counter: its Messages map ties the name OnMouseDown to the method, so a press can
// be delivered by name. A scripted click is set for the coming frame and takes effect as the
// engine runs. The first click must end the movie and leave the count at 0, the second must raise
// it to 1.
class Pressed : public Component {
public:
    int presses = 0;
    void OnMouseDown() { ++presses; }
    const MessageMap& Messages() const override {
        static const MessageMap map =
            MessageMap(Component::Messages()).On("OnMouseDown", &Pressed::OnMouseDown);
        return map;
    }
};

TEST(FullScreenMovieTest, TheMovieTakesThePointerUntilItEnds) {
    Application::ScreenSize(1280, 720);
    Engine engine;
    Resources::Store().Roots({ROULETTE_TEST_MOVIES});
    engine.AddService(std::make_unique<Renderer>());
    auto in = std::make_unique<InputService>();
    // Taken before the move, since the unique_ptr is empty afterwards and the service belongs to
    // the engine.
    InputService* input = in.get();
    engine.AddService(std::move(in));
    engine.AddService(std::make_unique<PointerEvents>());
    engine.AddService(std::make_unique<PhysicsWorld>());
    Node* cam = engine.ActiveScene().CreateNode("Camera");
    cam->LocalPosition({0, 0, -100});
    auto* camera = cam->AddComponent<Camera>();
    camera->Orthographic(true);
    camera->OrthographicSize(360);
    camera->MainFlag(true);
    Node* button = engine.ActiveScene().CreateNode("Button");
    button->AddComponent<BoxCollider>()->Size({200, 200, 10});
    auto* pressed = button->AddComponent<Pressed>();
    // The middle of the 1280x720 screen lies on the camera's axis, where the button stands.
    const glm::vec2 centre(640, 360);
    const auto click = [&] {
        input->ScriptClick(Time::FrameCount() + 1, centre);
        for (int i = 0; i < 3; ++i)
            engine.RunFrame();
    };

    auto movie =
        FullScreenMovie::Play("movies/frames", {0, 0, 0, 1}, FullScreenMovie::ControlMode::CANCEL_ON_INPUT,
                              FullScreenMovie::ScalingMode::ASPECT_FIT);
    ASSERT_TRUE(movie);
    for (int i = 0; i < 10; ++i)
        engine.RunFrame();
    ASSERT_TRUE(movie->IsPlaying());
    click();
    EXPECT_FALSE(movie->IsPlaying()) << "a click ends it";
    EXPECT_EQ(pressed->presses, 0) << "and does not reach the game under it";
    // The same click at the same place proves that the box can be hit there, so the 0 above is not
    // just a miss.
    click();
    EXPECT_EQ(pressed->presses, 1);
}

}  // namespace
