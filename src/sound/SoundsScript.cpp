/*
 * Plays sounds by number or name through one active manager, with fades, pausing and master
 * volume. Awake registers a manager and binds the sources it finds; the playback, query and volume
 * calls then work on the manager in msSingleton, whichever object that is. `Sounds` and
 * mAudioSources share one index, the sound number, and GetAudioSrc is the gate that checks it and
 * creates sources on demand. GetSndNr turns an unknown name into -1, which that gate refuses.
 * Fades are tasks that watch the flags and the fade id of their entry, so later calls steer them
 * through these fields.
 */
#include "sound/SoundsScript.h"

#include <stdexcept>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineWaits.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"

namespace {
// Fades step this often, in real seconds.
constexpr float kFadeStep = 0.064f;
// The names tie StartTask to StopTask: DeleteAllAudioSrc can end the fades only if both sides use
// the same string.
const std::string kFadeInTask = "FadeInCoR";
const std::string kFadeOutTask = "FadeOutCoR";
}  // namespace

// std::less<> allows a lookup by string_view without building a string. Awake adds the entries and
// Unregister takes them out.
std::map<std::string, Ref<SoundsScript>, std::less<>> SoundsScript::msSoundsScriptNameList;
std::map<SystemLanguage, Ref<SoundsScript>> SoundsScript::msSoundsScriptLanguageList;
Ref<SoundsScript> SoundsScript::msSingleton;
// Sound numbers noted by PauseAll for ResumeAll. They mean something only for the manager that was
// active then, so the list is cleared when another one takes over.
std::vector<int32_t> SoundsScript::msPausedSndList;

void SoundsScript::SoundProperties::Reflect(FieldTable<SoundProperties>& f) {
    f.Field("SndName", &SoundProperties::SndName);
    f.Field("SndClip", &SoundProperties::SndClip);
    f.Field("ExtAudioSource", &SoundProperties::ExtAudioSource);
    f.Field("SyncSndFlag", &SoundProperties::SyncSndFlag);
    f.Field("NoSndClipSyncFlag", &SoundProperties::NoSndClipSyncFlag);
    f.Field("NoExtAudioSourceSyncFlag", &SoundProperties::NoExtAudioSourceSyncFlag);
}

struct SoundsScriptFields {
    static void Describe(FieldTable<SoundsScript>& f) {
        f.Field("DefaultFlag", &SoundsScript::DefaultFlag);
        f.Field("Name", &SoundsScript::Name);
        f.Field("Language", &SoundsScript::Language);
        f.Field("DontDestroyOnLoadLevelFlag", &SoundsScript::DontDestroyOnLoadLevelFlag);
        f.Field("DestroyObjWithSameNameFlag", &SoundsScript::DestroyObjWithSameNameFlag);
        f.Field("DefaultMasterVolume", &SoundsScript::DefaultMasterVolume);
        f.Field("EditorSyncFrom", &SoundsScript::EditorSyncFrom);
        f.Field("EditorSndNrOffset", &SoundsScript::EditorSndNrOffset);
        f.Field("EditorAddSndsStartIndex", &SoundsScript::EditorAddSndsStartIndex);
        f.Field("DefaultAudioSrc", &SoundsScript::DefaultAudioSrc);
        f.Field("Sounds", &SoundsScript::Sounds);
    }
};

REGISTER_COMPONENT(SoundsScript, Component, &SoundsScriptFields::Describe);

// mVolume is the level the source should reach, the product of both factors: master 0.5 and local
// 0.8 give 0.4. mUserAudioSourceFlag marks a source that was handed in; such a source is never
// destroyed here.
SoundsScript::AudioSrcClass::AudioSrcClass(AudioSource* audioSrc, float localVolume, bool userAudioSourceFlag,
                                           float masterVolume)
    : mAudioSrc(audioSrc),
      mVolume(masterVolume * localVolume),
      mLocalVolume(localVolume),
      mUserAudioSourceFlag(userAudioSourceFlag) {}

// ---- creation and destruction ---------------------------------------------------------------

