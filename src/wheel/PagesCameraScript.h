#pragma once
// The camera of the table view (the pages). Before a spin it drops out of view to y = -610 in
// 0.4 s and is switched off with the chips on the table hidden; after the spin it is switched on
// and rises back to where it stood at creation in 0.4 s. The round controller starts the slides
// through the statics and waits while IsRunning().
//
// Both slides are one engine task of this component on game time; starting a slide stops the
// one still running, so the two never pull the camera at once.
#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Rect.h"
#include "platform/core/Routine.h"

class Camera;
template <class T>
class FieldTable;

class PagesCameraScript : public Component {
public:
    static constexpr float SLIDE_TIME = 0.4f;
    static constexpr float HIDDEN_Y = -610.0f;

    // The one instance: set at creation, cleared when destroyed.
    static inline Ref<PagesCameraScript> msInstance;
    // The parent of the chips on the table (the same node as the round controller's).
    Ref<Node> CurrentCoinsContainer;

    static void FadeOut();
    static void FadeIn();
    static bool IsRunning();

    void Awake() override;
    void OnDestroy() override;

    static void Describe(FieldTable<PagesCameraScript>& f);

private:
    void StartSlide(Routine routine);
    Routine FadeOutCoR();
    Routine FadeInCoR();

    Ref<Camera> mCamera;
    Rect mOrgPixelRect;
    float mOrgSize = 0.0f;
    glm::vec3 mOrgPos{0.0f};
    bool mRunningFlag = false;
};
