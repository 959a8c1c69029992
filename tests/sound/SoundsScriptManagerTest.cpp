// Managers by name and language, the active manager, creation failures, the sources a
// manager is given, and what every operation does without an active manager.
#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/SceneError.h"
#include "sound/SoundsTestSupport.h"

namespace {

// Exercises the static SoundsScript calls while managers are registered, switched, refused and
// destroyed, and checks that the calls land on the one active manager. The fixture puts two
// managers into the scene ahead of the test body: the first becomes active, the second is
// registered but waits. Tests then switch by name or by language, or destroy the active manager to
// see what is left. Stopping a source shows at once while its removal shows after the next frame,
// so several tests run a frame before they look for what is gone.
class SoundsScriptManagerTest : public ::testing::Test, public soundtest::SoundsTest {
protected:
    // The German announcements, active; the English ones, registered and waiting.
    SoundsScript* german = AddManager("German", [this](SoundsScript& s) {
        s.Name = "German";
        s.Language = SystemLanguage::German;
        s.Sounds = {Sound("Background", background), Sound("Rot", soundtest::Tone("test/de/Rot", 1.0))};
    });
    SoundsScript* english = AddManager("English", [this](SoundsScript& s) {
        s.Name = "English";
        s.Language = SystemLanguage::English;
        // Keeps this manager from becoming active when it is created; with the flag on it would
        // replace the German one, and lookups of "Rot" would fail.
        s.DefaultFlag = false;
        s.Sounds = {Sound("Background", background), Sound("Red", soundtest::Tone("test/en/Red", 1.0))};
    });
};

// Both tables use number 1 for their second sound, so the name behind number 1 tells which manager
// is active.
TEST_F(SoundsScriptManagerTest, StaticOperationsActOnTheActiveManager) {
    EXPECT_EQ(SoundsScript::GetSndNr("Rot"), 1);
    EXPECT_EQ(SoundsScript::GetSndNr("Red"), -1);
    EXPECT_TRUE(SoundsScript::SetActiveSoundsScript("English", false));
    EXPECT_EQ(SoundsScript::GetSndNr("Red"), 1);
    EXPECT_TRUE(SoundsScript::SetActiveSoundsScript(SystemLanguage::German, false));
    EXPECT_EQ(SoundsScript::GetNameBySndNr(1), "Rot");
    // A switch to an unknown name or language returns false and leaves the active manager in
    // place, even with the flag that asks for the old sources to go.
    EXPECT_FALSE(SoundsScript::SetActiveSoundsScript("French", true));
    EXPECT_FALSE(SoundsScript::SetActiveSoundsScript(SystemLanguage::French, true));
    EXPECT_EQ(SoundsScript::GetNameBySndNr(1), "Rot");
}

TEST_F(SoundsScriptManagerTest, SwitchingLanguageStopsTheOldManagersSourcesWhenAsked) {
    SoundsScript::Play("Rot");
    SoundsScript::Play("Background", true);
    // The Ref turns false once the source is destroyed; a plain pointer would dangle after the
    // frame below.
    Ref<AudioSource> rot(SoundsScript::GetAudioSource("Rot"));

    // The switch stops the old sources within the call, but the Ref empties only when the frame
    // has run, hence the check on either side of it.
    EXPECT_TRUE(SoundsScript::SetActiveSoundsScript(SystemLanguage::English, true));
    EXPECT_FALSE(rot->IsPlaying());
    Frames(1);
    EXPECT_FALSE(rot);  // destroyed with the frame
    EXPECT_TRUE(german->GetNode().GetComponents<AudioSource>().empty());
    EXPECT_EQ(audio->LastFrameRms(), 0.0f);

    // Without the flag, the old manager's sounds play on.
    SoundsScript::Play("Red");
    EXPECT_TRUE(SoundsScript::SetActiveSoundsScript(SystemLanguage::German, false));
    // The query without a name asks the active manager alone, so it says false while "Red" is
    // still sounding from the English node. The level of the next frame and the English source
    // itself show that the sound goes on.
    EXPECT_FALSE(SoundsScript::IsPlaying());
    Frames(1);
    EXPECT_GT(audio->LastFrameRms(), 0.0f);
    EXPECT_TRUE(english->GetNode().GetComponent<AudioSource>()->IsPlaying());
    // The switched-to manager makes its sources anew.
    SoundsScript::Play("Rot");
    EXPECT_TRUE(SoundsScript::IsPlaying("Rot"));
}

// PauseAll notes "Background" for a later ResumeAll. Switching away and back drops that note, so
// ResumeAll finds nothing to bring back although the same manager is active again.
TEST_F(SoundsScriptManagerTest, SwitchingForgetsWhatPauseAllRemembered) {
    SoundsScript::Play("Background", true);
    SoundsScript::PauseAll();
    SoundsScript::SetActiveSoundsScript("English", false);
    SoundsScript::SetActiveSoundsScript("German", false);
    SoundsScript::ResumeAll();
    EXPECT_FALSE(SoundsScript::IsPlaying());
}

// Each case clashes in one key and is free in the other: "German" with the unused Dutch, then the
// unused "Deutsch" with German. This shows that either clash is enough to refuse the manager.
TEST_F(SoundsScriptManagerTest, SecondManagerOfARegisteredNameOrLanguageFails) {
    struct Case {
        const char* name;
        SystemLanguage language;
        const char* error;
    };
    for (const Case c : {Case{"German", SystemLanguage::Dutch, "SoundsScriptName already exists!"},
                         Case{"Deutsch", SystemLanguage::German, "SoundsScriptLanguage already exists!"}}) {
        SCOPED_TRACE(c.error);
        // A new capture for each case, so a message logged in the first cannot satisfy the check
        // in the second.
        LogCapture log;
        AddManager("Second", [&](SoundsScript& s) {
            s.Name = c.name;
            s.Language = c.language;
            s.Sounds = {Sound("Zweiter", rien)};
        });
        EXPECT_TRUE(log.Contains(std::string("SoundsScript.Awake on /Second: ") + c.error, LogLevel::ERROR));
        // Neither registered nor active.
        EXPECT_EQ(SoundsScript::GetSndNr("Zweiter"), -1);
        // The key that did not clash must not be left behind either: Dutch in the first case,
        // "Deutsch" in the second. A half-registered manager would make one of these switches
        // succeed.
        EXPECT_FALSE(SoundsScript::SetActiveSoundsScript(SystemLanguage::Dutch, false));
        EXPECT_FALSE(SoundsScript::SetActiveSoundsScript("Deutsch", false));
        EXPECT_TRUE(SoundsScript::SetActiveSoundsScript("German", false));
        EXPECT_EQ(SoundsScript::GetSndNr("Rot"), 1);
        // Its going leaves the first one's registration alone.
        DestroyImmediate(scene.Find("/Second"));
        EXPECT_TRUE(SoundsScript::SetActiveSoundsScript(SystemLanguage::German, false));
        EXPECT_TRUE(SoundsScript::SetActiveSoundsScript("German", false));
    }
}

// With DestroyObjWithSameNameFlag set, a duplicate is no error: the newcomer gives way, and the
// manager already registered under the name is made active in its place.
TEST_F(SoundsScriptManagerTest, DuplicateNameWithDestroyFlagRemovesItselfQuietly) {
    LogCapture log;
    SoundsScript* again = AddManager("EnglishAgain", [&](SoundsScript& s) {
        s.Name = "English";
        s.Language = SystemLanguage::English;
        s.DestroyObjWithSameNameFlag = true;
        s.Sounds = {Sound("Zweiter", rien)};
    });
    EXPECT_EQ(log.Count(LogLevel::ERROR), 0u);
    // The registered one of that name became active (DefaultFlag), not the newcomer.
    EXPECT_EQ(SoundsScript::GetSndNr("Red"), 1);
    // The newcomer's name and language are blanked at once, ahead of its removal. The switches at
    // the end show that its going did not take the English registration along.
    EXPECT_EQ(again->Name, "");
    EXPECT_EQ(again->Language, SystemLanguage::Unknown);
    Node* node = scene.Find("/EnglishAgain");
    Frames(1);
    // The component goes with the frame while its node stays, so the node may still be asked here
    // but the pointer from AddManager may not.
    EXPECT_EQ(node->GetComponent<SoundsScript>(), nullptr);
    EXPECT_TRUE(SoundsScript::SetActiveSoundsScript(SystemLanguage::English, false));
    EXPECT_TRUE(SoundsScript::SetActiveSoundsScript("English", false));
}

TEST_F(SoundsScriptManagerTest, DuplicateSoundNameIsLoggedAndTheFirstKeepsIt) {
    LogCapture log;
    DestroyImmediate(&german->GetNode());
    AddManager("Twice", [this](SoundsScript& s) {
        // The entries take numbers 0, 1 and 2. Looking up "ychip0" gives 0, the first of the two,
        // and the empty name is not entered for lookup, so it gives -1.
        s.Sounds = {Sound("ychip0", chip), Sound("ychip0", rien), Sound("", rien)};
    });
    EXPECT_TRUE(log.Contains("Key with name 'ychip0' already exists.", LogLevel::WARNING));
    EXPECT_EQ(SoundsScript::GetSndNr("ychip0"), 0);
    EXPECT_EQ(SoundsScript::GetSndNr(""), -1);
}

TEST_F(SoundsScriptManagerTest, WithoutAnActiveManagerNothingHappensAndQueriesAnswerNeutrally) {
    SoundsScript::Play("Background", true);
    // Destroying the active manager does not promote the registered English one; from here on
    // there is none until the switch at the end.
    DestroyImmediate(&german->GetNode());
    EXPECT_FALSE(SoundsScript::IsPlaying());
    EXPECT_FALSE(SoundsScript::IsPlaying("Background"));
    EXPECT_FALSE(SoundsScript::IsPlaying(0));
    EXPECT_FALSE(SoundsScript::IsLoop(0));
    EXPECT_FALSE(SoundsScript::IsFading());
    EXPECT_FALSE(SoundsScript::IsFading("Background"));
    // No manager gives nullopt, which differs from the empty list an active manager returns when
    // nothing plays.
    EXPECT_EQ(SoundsScript::GetSndsPlaying(), std::nullopt);
    EXPECT_EQ(SoundsScript::GetSndNr("Background"), -1);
    EXPECT_EQ(SoundsScript::GetNameBySndNr(0), "");
    EXPECT_EQ(SoundsScript::GetClipLength("Background"), 0.0f);
    // Without a manager the volume reads as 1, whereas an active manager answers 0 for a sound
    // that has no source yet.
    EXPECT_EQ(SoundsScript::GetVolume("Background"), 1.0f);
    EXPECT_EQ(SoundsScript::GetVolume(0), 1.0f);
    EXPECT_EQ(SoundsScript::MasterVolume(), 1.0f);
    EXPECT_EQ(SoundsScript::GetAudioSource(0), nullptr);
    EXPECT_EQ(SoundsScript::AddSndClip("x", chip), -1);
    // Commands, with and without fades, must return without throwing and leave the output silent.
    SoundsScript::Play("Background");
    SoundsScript::Play(0, true, true, 1.0f);
    SoundsScript::StopAll(1.0f);
    SoundsScript::PauseAll();
    SoundsScript::ResumeAll(1.0f);
    SoundsScript::SetMasterVolume(0.5f, 1.0f);
    SoundsScript::SetPitch(2.0f);
    Frames(1);
    EXPECT_EQ(audio->LastFrameRms(), 0.0f);
    // Another manager can still be made active.
    EXPECT_TRUE(SoundsScript::SetActiveSoundsScript("English", true));
    EXPECT_EQ(SoundsScript::GetSndNr("Red"), 1);
}

TEST_F(SoundsScriptManagerTest, SourcesOfTheSceneAreUsedAndNeverDestroyed) {
    DestroyImmediate(&german->GetNode());
    auto jingle = soundtest::Tone("test/jingle", 1.0);
    Node* table = scene.CreateNode("Table");
    auto* wheelSource = table->AddComponent<AudioSource>();
    wheelSource->PlayOnAwake(false);
    wheelSource->Volume(0.6f);
    // Filled in by the setup function below, which needs the manager's node to put the source on;
    // the cast gives auto its pointer type.
    auto* ownSource = static_cast<AudioSource*>(nullptr);
    AddManager("Sounds", [&](SoundsScript& s) {
        // A source already on the manager's node plays the sound of its clip.
        ownSource = s.GetNode().AddComponent<AudioSource>();
        ownSource->Clip(jingle);
        ownSource->PlayOnAwake(false);
        s.Sounds = {Sound("Lauf1", soundtest::Tone("test/Lauf1", 1.0)), Sound("Jingle", jingle),
                    Sound("Bumper1", soundtest::Tone("test/Bumper1", 1.0))};
        // Ties sound 0 to a source on another node. The setup runs before the manager's Awake, so
        // the link is there when sources are matched to sounds.
        s.Sounds[0].ExtAudioSource = Ref<AudioSource>(wheelSource);
    });
    EXPECT_EQ(SoundsScript::GetAudioSource("Lauf1"), wheelSource);
    // The source came without a clip and has been given that of its sound.
    EXPECT_EQ(wheelSource->Clip()->Name(), "test/Lauf1");
    EXPECT_FLOAT_EQ(SoundsScript::GetVolume("Lauf1"), 0.6f);  // its own volume is the sound's
    EXPECT_EQ(SoundsScript::GetAudioSource("Jingle"), ownSource);

    // A caller's source replaces the one the manager made, which goes.
    SoundsScript::Play("Bumper1");
    // Watches the manager's own source, which must stop within SetAudioSource and be destroyed
    // with the next frame.
    Ref<AudioSource> made(SoundsScript::GetAudioSource("Bumper1"));
    auto* lent = table->AddComponent<AudioSource>();
    lent->PlayOnAwake(false);
    SoundsScript::SetAudioSource("Bumper1", lent);
    EXPECT_FALSE(made->IsPlaying());
    Frames(1);
    EXPECT_FALSE(made);
    EXPECT_EQ(SoundsScript::GetAudioSource("Bumper1"), lent);
    SoundsScript::Play("Bumper1");
    EXPECT_TRUE(lent->IsPlaying());

    // Switching away with deletion leaves every source that was supplied.
    EXPECT_TRUE(SoundsScript::SetActiveSoundsScript("English", true));
    Frames(1);
    // The two are wheelSource and the lent one; the switch asked for deletion, yet neither was the
    // manager's to delete.
    EXPECT_EQ(table->GetComponents<AudioSource>().size(), 2u);
    EXPECT_NE(ownSource->GetNode().GetComponent<AudioSource>(), nullptr);
}

// Looks first at a source made without a model, then at one made from DefaultAudioSrc.
TEST_F(SoundsScriptManagerTest, NewSourcesCopyTheDefaultSourceOrArePlainTwoDimensional) {
    AudioSource* plain = SoundsScript::GetAudioSource("Background");
    EXPECT_EQ(plain->SpatialBlend(), 0.0f);
    EXPECT_EQ(plain->MinDistance(), 10000.0f);
    EXPECT_EQ(plain->MaxDistance(), 0.0f);
    EXPECT_FALSE(plain->PlayOnAwake());
    EXPECT_EQ(plain->Clip(), background);

    Node* modelNode = scene.CreateNode("Model");
    auto* model = modelNode->AddComponent<AudioSource>();
    model->PlayOnAwake(false);
    // The values are set away from those of the plain source checked above, such as blend 0.7
    // against 0 and distances 2 and 40 against 10000 and 0, so a property missed in copying shows
    // up.
    model->DopplerLevel(0.5f);
    model->MaxDistance(40.0f);
    model->MinDistance(2.0f);
    model->PanStereo(-0.5f);
    model->Pitch(1.25f);
    model->ReverbZoneMix(0.3f);
    model->RolloffMode(AudioSource::AudioRolloffMode::CUSTOM);
    model->SpatialBlend(0.7f);
    model->Spatialize(true);
    model->SpatializePostEffects(true);
    model->Spread(90.0f);
    model->Volume(0.7f);
    model->SetCustomCurve(AudioSource::CurveType::CUSTOM_ROLLOFF, {{0.0f, 1.0f}, {1.0f, 0.0f}});
    model->SetCustomCurve(AudioSource::CurveType::SPREAD, {{0.0f, 0.5f}});
    // Set after the manager was created but before it made a source for "Red": the model is read
    // when a source is first asked for.
    english->DefaultAudioSrc = Ref<AudioSource>(model);
    SoundsScript::SetActiveSoundsScript("English", false);
    AudioSource* copy = SoundsScript::GetAudioSource("Red");
    EXPECT_EQ(copy->DopplerLevel(), 0.5f);
    EXPECT_EQ(copy->MaxDistance(), 40.0f);
    EXPECT_EQ(copy->MinDistance(), 2.0f);
    EXPECT_EQ(copy->PanStereo(), -0.5f);
    EXPECT_EQ(copy->Pitch(), 1.25f);
    EXPECT_EQ(copy->ReverbZoneMix(), 0.3f);
    EXPECT_EQ(copy->RolloffMode(), AudioSource::AudioRolloffMode::CUSTOM);
    EXPECT_EQ(copy->SpatialBlend(), 0.7f);
    EXPECT_TRUE(copy->Spatialize());
    EXPECT_TRUE(copy->SpatializePostEffects());
    EXPECT_EQ(copy->Spread(), 90.0f);
    // With the master volume at 1, the copied 0.7 comes through unchanged.
    EXPECT_EQ(copy->Volume(), 0.7f);
    EXPECT_EQ(copy->GetCustomCurve(AudioSource::CurveType::CUSTOM_ROLLOFF),
              model->GetCustomCurve(AudioSource::CurveType::CUSTOM_ROLLOFF));
    EXPECT_EQ(copy->GetCustomCurve(AudioSource::CurveType::SPREAD),
              model->GetCustomCurve(AudioSource::CurveType::SPREAD));
    EXPECT_FALSE(copy->PlayOnAwake());
}

// Follows a manager read from scene text through a scene change, then checks that a clip which
// cannot be loaded fails the scene.
TEST_F(SoundsScriptManagerTest, ManagerFromASceneFileKeptAcrossSceneLoads) {
    engine.LoadSceneFromText("start", R"({"nodes": [{"name": "Sounds", "components": [
        {"type": "SoundsScript", "Name": "Dutch", "Language": "Dutch", "DontDestroyOnLoadLevelFlag": true,
         "DefaultMasterVolume": 0.5,
         "Sounds": [{"SndName": "Background", "SndClip": "test/Background"},
                    {"SndName": "RienNeVaPlus", "SndClip": "test/RienNeVaPlus"}]}]}]})");
    // The scene change took the German and English managers with the old scene.
    EXPECT_FALSE(SoundsScript::SetActiveSoundsScript("German", false));
    EXPECT_EQ(SoundsScript::GetSndNr("RienNeVaPlus"), 1);
    EXPECT_EQ(SoundsScript::MasterVolume(), 0.5f);
    SoundsScript::Play("Background", true);
    // The sound's own volume is 1, so master 0.5 from the scene text gives 0.5 at the source.
    EXPECT_FLOAT_EQ(SoundsScript::GetAudioSource("Background")->Volume(), 0.5f);

    // The next scene is empty, so a manager found after this has been carried over, along with its
    // source, which keeps playing.
    engine.LoadSceneFromText("next", R"({"nodes": []})");
    EXPECT_TRUE(SoundsScript::SetActiveSoundsScript(SystemLanguage::Dutch, false));
    EXPECT_TRUE(SoundsScript::IsPlaying("Background"));

    // A missing clip throws out of the load, unlike a duplicate manager, which is logged while the
    // scene goes on.
    EXPECT_THROW(engine.LoadSceneFromText("broken", R"({"nodes": [{"name": "Sounds", "components": [
        {"type": "SoundsScript", "Sounds": [{"SndName": "Rot", "SndClip": "sounds/missing"}]}]}]})"),
                 SceneError);
}

}  // namespace