void SoundsScript::Awake() {
    if (!Name.empty() && msSoundsScriptNameList.contains(Name)) {
        if (!DestroyObjWithSameNameFlag) throw std::runtime_error("SoundsScriptName already exists!");
        // This object is about to go, so the manager already registered under the name becomes the
        // active one in its place.
        if (DefaultFlag) msSingleton = msSoundsScriptNameList.find(Name)->second;
        // Cleared so that this manager's removal unregisters nothing.
        Name.clear();
        Language = SystemLanguage::Unknown;
        ::Destroy(this);
        return;
    }
    // Unlike a repeated name, a repeated language has no flag that tolerates it. Both checks come
    // before the two maps are written, so a throw leaves no half-made registration behind.
    if (Language != SystemLanguage::Unknown && msSoundsScriptLanguageList.contains(Language))
        throw std::runtime_error("SoundsScriptLanguage already exists!");
    if (!Name.empty()) msSoundsScriptNameList[Name] = Ref<SoundsScript>(this);
    if (Language != SystemLanguage::Unknown) msSoundsScriptLanguageList[Language] = Ref<SoundsScript>(this);

    // The level and the active manager are set before any source is bound below, because
    // BindAudioSrc asks MasterVolume(), which reads the active manager.
    mMasterVolume = DefaultMasterVolume;
    if (DefaultFlag) msSingleton = Ref<SoundsScript>(this);
    // Drops entries from before and leaves one empty slot; LengthenAudioSources adds more when a
    // number needs them.
    mAudioSources.assign(1, nullptr);

    mSndClipNames.clear();
    for (size_t n = 0; n < Sounds.size(); ++n) {
        const std::string& name = Sounds[n].SndName;
        if (name.empty()) continue;
        // emplace keeps the first sound of a name. The later one, like a sound without a name, can
        // still be reached by its number.
        if (!mSndClipNames.emplace(name, static_cast<int32_t>(n)).second)
            Log::Warning("Key with name '" + name + "' already exists.");
    }

    // Sources already on the manager's node play the sounds of their clip.
    for (AudioSource* source : GetNode().GetComponents<AudioSource>()) {
        if (!source->Clip()) continue;
        // No break after a match: sounds that share a clip all get this source. If several sources
        // carry the same clip, the last one stays bound.
        for (size_t n = 0; n < Sounds.size(); ++n)
            if (Sounds[n].SndClip == source->Clip()) BindAudioSrc(static_cast<int32_t>(n), source);
    }
    // Runs after the search by clip, so a source set explicitly on a sound replaces one that was
    // found.
    for (size_t n = 0; n < Sounds.size(); ++n)
        if (AudioSource* source = Sounds[n].ExtAudioSource.Get())
            BindAudioSrc(static_cast<int32_t>(n), source);

    if (DontDestroyOnLoadLevelFlag) DontDestroyOnLoad(&GetNode());
}

void SoundsScript::OnDisable() {
    // A node that goes inactive takes its tasks with it: no fade runs any more. (A component
    // merely disabled keeps its tasks, and its fades go on.)
    if (GetNode().ActiveInHierarchy()) return;
    // With the flag left on, IsFading would keep answering true and SetVolume would hold back its
    // level for a fade that no longer runs.
    for (auto& entry : mAudioSources)
        if (entry) entry->mFadingFlag = false;
}

void SoundsScript::OnDestroy() {
    // The sources go first, while the manager is still registered; Unregister then also clears the
    // active manager if it is this one.
    DeleteAllAudioSrc();
    Unregister();
}

SoundsScript::~SoundsScript() {
    // Repeats the call of OnDestroy for an object that goes without it. A second run finds
    // nothing, as each removal first checks that the entry is this object.
    Unregister();
}

void SoundsScript::Unregister() {
    // The comparison with `this` protects another manager that is registered under the same name
    // or language.
    if (auto it = msSoundsScriptNameList.find(Name); it != msSoundsScriptNameList.end() && it->second == this)
        msSoundsScriptNameList.erase(it);
    if (auto it = msSoundsScriptLanguageList.find(Language);
        it != msSoundsScriptLanguageList.end() && it->second == this)
        msSoundsScriptLanguageList.erase(it);
    if (msSingleton == this) {
        msPausedSndList.clear();
        msSingleton.Reset();
    }
}

