#pragma once
// The sound manager. Every sound of the game is played by name (or number) through the static
// operations, which act on the active manager:
//
//   SoundsScript::Play("RienNeVaPlus");
//   SoundsScript::Play("Background", false, true, 2.0f);  // looped, faded in over 2 s
//   SoundsScript::SetVolume("Background", 0.2f, 0.6f);    // cross-fade to a new level
//   SoundsScript::Stop("Background", 4.5f);               // fade out, then stop
//
// A manager is a component placed in a scene with its list of named sounds. Several may exist,
// one per language of the spoken announcements, registered by Name and by Language; exactly
// one is active. A manager makes one AudioSource per sound on its own node when the sound first
// plays (or uses a source of the scene bound to the sound), keeps a master volume and a volume
// per sound, and fades on engine tasks that step every 0.064 s of real time, so fades go on
// while game time stands still.
//
// Creation fails with "SoundsScriptName already exists!" or "SoundsScriptLanguage already
// exists!" for a second manager of a registered name or language (the failed one is neither
// registered nor active); with DestroyObjWithSameNameFlag a duplicate name removes itself
// quietly instead. Names not in the active manager's table and numbers out of range are
// ignored; without an active manager every operation does nothing.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "sound/SystemLanguage.h"

class AudioClip;
class AudioSource;
template <class T>
class FieldTable;

class SoundsScript : public Component {
public:
    // One sound of the list; its number is its index.
    struct SoundProperties {
        std::string SndName;
        std::shared_ptr<AudioClip> SndClip;
        Ref<AudioSource> ExtAudioSource;  // a source of the scene to play this sound on
        // Scene-editing data; no effect while the game runs.
        bool SyncSndFlag = false;
        bool NoSndClipSyncFlag = false;
        bool NoExtAudioSourceSyncFlag = false;

        static void Reflect(FieldTable<SoundProperties>& f);
    };

    // The audio source of one sound and the state of its fades.
    class AudioSrcClass {
    public:
        AudioSrcClass(AudioSource* audioSrc, float localVolume, bool userAudioSourceFlag, float masterVolume);

        Ref<AudioSource> mAudioSrc;
        float mVolume = 1.0f;               // effective: master volume x local volume
        float mLocalVolume = 1.0f;          // the sound's own volume
        bool mUserAudioSourceFlag = false;  // supplied from outside; never destroyed by the manager
        uint32_t mFadeCoRId = 0;            // each new fade counts it up; an older fade seeing it move ends
        bool mFadingFlag = false;
        bool mFadeOutFlag = false;
        bool mFadePauseFlag = false;  // the fade-out ends in a pause, not a stop
        float mFadeTime = 0.0f;       // seconds
        bool mCrossFadeFlag = false;  // moves the level only; neither starts nor stops the sound
    };

    // Scene settings.
    bool DefaultFlag = true;                            // becomes the active manager when created
    std::string Name;                                   // empty: not registered by name
    SystemLanguage Language = SystemLanguage::Unknown;  // Unknown: not registered by language
    bool DontDestroyOnLoadLevelFlag = false;
    bool DestroyObjWithSameNameFlag = false;  // a duplicate name removes itself instead of failing
    float DefaultMasterVolume = 1.0f;
    // Scene-editing data; no effect while the game runs.
    std::vector<Ref<SoundsScript>> EditorSyncFrom;
    int32_t EditorSndNrOffset = 0;
    int32_t EditorAddSndsStartIndex = 0;
    // The source whose settings every source made by the manager copies; none: plain 2D sound.
    Ref<AudioSource> DefaultAudioSrc;
    std::vector<SoundProperties> Sounds;

    ~SoundsScript() override;
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

    // ---- playing and stopping ----
    static void Play(std::string_view sndName);
    static void Play(std::string_view sndName, bool loopFlag);
    static void Play(int32_t sndNr);
    static void Play(int32_t sndNr, bool loopFlag);
    // multiSndsFlag plays the clip once more over whatever plays on the sound's source.
    static void Play(std::string_view sndName, bool multiSndsFlag, bool loopFlag, float fadeInTime);
    static void Play(int32_t sndNr, bool multiSndsFlag, bool loopFlag, float fadeInTime);
    static void Stop(std::string_view sndName);
    static void Stop(int32_t sndNr);
    static void Stop(std::string_view sndName, float fadeOutTime);
    static void Stop(int32_t sndNr, float fadeOutTime);
    static void StopAll();
    static void StopAll(float fadeOutTime);
    static void Pause(std::string_view sndName);
    static void Pause(int32_t sndNr);
    static void Pause(std::string_view sndName, float fadeOutTime);
    static void Pause(int32_t sndNr, float fadeOutTime);
    // Pauses every sound and remembers those that were playing (not those fading out) for
    // ResumeAll, which plays them again, faded in over fadeInTime.
    static void PauseAll();
    static void PauseAll(float fadeOutTime);
    static void ResumeAll();
    static void ResumeAll(float fadeInTime);

