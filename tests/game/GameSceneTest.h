#pragma once
// The game scene (assets/scenes/game.json) headless, as a player meets it: a fresh saved game in
// a folder of the test's own, the loopback sound device, the virtual clock, and a finger that
// presses and drags at the screen points of the scene's own nodes (found through the table's
// camera, never as fixed pixels). What the croupier says is heard as each sound starts.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Engine.h"
#include "support/TempFolder.h"
#include "table/AFieldScript.h"

class InputService;
class Node;
class SettingsStore;
class GameScript;

class GameSceneTest : public ::testing::Test {
protected:
    GameSceneTest();
    ~GameSceneTest() override;

    // Loads the game scene; the saved game is whatever the store holds then.
    void Load();

    void Frames(int n);
    void Seconds(double s);
    // Runs frames until `done` holds (true) or `seconds` of game time have passed (false).
    bool RunUntil(const std::function<bool()>& done, double seconds);
    // A round has opened its table and unlocked the buttons.
    bool TableOpen() const;

    Node& N(const std::string& path) const;
    bool Shown(const std::string& path) const;  // active in the hierarchy
    glm::vec2 ScreenOf(const glm::vec3& world) const;
    glm::vec2 ScreenOf(const std::string& path) const;
    // A press and release of the main pointer on a node.
    void Click(const std::string& path);
    // A press on a chip button, the chip dragged until it hangs over the field of `type` (the
    // finger holds a chip 110 units below it) and let go.
    void Lay(const std::string& chipButton, AFieldScript::FieldType type);

    GameScript& Game() const;
    int64_t Credits() const;

    // Sounds that started, in order, since the load.
    std::vector<std::string> heard;

    TempFolder folder{"game-scene"};
    std::unique_ptr<SettingsStore> store;
    std::unique_ptr<Engine> engine;
    InputService* input = nullptr;

private:
    void Listen();
    std::vector<std::string> mNames;
    std::vector<bool> mPlaying;
};