void SoundsScript::DeleteAllAudioSrc() {
    // Resetting the entries would not end the fades, since each task holds its own shared_ptr to
    // the entry it works on.
    StopTask(kFadeInTask);
    StopTask(kFadeOutTask);
    for (auto& entry : mAudioSources) {
        if (!entry) continue;
        // Its fade task is gone: nothing fades any more.
        entry->mFadingFlag = false;
        // A source handed in from outside keeps playing and stays bound. The manager's own sources
        // are destroyed and their slots emptied, so the next use creates new ones.
        if (entry->mUserAudioSourceFlag) continue;
        if (AudioSource* own = entry->mAudioSrc.Get()) {
            own->Stop();
            ::Destroy(own);
        }
        entry.reset();
    }
}

// ---- sources --------------------------------------------------------------------------------

void SoundsScript::LengthenAudioSources(int32_t sndNr) {
    // Grows with some room to spare: number 12 in a shorter table gives 22 slots. The table can
    // thus be longer than `Sounds`, and loops over it rely on GetAudioSrc to refuse the surplus
    // numbers.
    if (mAudioSources.size() < static_cast<size_t>(sndNr) + 1)
        mAudioSources.resize(static_cast<size_t>(sndNr) + 10);
}

// Answers null for a number outside `Sounds`, and without addNewFlag also for a sound that has no
// source yet. An entry that is returned has a source at that moment, which is why callers use
// mAudioSrc without testing it.
std::shared_ptr<SoundsScript::AudioSrcClass> SoundsScript::GetAudioSrc(int32_t sndNr, bool addNewFlag) {
    if (sndNr < 0 || static_cast<size_t>(sndNr) >= Sounds.size()) return nullptr;
    // Must come before the reference below is taken, because a resize would leave that reference
    // dangling.
    LengthenAudioSources(sndNr);
    auto& entry = mAudioSources[sndNr];
    // A source destroyed elsewhere (a scene source gone with its node) counts as none.
    if (entry && !entry->mAudioSrc) entry.reset();
    if (entry || !addNewFlag) return entry;

    AudioSource* source = GetNode().AddComponent<AudioSource>();
    if (const AudioSource* model = DefaultAudioSrc.Get()) {
        source->DopplerLevel(model->DopplerLevel());
        source->MaxDistance(model->MaxDistance());
        source->MinDistance(model->MinDistance());
        source->PanStereo(model->PanStereo());
        source->Pitch(model->Pitch());
        source->ReverbZoneMix(model->ReverbZoneMix());
        source->RolloffMode(model->RolloffMode());
        source->SpatialBlend(model->SpatialBlend());
        source->Spatialize(model->Spatialize());
        source->SpatializePostEffects(model->SpatializePostEffects());
        source->Spread(model->Spread());
        // The model's level goes to the source only; the entry made below starts at local volume
        // 1. Play later writes the entry's mVolume over it or fades toward that.
        source->Volume(model->Volume());
        for (auto type : {AudioSource::CurveType::CUSTOM_ROLLOFF, AudioSource::CurveType::REVERB_ZONE_MIX,
                          AudioSource::CurveType::SPATIAL_BLEND, AudioSource::CurveType::SPREAD})
            source->SetCustomCurve(type, model->GetCustomCurve(type));
    } else {
        source->SpatialBlend(0.0f);
        source->MinDistance(10000.0f);
        source->MaxDistance(0.0f);
    }
    entry = std::make_shared<AudioSrcClass>(source, 1.0f, false, MasterVolume());
    source->Clip(Sounds[sndNr].SndClip);
    source->PlayOnAwake(false);
    return entry;
}

void SoundsScript::BindAudioSrc(int32_t sndNr, AudioSource* audioSrc) {
    if (sndNr < 0 || static_cast<size_t>(sndNr) >= Sounds.size() || !audioSrc) return;
    LengthenAudioSources(sndNr);
    auto& entry = mAudioSources[sndNr];
    // Only a source the manager made itself is stopped and destroyed; a user's source is merely
    // let go. Binding the very source already in use must not destroy it, hence the comparison.
    if (entry && !entry->mUserAudioSourceFlag)
        if (AudioSource* own = entry->mAudioSrc.Get(); own && own != audioSrc) {
            own->Stop();
            ::Destroy(own);
        }
    entry = std::make_shared<AudioSrcClass>(audioSrc, audioSrc->Volume(), true, MasterVolume());
    // The sound's clip replaces whatever clip the source carried.
    audioSrc->Clip(Sounds[sndNr].SndClip);
}

// ---- fades ----------------------------------------------------------------------------------

