#pragma once
// A headless engine with the loopback output and sound managers built in code, for the
// sound manager's tests. Clips are tones made in memory.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioService.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "sound/SoundsScript.h"

namespace soundtest {

std::shared_ptr<AudioClip> Tone(const std::string& name, double seconds);

class SoundsTest {
public:
    SoundsTest();
    virtual ~SoundsTest() = default;

    // A manager on a new node; `configure` sets its scene fields before it wakes.
    SoundsScript* AddManager(const std::string& nodeName,
                             const std::function<void(SoundsScript&)>& configure);
    static SoundsScript::SoundProperties Sound(const std::string& name, std::shared_ptr<AudioClip> clip);
    void Frames(int frames);

    Engine engine;
    AudioService* audio;
    Scene& scene;
    // 2 s, 1.2 s and 0.1 s tones.
    std::shared_ptr<AudioClip> background = Tone("test/Background", 2.0);
    std::shared_ptr<AudioClip> rien = Tone("test/RienNeVaPlus", 1.2);
    std::shared_ptr<AudioClip> chip = Tone("test/ychip0", 0.1);
};

}  // namespace soundtest
