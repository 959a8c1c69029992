#pragma once
// A decoded sound: 16-bit samples, mono or stereo, at the rate of its file.
//
// Clips are shared: whoever plays or lists a clip holds a std::shared_ptr, and the clip (with
// the copies the audio devices made of it) goes when the last holder lets go. While a clip is
// alive, loading its name again answers the same clip, so a sound named by forty scene entries
// is decoded once. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ComponentRegistry.h"

class AudioClip {
public:
    // The clip `name` under the asset root ("sounds/ychip0.wav"), a WAV, OGG Vorbis or FLAC file.
    // A name without its extension finds NAME.wav, NAME.ogg or NAME.flac. A missing or
    // undecodable file, or one of more than two channels, answers nullptr and one line in `error`.
    static std::shared_ptr<AudioClip> Load(std::string_view name, std::string* error = nullptr);
    // A clip of interleaved samples made in memory (generated sounds, tests). While it lives,
    // Load finds it by its name, so scene copies that name it reach it too.
    static std::shared_ptr<AudioClip> Create(std::string name, int frequency, int channels,
                                             std::vector<int16_t> samples);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& Name() const { return mName; }
    // Sample frames: one sample of every channel.
    int64_t Samples() const { return static_cast<int64_t>(mData.size()) / mChannels; }
    int Channels() const { return mChannels; }
    int Frequency() const { return mFrequency; }
    // Seconds.
    float Length() const { return static_cast<float>(static_cast<double>(Samples()) / mFrequency); }
    // Interleaved samples.
    const std::vector<int16_t>& Data() const { return mData; }

private:
    AudioClip(std::string name, int frequency, int channels, std::vector<int16_t> samples);

    std::string mName;
    int mFrequency;
    int mChannels;
    std::vector<int16_t> mData;
};

// Scenes name a clip by its asset name; a name that loads nothing is a load error of the scene.
template <>
struct FieldCodec<std::shared_ptr<AudioClip>> {
    static void Read(const Json& v, std::shared_ptr<AudioClip>& out, LoadContext& ctx);
    static Json Write(const std::shared_ptr<AudioClip>& v, SaveContext& ctx);
};