void SoundsScript::StartFadeIn(const std::shared_ptr<AudioSrcClass>& r) {
    StartTask(kFadeInTask, FadeInCoR(r));
}

void SoundsScript::StartFadeOut(const std::shared_ptr<AudioSrcClass>& r) {
    StartTask(kFadeOutTask, FadeOutCoR(r));
}

Routine SoundsScript::FadeInCoR(std::shared_ptr<AudioSrcClass> r) {
    // Taking a new id retires an earlier fade of the same entry: it compares its own id after the
    // next wait and leaves.
    const uint32_t id = ++r->mFadeCoRId;
    AudioSource* source = r->mAudioSrc.Get();
    if (!source) co_return;
    if (!r->mFadingFlag) {
        // Only a fresh fade-in starts from silence. A cross-fade, or a fade that takes over from a
        // running one, goes on from the level now heard, without a jump.
        if (!r->mCrossFadeFlag) source->Volume(0.0f);
        r->mFadingFlag = true;
    }
    r->mFadeOutFlag = false;
    // The distance is shared out over the steps that fit into the time: from 0 to 0.8 in 1.6
    // seconds is 0.8 * 0.064 / 1.6 = 0.032 a step, so 25 steps. The callers start a fade only with
    // a time above 0, which keeps the division sound.
    const float step = (r->mVolume - source->Volume()) * kFadeStep / r->mFadeTime;
    auto wait = std::make_shared<WaitForSecondsRealtime>(kFadeStep);
    for (;;) {
        // Fetched again in each round, since the source may have been destroyed during the wait.
        source = r->mAudioSrc.Get();
        if (!source || !source->IsPlaying()) {
            r->mFadingFlag = false;
            co_return;
        }
        source->Volume(source->Volume() + step);
        // The target is read anew in each round, so a SetVolume without a fade moves the goal of a
        // running fade-in. The step keeps its size, and an overshoot is set back to the exact
        // level.
        if (source->Volume() >= r->mVolume) {
            source->Volume(r->mVolume);
            r->mFadingFlag = false;
            co_return;
        }
        co_yield wait;
        // A newer fade took over, or the sound was played, stopped or set without a fade.
        if (r->mFadeCoRId != id || !r->mFadingFlag) co_return;
    }
}

Routine SoundsScript::FadeOutCoR(std::shared_ptr<AudioSrcClass> r) {
    const uint32_t id = ++r->mFadeCoRId;
    r->mFadingFlag = true;
    r->mFadeOutFlag = true;
    AudioSource* source = r->mAudioSrc.Get();
    if (!source) {
        r->mFadingFlag = false;
        co_return;
    }
    // Read once at the start, together with the target. A cross-fade goes down to mVolume and
    // leaves the sound playing; other fade-outs go to 0 and then stop or pause it.
    const bool crossFade = r->mCrossFadeFlag;
    const float target = crossFade ? r->mVolume : 0.0f;
    // From 0.9 down to 0.3 in 1.28 seconds this is 0.6 * 0.064 / 1.28 = 0.03 a step, so 20 steps.
    const float step = (source->Volume() - target) * kFadeStep / r->mFadeTime;
    auto wait = std::make_shared<WaitForSecondsRealtime>(kFadeStep);
    // The assignment inside the condition matters after the loop: a null `source` there means it
    // was destroyed, and nothing is left to stop.
    while ((source = r->mAudioSrc.Get()) && source->Volume() > 0.0f && source->IsPlaying()) {
        source->Volume(source->Volume() - step);
        if (crossFade && source->Volume() <= target) {
            source->Volume(target);
            break;
        }
        co_yield wait;
        // Leaves without touching the flags, which by now belong to the newer fade or the call
        // that took over.
        if (r->mFadeCoRId != id || !r->mFadingFlag) co_return;
    }
    if (source && !crossFade) {
        // Pause and Stop share this task; the flag each of them set before starting it decides
        // here how the sound ends.
        if (r->mFadePauseFlag)
            source->Pause();
        else
            source->Stop();
        // The next play is heard at the sound's full level.
        source->Volume(r->mVolume);
    }
    r->mFadingFlag = false;
}

// ---- playing and stopping -------------------------------------------------------------------

