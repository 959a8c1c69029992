#pragma once
// The small picture of the betting table with the player's chips, shown at the left edge of the
// wheel view while the ball runs.
//
// Each time the wheel view opens, the picture is parked out of sight (local x = 40000), the chips'
// container is laid beside it, turned and shrunk to fit the table there, and
// Roulette2DLayoutCamera draws them into its target: once clearing to its solid colour, and in the
// next frame once more clearing only depth (the engine draws requested cameras in the frame's
// render, so the chips stay laid out until both draws are done, and are put back the frame after).
// The picture thus shows the bets as they were when the view opened.
//
// FadeIn slides the picture in from 205 units further left and keeps it following the wheel
// view's left edge until FadeOut replaces it; FadeOut slides it 205 units out to the left. Both
// are one engine task on game time; IsRunning() stays set from the start of a slide in to the end
// of the slide out.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

class Camera;
template <class T>
class FieldTable;

class RouletteLayoutScript : public Component {
public:
    static constexpr float PARKED_X = 40000.0f;
    static constexpr float SLIDE_DISTANCE = 205.0f;
    // A slide out ends once the picture has moved this far.
    static constexpr float SLIDE_OUT_DONE = 200.0f;

    // The parent of the chips on the table.
    Ref<Node> CurrentCoinsContainer;
    // The wheel view's camera: its left edge is where the picture slides in to.
    Ref<Camera> RouletteCamera;
    // The camera that draws the table picture into its target.
    Ref<Camera> Roulette2DLayoutCamera;
    // The one instance, set at creation.
    static inline Ref<RouletteLayoutScript> msInstance;

    static void FadeIn();
    static void FadeOut();
    static bool IsRunning();

    // Where a slide in ends: the wheel view's left edge.
    float TargetX() const;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    static void Describe(FieldTable<RouletteLayoutScript>& f);

private:
    void StartSlide(bool fadeInFlag);
    Routine DrawCoR();
    Routine MainCoR(bool fadeInFlag);
    void ResetCoinsContainer();
    void SetLocalX(float x);

    bool mRunningFlag = false;
};
