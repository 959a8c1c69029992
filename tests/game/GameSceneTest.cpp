/*
 * Runs the real game scene frame by frame for tests and turns gestures into scripted pointer
 * events. Load builds a new engine with its services, and it has to come before frames, node
 * lookups and gestures, since engine and input are null until then. Click and Lay queue their
 * events for frames still to come and then run those frames themselves. Frame running goes through
 * Frames, which samples the sounds after each one and so fills heard.
 */
#include "game/GameSceneTest.h"

#include <cmath>
#include <stdexcept>

#include "game/GameScript.h"
#include "game/Slotgame.h"
#include "platform/audio/AudioService.h"
#include "platform/core/Application.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/InputService.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/picking/PointerEvents.h"
#include "platform/render/Renderer.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/SettingsStore.h"
#include "scheduler/CoroutineScheduler.h"
#include "sound/SoundsScript.h"
#include "table/AFieldScript.h"
#include "table/CoinScript.h"
#include "ui/OnButtonScript.h"

GameSceneTest::GameSceneTest() {
    Application::ScreenSize(1280, 720);
    Application::FixedSeed(2024);
    std::string error;
    store = SettingsStore::Open(folder.File(SettingsStore::kFileName), &error);
    EXPECT_TRUE(store) << error;
    PlayerPrefs::Use(store.get());
}

GameSceneTest::~GameSceneTest() {
    // Torn down while PlayerPrefs still has the store, so the scene's shutdown can reach its
    // preferences.
    engine.reset();
    PlayerPrefs::Use(nullptr);
    // Button locks and coroutine pauses are static and would otherwise carry over into the next
    // test.
    OnButtonScript::LockAll(false, false);
    CoroutineScheduler::PauseAllMask(0u);
    Application::FixedSeed(std::nullopt);
}

void GameSceneTest::Load() {
    // The field table and the coin books are static too, so they are emptied before a new scene is
    // loaded.
    AFieldScript::msFieldsArray.fill({});
    CoinScript::ResetBooks();
    CoroutineScheduler::PauseAllMask(0u);
    engine = std::make_unique<Engine>(EngineConfig{.headless = true});
    engine->AddService(std::make_unique<Renderer>());
    auto in = std::make_unique<InputService>();
    // The engine takes ownership on the next line; this pointer is good only as long as that
    // engine lives.
    input = in.get();
    engine->AddService(std::move(in));
    engine->AddService(std::make_unique<PointerEvents>());
    engine->AddService(std::make_unique<PhysicsWorld>());
    engine->AddService(AudioService::OpenLoopback());
    engine->LoadSceneNow("game");
    mNames.clear();
    if (Node* sounds = engine->Find("/Sounds"))
        if (auto* manager = sounds->GetComponent<SoundsScript>())
            for (const auto& s : manager->Sounds)
                mNames.push_back(s.SndName);
    // Runs parallel to mNames; starting at false, a sound already playing after the load is heard
    // on the first frame.
    mPlaying.assign(mNames.size(), false);
    heard.clear();
}

void GameSceneTest::Listen() {
    for (size_t i = 0; i < mNames.size(); ++i) {
        const bool playing = SoundsScript::IsPlaying(mNames[i]);
        // Only the change from silent to playing counts, so a sound lasting 30 frames is entered
        // once. Sounds that start in the same frame are entered in the order of mNames.
        if (playing && !mPlaying[i]) heard.push_back(mNames[i]);
        mPlaying[i] = playing;
    }
}

void GameSceneTest::Frames(int n) {
    for (int i = 0; i < n; ++i) {
        engine->RunFrame();
        Listen();
    }
}

void GameSceneTest::Seconds(double s) {
    const double end = Time::GameTime() + s;
    while (Time::GameTime() < end)
        Frames(1);
}

bool GameSceneTest::RunUntil(const std::function<bool()>& done, double seconds) {
    const double end = Time::GameTime() + seconds;
    // The condition is tested before the clock, so one that already holds runs no frame, and one
    // met by the last frame still returns true.
    while (!done()) {
        if (Time::GameTime() >= end) return false;
        Frames(1);
    }
    return true;
}

bool GameSceneTest::TableOpen() const {
    return Game().mInitializedFlag && !Game().mRunFlag && !OnButtonScript::IsLockedAll();
}

Node& GameSceneTest::N(const std::string& path) const {
    Node* node = engine->Find(path);
    if (!node) throw std::runtime_error("no node " + path + " in the game scene");
    return *node;
}

bool GameSceneTest::Shown(const std::string& path) const {
    return N(path).ActiveInHierarchy();
}

glm::vec2 GameSceneTest::ScreenOf(const glm::vec3& world) const {
    return PointerEvents::ScreenPointOf(world, "/TableCamera");
}

glm::vec2 GameSceneTest::ScreenOf(const std::string& path) const {
    return ScreenOf(N(path).Position());
}

void GameSceneTest::Click(const std::string& path) {
    // The screen point is worked out once, so the click does not follow a node that moves
    // meanwhile.
    input->ScriptClick(Time::FrameCount() + 1, ScreenOf(path), 2);
    Frames(4);
}

void GameSceneTest::Lay(const std::string& chipButton, AFieldScript::FieldType type) {
    using K = InputEvent::Kind;
    const AFieldScript* field = AFieldScript::GetFieldByType(type);
    if (!field) throw std::runtime_error("no field of that type is shown");
    constexpr int kSteps = 8;
    const glm::vec2 from = ScreenOf(chipButton);
    // With the field at y 300 the finger stops at 190, which puts the chip at 300.
    const glm::vec2 to = ScreenOf(field->Position() - glm::vec3(0.0f, 110.0f, 0.0f));
    const int64_t f0 = Time::FrameCount() + 1;
    input->Script(f0, InputEvent(K::POINTER_MOVE, from));
    input->Script(f0 + 1, InputEvent(K::POINTER_DOWN, from));
    // The moves fall on f0 + 4 to f0 + 11, from an eighth of the way to all of it; the finger then
    // rests until the release at f0 + 18.
    for (int i = 1; i <= kSteps; ++i)
        input->Script(f0 + 3 + i, InputEvent(K::POINTER_MOVE, from + (to - from) * (float(i) / kSteps)));
    input->Script(f0 + kSteps + 10, InputEvent(K::POINTER_UP, to));
    // 48 frames in all: the release comes on the 19th, leaving 29 for the chip to settle.
    Frames(kSteps + 40);
}

GameScript& GameSceneTest::Game() const {
    GameScript* game = GameScript::msInstance.Get();
    if (!game) throw std::runtime_error("no round controller in the game scene");
    return *game;
}

int64_t GameSceneTest::Credits() const {
    // Reads 0 when there is no bank, where Game throws without a controller.
    return Slotgame::Credits();
}