void SoundsScript::Play(std::string_view sndName) {
    Play(sndName, false, false, 0.0f);
}
void SoundsScript::Play(std::string_view sndName, bool loopFlag) {
    Play(sndName, false, loopFlag, 0.0f);
}
void SoundsScript::Play(int32_t sndNr) {
    Play(sndNr, false, false, 0.0f);
}
void SoundsScript::Play(int32_t sndNr, bool loopFlag) {
    Play(sndNr, false, loopFlag, 0.0f);
}

void SoundsScript::Play(std::string_view sndName, bool multiSndsFlag, bool loopFlag, float fadeInTime) {
    // The name is looked up in the active manager. An unknown one becomes -1, for which the call
    // below does nothing.
    if (msSingleton) Play(GetSndNr(sndName), multiSndsFlag, loopFlag, fadeInTime);
}

// Creates the source if the sound has none yet. The loop flag is overwritten on each call, so a
// caller that wants to keep looping has to pass it again, as ResumeAll does.
void SoundsScript::Play(int32_t sndNr, bool multiSndsFlag, bool loopFlag, float fadeInTime) {
    SoundsScript* s = msSingleton.Get();
    if (!s) return;
    auto r = s->GetAudioSrc(sndNr, true);
    if (!r) return;
    AudioSource* source = r->mAudioSrc.Get();
    source->Loop(loopFlag);
    if (multiSndsFlag) {
        // Leaves the source's own position alone, so repeated calls can sound over each other.
        source->PlayOneShot(source->Clip());
    } else {
        // A paused sound continues where it stopped.
        const int64_t position = source->TimeSamples();
        // The position is read before Stop and written back after it. One outside the clip is not
        // restored.
        if (!source->IsPlaying() && source->Clip() && position >= 0 && position < source->Clip()->Samples()) {
            source->Stop();
            source->TimeSamples(position);
        }
        source->Play();
    }
    if (fadeInTime > 0.0f) {
        // The three fields are set before the task starts, because the fade reads them at its
        // beginning.
        r->mFadeTime = fadeInTime;
        r->mFadePauseFlag = false;
        r->mCrossFadeFlag = false;
        s->StartFadeIn(r);
    } else {
        // Clearing the flag makes a fade still waiting from an earlier call end at its next step,
        // so it cannot pull the level away from mVolume again.
        r->mFadingFlag = false;
        source->Volume(r->mVolume);
    }
}

void SoundsScript::Stop(std::string_view sndName) {
    Stop(sndName, 0.0f);
}
void SoundsScript::Stop(int32_t sndNr) {
    Stop(sndNr, 0.0f);
}

void SoundsScript::Stop(std::string_view sndName, float fadeOutTime) {
    if (msSingleton) Stop(GetSndNr(sndName), fadeOutTime);
}

void SoundsScript::Stop(int32_t sndNr, float fadeOutTime) {
    SoundsScript* s = msSingleton.Get();
    if (!s) return;
    // Does not create a source: a sound that has none cannot be playing.
    auto r = s->GetAudioSrc(sndNr, false);
    if (!r) return;
    if (fadeOutTime > 0.0f) {
        r->mFadeTime = fadeOutTime;
        r->mFadePauseFlag = false;
        r->mCrossFadeFlag = false;
        // The fade stops the source itself when it reaches silence, so the direct stop below must
        // not run.
        s->StartFadeOut(r);
        return;
    }
    AudioSource* source = r->mAudioSrc.Get();
    // Has to be read before Stop. A sound that was paused is set back to its start, since Play
    // would otherwise continue from the position it kept.
    const bool wasPlaying = source->IsPlaying();
    source->Stop();
    if (!wasPlaying) source->TimeSamples(0);
    r->mFadingFlag = false;
}

void SoundsScript::StopAll() {
    StopAll(0.0f);
}

void SoundsScript::StopAll(float fadeOutTime) {
    SoundsScript* s = msSingleton.Get();
    if (!s) return;
    for (size_t n = 0; n < s->mAudioSources.size(); ++n)
        Stop(static_cast<int32_t>(n), fadeOutTime);
}

void SoundsScript::Pause(std::string_view sndName) {
    Pause(sndName, 0.0f);
}
void SoundsScript::Pause(int32_t sndNr) {
    Pause(sndNr, 0.0f);
}

void SoundsScript::Pause(std::string_view sndName, float fadeOutTime) {
    if (msSingleton) Pause(GetSndNr(sndName), fadeOutTime);
}

