#pragma once
// The full-screen movie: a movie drawn over everything on a background colour, scaled as asked,
// with its sound through the engine's audio service. It runs as frames go on: the caller waits
// (a task polls IsPlaying) while the movie's own camera draws last, over every other camera.
// In CANCEL_ON_INPUT mode a click, a touch or a key ends it at once.
//
//   auto movie = FullScreenMovie::Play("movies/roulette", {0, 0, 0, 1},
//                                      FullScreenMovie::ControlMode::CANCEL_ON_INPUT,
//                                      FullScreenMovie::ScalingMode::ASPECT_FIT);
//   while (movie && movie->IsPlaying()) co_yield nullptr;
//
// A missing or broken movie answers nullptr after one warning naming the file.
#include <memory>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/core/Object.h"

class Node;

class FullScreenMovie {
public:
    enum class ControlMode { FULL, MINIMAL, CANCEL_ON_INPUT, HIDDEN };
    enum class ScalingMode { NONE, ASPECT_FIT, ASPECT_FILL, FILL };
    // The layer the movie's camera draws, over every other.
    static constexpr int kLayer = 31;
    static constexpr float kCameraDepth = 1.0e6f;

    static std::shared_ptr<FullScreenMovie> Play(std::string_view name, const glm::vec4& background,
                                                 ControlMode control, ScalingMode scaling);
    // The movie is still on the screen.
    bool IsPlaying() const;
    // Ends it now.
    void Cancel();
    // The node that shows it (tests).
    Node* GetNode() const;

    // Set by the node's component when the movie ends.
    void Ended() { mEnded = true; }

private:
    Ref<Node> mNode;
    bool mEnded = false;
};
