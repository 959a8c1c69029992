#pragma once
// Turns the frame's input events into the state that Input answers. The window feeds it the
// SDL events; tests and the autoplay feed it a script of timed events. Add the window before
// this service, so that a frame's events arrive before the service takes them in.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/ActiveStack.h"
#include "platform/core/Engine.h"
#include "platform/input/InputEvent.h"

class InputService : public EngineService {
public:
    InputService();
    ~InputService() override;

    // An event for the coming frame.
    void Feed(const InputEvent& event);
    // An event for the frame with this number (Time::FrameCount() while it runs; the first
    // frame is 1). Events of one frame keep their order.
    void Script(int64_t frame, const InputEvent& event);
    // A press and release of the main pointer at a screen point, the release `heldFrames` later.
    void ScriptClick(int64_t frame, glm::vec2 position, int heldFrames = 1);
    bool ScriptDone() const { return mScript.empty(); }

    void BeginFrame() override;

    // The service that Input reads: the newest one still alive, or nullptr (then Input
    // answers "nothing pressed").
    static InputService* Active();

    struct State;
    const State& Current() const { return *mState; }

private:
    void Apply(const InputEvent& event);

    struct Timed {
        int64_t frame;
        InputEvent event;
    };
    std::vector<InputEvent> mQueue;
    std::vector<Timed> mScript;  // in frame order
    State* mState;
    ActiveStack<InputService>::Link mActiveLink{*this};
};