void SoundsScript::Pause(int32_t sndNr, float fadeOutTime) {
    SoundsScript* s = msSingleton.Get();
    if (!s) return;
    auto r = s->GetAudioSrc(sndNr, false);
    if (!r) return;
    if (fadeOutTime > 0.0f) {
        r->mFadeTime = fadeOutTime;
        // The only difference from a fading Stop: FadeOutCoR pauses at the end, so the position is
        // kept for the next Play.
        r->mFadePauseFlag = true;
        r->mCrossFadeFlag = false;
        s->StartFadeOut(r);
        return;
    }
    r->mAudioSrc->Pause();
}

void SoundsScript::PauseAll() {
    PauseAll(0.0f);
}

void SoundsScript::PauseAll(float fadeOutTime) {
    SoundsScript* s = msSingleton.Get();
    if (!s || s->mAudioSources.empty()) return;
    // The list is rebuilt from what plays now; a sound paused on its own earlier is not in it and
    // ResumeAll leaves it paused.
    msPausedSndList.clear();
    for (size_t i = 0; i < s->mAudioSources.size(); ++i) {
        const auto n = static_cast<int32_t>(i);
        // Has to be asked before the Pause below. A true answer also means that slot i holds an
        // entry, so it can be dereferenced.
        if (IsPlaying(n)) {
            const AudioSrcClass& r = *s->mAudioSources[i];
            // Sounds already fading out toward a stop or a pause stay down.
            if (!r.mFadingFlag || r.mCrossFadeFlag || !r.mFadeOutFlag) msPausedSndList.push_back(n);
        }
        Pause(n, fadeOutTime);
    }
}

void SoundsScript::ResumeAll() {
    ResumeAll(0.0f);
}

void SoundsScript::ResumeAll(float fadeInTime) {
    SoundsScript* s = msSingleton.Get();
    if (!s || s->mAudioSources.empty()) return;
    // Hands the source's present loop setting back to Play, which would otherwise switch it off.
    // Play does not touch the list, so walking it here is sound.
    for (int32_t n : msPausedSndList)
        Play(n, false, IsLoop(n), fadeInTime);
    msPausedSndList.clear();
}

// ---- queries --------------------------------------------------------------------------------

bool SoundsScript::IsPlaying(std::string_view sndName) {
    return msSingleton && IsPlaying(GetSndNr(sndName));
}

bool SoundsScript::IsPlaying(int32_t sndNr) {
    SoundsScript* s = msSingleton.Get();
    if (!s) return false;
    auto r = s->GetAudioSrc(sndNr, false);
    // Reads the source without a null test, because GetAudioSrc has already dropped an entry whose
    // source is gone.
    return r && r->mAudioSrc->IsPlaying();
}

bool SoundsScript::IsPlaying() {
    SoundsScript* s = msSingleton.Get();
    if (!s) return false;
    for (size_t n = 0; n < s->mAudioSources.size(); ++n)
        if (IsPlaying(static_cast<int32_t>(n))) return true;
    return false;
}

bool SoundsScript::IsLoop(std::string_view sndName) {
    return msSingleton && IsLoop(GetSndNr(sndName));
}

bool SoundsScript::IsLoop(int32_t sndNr) {
    SoundsScript* s = msSingleton.Get();
    if (!s) return false;
    auto r = s->GetAudioSrc(sndNr, false);
    return r && r->mAudioSrc->Loop();
}

bool SoundsScript::IsFading(std::string_view sndName) {
    return msSingleton && IsFading(GetSndNr(sndName));
}

bool SoundsScript::IsFading(int32_t sndNr) {
    SoundsScript* s = msSingleton.Get();
    if (!s) return false;
    auto r = s->GetAudioSrc(sndNr, false);
    return r && r->mFadingFlag;
}

bool SoundsScript::IsFading() {
    SoundsScript* s = msSingleton.Get();
    if (!s) return false;
    for (size_t n = 0; n < s->mAudioSources.size(); ++n)
        if (IsFading(static_cast<int32_t>(n))) return true;
    return false;
}

