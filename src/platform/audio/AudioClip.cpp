/*
 * Turns sound files into 16-bit samples and shares live clips by name. Load asks the cache first,
 * then has FindFile pick a path and Decode read it, and enters the new clip; Create enters a clip
 * made from memory. The cache holds weak pointers and so keeps no clip alive; a dying clip removes
 * its own entry and its audio buffers. The field codec reads clips through Load and writes their
 * names.
 */
#include "platform/audio/AudioClip.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <unordered_map>

#include "platform/audio/AudioService.h"
#include "platform/core/Application.h"

namespace {

// Live clips by the name they were asked for; an expired entry is a clip that went.
std::unordered_map<std::string, std::weak_ptr<AudioClip>>& Cache() {
    // Never freed: a clip held by some static may go after everything else at exit.
    static auto* cache = new std::unordered_map<std::string, std::weak_ptr<AudioClip>>();
    return *cache;
}

// The clip's file under the asset root, then under the build's generated assets (the sounds the
// build makes). Names stay below their root: no absolute path, no "..".
std::filesystem::path FindFile(std::string_view name) {
    // The test for ".." covers the whole text, so a name like "a..b" is refused too.
    if (name.empty() || name.starts_with('/') || name.find("..") != std::string_view::npos) return {};
    std::error_code ec;
    // The asset root comes first: a file there hides a generated one of the same name.
    for (const std::string& root : {Application::AssetRoot(), Application::GeneratedAssetRoot()}) {
        if (root.empty()) continue;
        const std::filesystem::path base = std::filesystem::path(root) / std::string(name);
        if (std::filesystem::is_regular_file(base, ec)) return base;
        // A name with an extension is taken as it stands; only the other root is still tried.
        if (base.has_extension()) continue;
        for (const char* ext : {".wav", ".ogg", ".flac"}) {
            std::filesystem::path candidate = base;
            // += extends the file name itself, where /= would add a path component:
            // "sounds/ychip0" becomes "sounds/ychip0.wav".
            candidate += ext;
            if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
        }
    }
    return {};
}

bool Decode(const std::filesystem::path& file, int& frequency, int& channels, std::vector<int16_t>& out,
            std::string& error) {
    SF_INFO info{};
    SNDFILE* sf = sf_open(file.c_str(), SFM_READ, &info);
    if (!sf) {
        error = sf_strerror(nullptr);
        return false;
    }
    if (info.channels < 1 || info.channels > 2 || info.samplerate <= 0) {
        error = std::to_string(info.channels) + " channels at " + std::to_string(info.samplerate) +
                " Hz; only mono and stereo clips play";
        sf_close(sf);
        return false;
    }
    // Read as floats: libsndfile scales every format to [-1, 1] that way, float files included
    // (reading those as shorts would truncate them to silence).
    std::vector<float> samples(static_cast<size_t>(info.frames) * info.channels);
    const sf_count_t got = sf_readf_float(sf, samples.data(), info.frames);
    sf_close(sf);
    // Fewer frames may arrive than the header promised; the unread tail is cut off, and a negative
    // count is taken as none.
    samples.resize(static_cast<size_t>(std::max<sf_count_t>(got, 0)) * info.channels);
    out.resize(samples.size());
    // libsndfile divides 16-bit samples by 32768: multiplying back gives them exactly.
    std::transform(samples.begin(), samples.end(), out.begin(), [](float s) {
        // 0.5 becomes 16384, but 1.0 becomes 32768, one more than int16_t holds, so the clamp must
        // come before the cast.
        return static_cast<int16_t>(std::clamp<long>(std::lround(s * 32768.0f), -32768, 32767));
    });
    frequency = info.samplerate;
    channels = info.channels;
    return true;
}

}  // namespace

AudioClip::AudioClip(std::string name, int frequency, int channels, std::vector<int16_t> samples)
    : mName(std::move(name)), mFrequency(frequency), mChannels(channels), mData(std::move(samples)) {}

AudioClip::~AudioClip() {
    // The services key their buffers by the clip's address, so these must go before another clip
    // can get that address.
    AudioService::ForgetClip(*this);
    auto& cache = Cache();
    auto it = cache.find(mName);
    // This clip's own weak pointer has expired by now. A live entry belongs to a newer clip of the
    // same name and must stay.
    if (it != cache.end() && it->second.expired()) cache.erase(it);
}

std::shared_ptr<AudioClip> AudioClip::Load(std::string_view name, std::string* error) {
    auto& cache = Cache();
    if (auto it = cache.find(std::string(name)); it != cache.end())
        if (auto clip = it->second.lock()) return clip;
    const std::filesystem::path file = FindFile(name);
    if (file.empty()) {
        if (error) *error = "no sound clip '" + std::string(name) + "' under " + Application::AssetRoot();
        return nullptr;
    }
    int frequency = 0;
    int channels = 0;
    std::vector<int16_t> samples;
    std::string why;
    if (!Decode(file, frequency, channels, samples, why)) {
        if (error) *error = "sound clip '" + std::string(name) + "' (" + file.string() + "): " + why;
        return nullptr;
    }
    std::shared_ptr<AudioClip> clip(
        new AudioClip(std::string(name), frequency, channels, std::move(samples)));
    cache[clip->mName] = clip;
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int frequency, int channels,
                                             std::vector<int16_t> samples) {
    if (frequency <= 0 || channels < 1 || channels > 2) return nullptr;
    // Cuts off an incomplete last frame: 7 stereo samples become 6.
    samples.resize(samples.size() - samples.size() % channels);
    std::shared_ptr<AudioClip> clip(new AudioClip(std::move(name), frequency, channels, std::move(samples)));
    // Replaces an entry of the same name; holders of the older clip keep it, while Load now finds
    // this one.
    Cache()[clip->mName] = clip;
    return clip;
}

void FieldCodec<std::shared_ptr<AudioClip>>::Read(const Json& v, std::shared_ptr<AudioClip>& out,
                                                  LoadContext& ctx) {
    out.reset();
    if (v.is_null() || (v.is_string() && v.get<std::string>().empty())) return;
    if (!v.is_string()) ctx.Fail("expected the name of a sound clip");
    std::string error;
    out = AudioClip::Load(v.get<std::string>(), &error);
    if (!out) ctx.Fail(error);
}

Json FieldCodec<std::shared_ptr<AudioClip>>::Write(const std::shared_ptr<AudioClip>& v, SaveContext&) {
    // No clip is written as null, which Read turns back into no clip.
    return v ? Json(v->Name()) : Json();
}