    // ---- queries ----
    static bool IsPlaying(std::string_view sndName);
    static bool IsPlaying(int32_t sndNr);
    static bool IsPlaying();
    static bool IsLoop(std::string_view sndName);
    static bool IsLoop(int32_t sndNr);
    static bool IsFading(std::string_view sndName);
    static bool IsFading(int32_t sndNr);
    static bool IsFading();
    // The numbers of the sounds that play, ascending; none without an active manager.
    static std::optional<std::vector<int32_t>> GetSndsPlaying();
    static int32_t GetSndNr(std::string_view sndName);
    static std::string GetNameBySndNr(int32_t sndNr);
    // Seconds; 0 for a sound that does not exist or has no clip.
    static float GetClipLength(std::string_view sndName);
    static float GetClipLength(int32_t sndNr);
    // The sound's own volume; 0 while it has no source yet.
    static float GetVolume(std::string_view sndName);
    static float GetVolume(int32_t sndNr);
    // The sound's source, made if missing; nullptr for a name not in the table. A number out of
    // range is the caller's mistake and throws std::out_of_range.
    static AudioSource* GetAudioSource(std::string_view sndName);
    static AudioSource* GetAudioSource(int32_t sndNr);

    // ---- volume, pitch and sources ----
    static float MasterVolume();
    static void MasterVolume(float volume);
    static void SetMasterVolume(float volume, float crossFadeTime);
    static void SetVolume(std::string_view sndName, float volume);
    static void SetVolume(int32_t sndNr, float volume);
    static void SetVolume(std::string_view sndName, float volume, float crossFadeTime);
    static void SetVolume(int32_t sndNr, float volume, float crossFadeTime);
    static void SetPitch(std::string_view sndName, float value);
    static void SetPitch(int32_t sndNr, float value);
    static void SetPitch(float value);
    // Plays the sound on a source of the caller's; the manager never destroys it.
    static void SetAudioSource(std::string_view sndName, AudioSource* audioSrc);
    static void SetAudioSource(int32_t sndNr, AudioSource* audioSrc);
    // Appends a sound to the active manager and answers its number (the name table is not
    // extended: the sound is reached by number); -1 without an active manager.
    static int32_t AddSndClip(std::string sndName, std::shared_ptr<AudioClip> sndClip);
    // Makes the manager of that name or language the active one; with deleteAllAudioSrcFlag the
    // previous one first stops its fades and destroys the sources it made. Answers whether such
    // a manager is registered.
    static bool SetActiveSoundsScript(std::string_view name, bool deleteAllAudioSrcFlag);
    static bool SetActiveSoundsScript(SystemLanguage language, bool deleteAllAudioSrcFlag);

private:
    friend struct SoundsScriptFields;

    // The record of a sound's source; with addNewFlag one is made when missing.
    std::shared_ptr<AudioSrcClass> GetAudioSrc(int32_t sndNr, bool addNewFlag);
    void BindAudioSrc(int32_t sndNr, AudioSource* audioSrc);
    void LengthenAudioSources(int32_t sndNr);
    void DeleteAllAudioSrc();
    void Unregister();
    static bool Activate(SoundsScript* found, bool deleteAllAudioSrcFlag);

    void StartFadeIn(const std::shared_ptr<AudioSrcClass>& r);
    void StartFadeOut(const std::shared_ptr<AudioSrcClass>& r);
    Routine FadeInCoR(std::shared_ptr<AudioSrcClass> r);
    Routine FadeOutCoR(std::shared_ptr<AudioSrcClass> r);

    std::vector<std::shared_ptr<AudioSrcClass>> mAudioSources;  // by sound number; empty entries
    std::map<std::string, int32_t, std::less<>> mSndClipNames;
    float mMasterVolume = 1.0f;

    static std::map<std::string, Ref<SoundsScript>, std::less<>> msSoundsScriptNameList;
    static std::map<SystemLanguage, Ref<SoundsScript>> msSoundsScriptLanguageList;
    static Ref<SoundsScript> msSingleton;
    static std::vector<int32_t> msPausedSndList;
};