std::optional<std::vector<int32_t>> SoundsScript::GetSndsPlaying() {
    SoundsScript* s = msSingleton.Get();
    // No active manager gives nullopt, while a manager with nothing playing gives an empty list.
    if (!s) return std::nullopt;
    std::vector<int32_t> playing;
    for (size_t n = 0; n < s->mAudioSources.size(); ++n)
        if (IsPlaying(static_cast<int32_t>(n))) playing.push_back(static_cast<int32_t>(n));
    return playing;
}

int32_t SoundsScript::GetSndNr(std::string_view sndName) {
    SoundsScript* s = msSingleton.Get();
    if (!s) return -1;
    // Looks in the table that Awake built from the sounds present at that time.
    auto it = s->mSndClipNames.find(sndName);
    return it == s->mSndClipNames.end() ? -1 : it->second;
}

std::string SoundsScript::GetNameBySndNr(int32_t sndNr) {
    SoundsScript* s = msSingleton.Get();
    if (!s || sndNr < 0 || static_cast<size_t>(sndNr) >= s->Sounds.size()) return "";
    return s->Sounds[sndNr].SndName;
}

float SoundsScript::GetClipLength(std::string_view sndName) {
    return msSingleton ? GetClipLength(GetSndNr(sndName)) : 0.0f;
}

float SoundsScript::GetClipLength(int32_t sndNr) {
    SoundsScript* s = msSingleton.Get();
    // Checks the number itself instead of asking GetAudioSrc, as the length comes from the clip
    // and needs no source.
    if (!s || sndNr < 0 || static_cast<size_t>(sndNr) >= s->Sounds.size()) return 0.0f;
    const auto& clip = s->Sounds[sndNr].SndClip;
    return clip ? clip->Length() : 0.0f;
}

float SoundsScript::GetVolume(std::string_view sndName) {
    return msSingleton ? GetVolume(GetSndNr(sndName)) : 1.0f;
}

float SoundsScript::GetVolume(int32_t sndNr) {
    SoundsScript* s = msSingleton.Get();
    if (!s) return 1.0f;
    auto r = s->GetAudioSrc(sndNr, false);
    // The local volume, without the master factor. A sound that has no source yet answers 0, and
    // only a missing manager answers 1.
    return r ? r->mLocalVolume : 0.0f;
}

AudioSource* SoundsScript::GetAudioSource(std::string_view sndName) {
    const int32_t sndNr = GetSndNr(sndName);
    // An unknown name gives null, whereas the overload by number throws for one out of range.
    return sndNr < 0 ? nullptr : GetAudioSource(sndNr);
}

AudioSource* SoundsScript::GetAudioSource(int32_t sndNr) {
    SoundsScript* s = msSingleton.Get();
    if (!s) return nullptr;
    auto r = s->GetAudioSrc(sndNr, true);
    if (!r)
        throw std::out_of_range("SoundsScript::GetAudioSource: sound number " + std::to_string(sndNr) +
                                " is out of range (the active manager has " +
                                std::to_string(s->Sounds.size()) + " sounds)");
    return r->mAudioSrc.Get();
}

// ---- volume, pitch and sources --------------------------------------------------------------

float SoundsScript::MasterVolume() {
    const SoundsScript* s = msSingleton.Get();
    // Without an active manager the factor is 1, which leaves local volumes as they are.
    return s ? s->mMasterVolume : 1.0f;
}

void SoundsScript::MasterVolume(float volume) {
    SetMasterVolume(volume, 0.0f);
}

void SoundsScript::SetMasterVolume(float volume, float crossFadeTime) {
    SoundsScript* s = msSingleton.Get();
    if (!s) return;
    // Stored before the loop, because SetVolume multiplies by it: a local 0.5 under a new master
    // of 0.4 goes to 0.2. Sounds without a source pick the factor up when theirs is created.
    s->mMasterVolume = volume;
    for (size_t n = 0; n < s->mAudioSources.size(); ++n)
        if (const auto& r = s->mAudioSources[n])
            SetVolume(static_cast<int32_t>(n), r->mLocalVolume, crossFadeTime);
}

void SoundsScript::SetVolume(std::string_view sndName, float volume) {
    SetVolume(sndName, volume, 0.0f);
}
void SoundsScript::SetVolume(int32_t sndNr, float volume) {
    SetVolume(sndNr, volume, 0.0f);
}

void SoundsScript::SetVolume(std::string_view sndName, float volume, float crossFadeTime) {
    if (msSingleton) SetVolume(GetSndNr(sndName), volume, crossFadeTime);
}

