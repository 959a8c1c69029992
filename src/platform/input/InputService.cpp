/*
 * Collects input events from two sources, a queue fed for the coming frame and a script sorted by
 * frame number, and turns them into the state that the static Input queries read. BeginFrame first
 * clears what lasted one frame only, then applies the due script events and after them the queue.
 * Apply changes the held state and records presses and releases beside it. The queries go through
 * Now(), which picks the newest live service.
 */
#include "platform/input/InputService.h"

#include <algorithm>
#include <string>
#include <unordered_set>

#include "platform/core/Time.h"

// The held state (mouse, keys, touches) carries over from frame to frame; the Down and Up members
// and the text last until the next BeginFrame.
struct InputService::State {
    std::vector<Touch> touches;
    bool mouse[3] = {false, false, false};
    bool mouseDown[3] = {false, false, false};
    bool mouseUp[3] = {false, false, false};
    glm::vec2 mousePosition{0.0f};
    std::unordered_set<int> keys, keysDown, keysUp;
    std::string text;
};

namespace {
constinit ActiveStack<InputService> gActiveServices;
// Answers the queries while no service is alive, so Input can return references without testing
// for a service.
const InputService::State kNothing{};
const InputService::State& Now() {
    const InputService* active = gActiveServices.Top();
    return active ? active->Current() : kNothing;
}
// Keeps a button number inside the three-element arrays; other numbers read as not pressed and
// change no button.
bool ValidButton(int b) { return b >= 0 && b < 3; }
}  // namespace

InputService::InputService() : mState(new State) {
    gActiveServices.Push(mActiveLink);
}

InputService::~InputService() {
    // Leaves the stack before the state is deleted, so that Now() cannot reach a deleted state
    // through this service.
    gActiveServices.Remove(mActiveLink);
    delete mState;
}

InputService* InputService::Active() {
    return gActiveServices.Top();
}

void InputService::Feed(const InputEvent& event) { mQueue.push_back(event); }

void InputService::Script(int64_t frame, const InputEvent& event) {
    // The first entry with a later frame is the place to insert: with frames 3, 5, 5 a new 5 goes
    // to the end and a new 4 after the 3. BeginFrame relies on this order, since it stops at the
    // first entry not yet due.
    auto at = std::upper_bound(mScript.begin(), mScript.end(), frame,
                               [](int64_t f, const Timed& t) { return f < t.frame; });
    mScript.insert(at, Timed{frame, event});
}

void InputService::ScriptClick(int64_t frame, glm::vec2 position, int heldFrames) {
    Script(frame, InputEvent(InputEvent::Kind::POINTER_DOWN, position));
    // The release comes at least one frame after the press, so the button reads as held for a
    // frame: a click at frame 10 with heldFrames 0 is released at 11.
    Script(frame + std::max(heldFrames, 1), InputEvent(InputEvent::Kind::POINTER_UP, position));
}

void InputService::BeginFrame() {
    State& s = *mState;
    // What happened last frame is over: lifted fingers go, the others rest until they move.
    std::erase_if(s.touches, [](const Touch& t) { return t.phase == TouchPhase::ENDED || t.phase == TouchPhase::CANCELED; });
    for (Touch& t : s.touches) {
        t.phase = TouchPhase::STATIONARY;
        t.deltaPosition = glm::vec2(0.0f);
    }
    // Only the press and release marks are cleared; held buttons and keys stay until their own
    // release event.
    std::fill(std::begin(s.mouseDown), std::end(s.mouseDown), false);
    std::fill(std::begin(s.mouseUp), std::end(s.mouseUp), false);
    s.keysDown.clear();
    s.keysUp.clear();
    s.text.clear();

    const int64_t frame = Time::FrameCount();
    // Counts the entries at the front that are due. An entry for a frame already past counts too,
    // so an event scripted late is applied at the next BeginFrame instead of staying in the
    // script.
    size_t due = 0;
    while (due < mScript.size() && mScript[due].frame <= frame) ++due;
    for (size_t i = 0; i < due; ++i) Apply(mScript[i].event);
    mScript.erase(mScript.begin(), mScript.begin() + static_cast<std::ptrdiff_t>(due));
    for (const InputEvent& e : mQueue) Apply(e);
    mQueue.clear();
}

