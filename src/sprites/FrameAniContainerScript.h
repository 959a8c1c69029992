#pragma once
// A library of named frame animations that SpriteFrameAniScript fetches by name
// (FrameAniName), so that many objects share one description.
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "sprites/SpriteFrameAniScript.h"

template <class T>
class FieldTable;

class FrameAniContainerScript : public Component {
public:
    struct AniProperties {
        std::string Name;
        SpriteFrameAniScript::AtlasTexture AtlasTex;
        bool IgnoreTimeScaleFlag = false;  // kept; animations keep their own
        int NrOfFramesToPlay = 1;
        int BeginFrameNr = 0;
        int EndFrameNr = 1;
        bool EnablePauseFrameNrFlag = true;
        int PauseFrameNr = -10;
        float TimePerFrame = 0.05f;
        bool DropFrameFlag = false;
        bool DecFrameNrFlag = false;
        bool PingPongFrameAniModeFlag = false;
        bool LastFrameWaitFlag = false;
        bool EnableAniSequenceNrOfFramesToPlayFlag = false;
        bool EnableAniSequenceFlag = false;
        std::vector<SpriteFrameAniScript::FrameProperties> AniSequence;
        static void Reflect(FieldTable<AniProperties>& f);
    };

    static void Describe(FieldTable<FrameAniContainerScript>& f);

    std::vector<AniProperties> Animations;

    // The animation of that name; nullptr for none. Valid until the next Apply.
    const AniProperties* GetPropertiesByName(const std::string& name);
    // Rebuilds the table; a name met twice keeps its first entry.
    void Apply();

    void Awake() override;

private:
    std::unordered_map<std::string, AniProperties> mAnimations;
    // Real time of the last duplicate-name message; none yet at the start.
    float mLastTimeErrorMessage = -std::numeric_limits<float>::infinity();
};
