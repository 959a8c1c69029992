/*
 * Gives sound tests clips, an engine and configured managers, with nothing loaded from disk. The
 * constructor opens the loopback service, keeps a raw pointer in audio, then moves ownership to
 * the engine, so that pointer must not outlive the engine. Tests then add managers and step time
 * with Frames.
 */
#include "sound/SoundsTestSupport.h"

#include <cmath>
#include <numbers>

#include "platform/core/Node.h"

namespace soundtest {

std::shared_ptr<AudioClip> Tone(const std::string& name, double seconds) {
    // Rounding gives a whole frame count: 0.1 s is 4800 samples, although 0.1 has no exact binary
    // form.
    const auto frames = static_cast<size_t>(std::llround(seconds * 48000));
    std::vector<int16_t> samples(frames);
    for (size_t i = 0; i < frames; ++i)
        samples[i] =
            static_cast<int16_t>(std::lround(16000.0 * std::sin(2.0 * std::numbers::pi * 440.0 * i / 48000)));
    return AudioClip::Create(name, 48000, 1, std::move(samples));
}

SoundsTest::SoundsTest() : audio(nullptr), scene(engine.NewScene("sounds")) {
    auto service = AudioService::OpenLoopback();
    audio = service.get();
    engine.AddService(std::move(service));
}

SoundsScript* SoundsTest::AddManager(const std::string& nodeName,
                                     const std::function<void(SoundsScript&)>& configure) {
    Node* node = scene.CreateNode(nodeName);
    node->SetActive(false);
    auto* manager = node->AddComponent<SoundsScript>();
    configure(*manager);
    node->SetActive(true);
    return manager;
}

SoundsScript::SoundProperties SoundsTest::Sound(const std::string& name, std::shared_ptr<AudioClip> clip) {
    SoundsScript::SoundProperties sound;
    sound.SndName = name;
    sound.SndClip = std::move(clip);
    return sound;
}

void SoundsTest::Frames(int frames) {
    for (int i = 0; i < frames; ++i)
        engine.RunFrame();
}

}  // namespace soundtest