void SoundsScript::SetVolume(int32_t sndNr, float volume, float crossFadeTime) {
    SoundsScript* s = msSingleton.Get();
    if (!s) return;
    auto r = s->GetAudioSrc(sndNr, false);
    if (!r) return;
    // The wanted level is stored before a fade is chosen, as both the comparison below and the
    // fade itself read it. For a sound without a source the call has returned already and keeps
    // nothing.
    r->mVolume = s->mMasterVolume * volume;
    r->mLocalVolume = volume;
    if (crossFadeTime > 0.0f) {
        r->mFadeTime = crossFadeTime;
        r->mFadePauseFlag = false;
        // Makes a fade-in start from the present level and a fade-out end at mVolume with the
        // sound still playing.
        r->mCrossFadeFlag = true;
        if (r->mAudioSrc->Volume() < r->mVolume)
            s->StartFadeIn(r);
        else
            s->StartFadeOut(r);
    }
    // Writes the level directly when no fade is running, including one that ended because the
    // sound was not playing. While a fade runs, the level is left to it.
    if (!r->mFadingFlag)
        if (AudioSource* source = r->mAudioSrc.Get()) source->Volume(r->mVolume);
}

void SoundsScript::SetPitch(std::string_view sndName, float value) {
    if (msSingleton) SetPitch(GetSndNr(sndName), value);
}

void SoundsScript::SetPitch(int32_t sndNr, float value) {
    SoundsScript* s = msSingleton.Get();
    if (!s) return;
    // Creates the source if needed, so a pitch set before the first Play is there when the sound
    // starts.
    if (auto r = s->GetAudioSrc(sndNr, true)) r->mAudioSrc->Pitch(value);
}

void SoundsScript::SetPitch(float value) {
    SoundsScript* s = msSingleton.Get();
    if (!s) return;
    // Goes over `Sounds` rather than the source table, and so creates a source for each sound that
    // has none.
    for (size_t n = 0; n < s->Sounds.size(); ++n)
        SetPitch(static_cast<int32_t>(n), value);
}

void SoundsScript::SetAudioSource(std::string_view sndName, AudioSource* audioSrc) {
    if (msSingleton) SetAudioSource(GetSndNr(sndName), audioSrc);
}

void SoundsScript::SetAudioSource(int32_t sndNr, AudioSource* audioSrc) {
    if (SoundsScript* s = msSingleton.Get()) s->BindAudioSrc(sndNr, audioSrc);
}

int32_t SoundsScript::AddSndClip(std::string sndName, std::shared_ptr<AudioClip> sndClip) {
    SoundsScript* s = msSingleton.Get();
    if (!s) return -1;
    SoundProperties sound;
    sound.SndName = std::move(sndName);
    sound.SndClip = std::move(sndClip);
    s->Sounds.push_back(std::move(sound));
    // The sound goes to the end, so the numbers already given out stay valid. Its source is
    // created on first use.
    return static_cast<int32_t>(s->Sounds.size()) - 1;
}

// A null manager changes nothing and answers false. One that is already active answers true at
// once, with its sources and its list of paused sounds untouched.
bool SoundsScript::Activate(SoundsScript* found, bool deleteAllAudioSrcFlag) {
    if (!found) return false;
    if (msSingleton == found) return true;
    // Without the flag the old manager's sounds play on, although the calls here no longer reach
    // them. It has to happen before the switch, while msSingleton still names the old manager.
    if (deleteAllAudioSrcFlag)
        if (SoundsScript* active = msSingleton.Get()) active->DeleteAllAudioSrc();
    msPausedSndList.clear();
    msSingleton = Ref<SoundsScript>(found);
    return true;
}

bool SoundsScript::SetActiveSoundsScript(std::string_view name, bool deleteAllAudioSrcFlag) {
    auto it = msSoundsScriptNameList.find(name);
    return Activate(it == msSoundsScriptNameList.end() ? nullptr : it->second.Get(), deleteAllAudioSrcFlag);
}

bool SoundsScript::SetActiveSoundsScript(SystemLanguage language, bool deleteAllAudioSrcFlag) {
    auto it = msSoundsScriptLanguageList.find(language);
    return Activate(it == msSoundsScriptLanguageList.end() ? nullptr : it->second.Get(),
                    deleteAllAudioSrcFlag);
}
