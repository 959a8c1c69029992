#pragma once
// What the audio tests share: clips made in memory, an engine with the loopback output, and a
// way to run one test of this program in a process of its own (OpenAL chooses its output once
// per process). Temporary folders are support/TempFolder.h.
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioService.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

namespace audiotest {

// A sine tone; its samples are `amplitude` (of full scale) times sin(2 pi hz t).
std::shared_ptr<AudioClip> Tone(const std::string& name, double seconds, int frequency = 48000,
                                double hz = 440.0, double amplitude = 0.5, int channels = 1);
std::vector<int16_t> ToneSamples(double seconds, int frequency, double hz, double amplitude, int channels);

// A headless engine on the virtual clock (1/60 s a frame) with the loopback output.
class LoopbackEngine {
public:
    LoopbackEngine();
    Engine engine;
    AudioService* audio;
    Scene& scene;
    // Runs `frames` frames.
    void Frames(int frames);
};

// Runs the (disabled) test `fullName` of this program in a child process with `env` entries
// ("NAME=value") added or replaced; answers its exit status and fills `output` with what it
// printed.
int RunTestInChild(const std::string& fullName, const std::vector<std::string>& env, std::string* output);

}  // namespace audiotest