// Several events may land in one frame. A button pressed and released within it ends up not held,
// yet both its Down and Up marks are set, so a quick click is still seen.
void InputService::Apply(const InputEvent& e) {
    State& s = *mState;
    auto finger = [&](int id) {
        return std::find_if(s.touches.begin(), s.touches.end(), [id](const Touch& t) { return t.fingerId == id; });
    };
    switch (e.kind) {
        case InputEvent::Kind::POINTER_DOWN:
            s.mousePosition = e.position;
            if (ValidButton(e.id)) {
                s.mouse[e.id] = true;
                s.mouseDown[e.id] = true;
            }
            break;
        case InputEvent::Kind::POINTER_MOVE: s.mousePosition = e.position; break;
        case InputEvent::Kind::POINTER_UP:
            s.mousePosition = e.position;
            // A release without a press before it moves the pointer but marks no button as
            // released.
            if (ValidButton(e.id) && s.mouse[e.id]) {
                s.mouse[e.id] = false;
                s.mouseUp[e.id] = true;
            }
            break;
        case InputEvent::Kind::FINGER_DOWN: {
            auto it = finger(e.id);
            // A finger id still down (a lost lift) starts over rather than doubling.
            if (it != s.touches.end()) s.touches.erase(it);
            s.touches.push_back(Touch{e.id, e.position, glm::vec2(0.0f), TouchPhase::BEGAN});
            break;
        }
        case InputEvent::Kind::FINGER_MOVE: {
            auto it = finger(e.id);
            if (it == s.touches.end()) break;
            // Moves within a frame add up: from x 10 to 14 and then 20 gives a delta of 10,
            // measured from where the frame began.
            it->deltaPosition += e.position - it->position;
            it->position = e.position;
            // A finger that lands and moves in the same frame stays BEGAN, so readers do not miss
            // its start.
            if (it->phase != TouchPhase::BEGAN) it->phase = TouchPhase::MOVED;
            break;
        }
        case InputEvent::Kind::FINGER_UP:
        case InputEvent::Kind::FINGER_CANCEL: {
            auto it = finger(e.id);
            if (it == s.touches.end()) break;
            // The finger stays in the list with its final phase for this frame; the next
            // BeginFrame removes it.
            it->position = e.position;
            it->phase = e.kind == InputEvent::Kind::FINGER_UP ? TouchPhase::ENDED : TouchPhase::CANCELED;
            break;
        }
        case InputEvent::Kind::KEY_DOWN: {
            const int k = static_cast<int>(e.key);
            if (s.keys.insert(k).second) s.keysDown.insert(k);  // key repeat is not a new press
            break;
        }
        case InputEvent::Kind::KEY_UP: {
            const int k = static_cast<int>(e.key);
            // Only a key that was held counts as released, as erase returns 0 for any other.
            if (s.keys.erase(k)) s.keysUp.insert(k);
            break;
        }
        case InputEvent::Kind::TEXT: s.text += e.text; break;
    }
}

// ---- Input --------------------------------------------------------------------------------

int Input::TouchCount() { return static_cast<int>(Now().touches.size()); }
Touch Input::GetTouch(int index) {
    const auto& t = Now().touches;
    // An index out of range gives a default Touch, which is finger 0 with phase BEGAN, so callers
    // should keep below TouchCount().
    return index >= 0 && index < static_cast<int>(t.size()) ? t[static_cast<size_t>(index)] : Touch{};
}
// The reference shows live state: its contents change at the next BeginFrame, so copy what must
// outlast the frame.
const std::vector<Touch>& Input::Touches() { return Now().touches; }
bool Input::GetMouseButton(int b) { return ValidButton(b) && Now().mouse[b]; }
bool Input::GetMouseButtonDown(int b) { return ValidButton(b) && Now().mouseDown[b]; }
bool Input::GetMouseButtonUp(int b) { return ValidButton(b) && Now().mouseUp[b]; }
glm::vec3 Input::MousePosition() { return glm::vec3(Now().mousePosition, 0.0f); }
bool Input::GetKey(KeyCode key) { return Now().keys.count(static_cast<int>(key)) > 0; }
bool Input::GetKeyDown(KeyCode key) { return Now().keysDown.count(static_cast<int>(key)) > 0; }
bool Input::GetKeyUp(KeyCode key) { return Now().keysUp.count(static_cast<int>(key)) > 0; }
const std::string& Input::InputString() { return Now().text; }
