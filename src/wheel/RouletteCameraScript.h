#pragma once
// The camera of the wheel view. Each time the view opens it stands wide (SizeMax) where it stood
// at creation; once the view's opening animation has ended ("OnFrameAni" from an animation no
// longer playing) it waits 1 s and then zooms to SizeMin while it moves to x = -80, both smoothed
// over ZoomTime. When the zoom has come within 1 unit of both, it calls the table picture in
// (RouletteLayoutScript::FadeIn) once. The zoom task runs until the view is hidden.
#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

class Camera;
class SpriteFrameAniScript;
template <class T>
class FieldTable;

class RouletteCameraScript : public Component {
public:
    static constexpr float ZOOM_DELAY = 1.0f;
    static constexpr float ZOOMED_X = -80.0f;

    // Orthographic sizes before and after the zoom.
    float SizeMax = 0.0f;
    float SizeMin = 0.0f;
    // Smoothing time of the zoom.
    float ZoomTime = 0.3f;

    // Handler of "OnFrameAni": an animation that has stopped playing starts the zoom (once
    // while the view is shown).
    void OnFrameAni(SpriteFrameAniScript* ani);

    void Awake() override;
    void OnEnable() override;
    const MessageMap& Messages() const override;

    static void Describe(FieldTable<RouletteCameraScript>& f);

private:
    Routine MainCoR();

    Ref<Camera> mCamera;
    glm::vec3 mOrgPos{0.0f};
};
