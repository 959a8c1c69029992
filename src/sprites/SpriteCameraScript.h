#pragma once
// Sets up an orthographic camera in which one world unit is one pixel of a reference screen
// height (ScreenHeight, or the screen's own height): the whole height of the window shows
// ScreenHeight units, whatever the window's size. A portrait layout (PortraitModeFlag) is
// letterboxed into a band of the window as wide as the window; in dual mode (AutoDualModeFlag)
// the camera switches between the portrait and the landscape set-up with the screen's shape
// and lets the device rotate freely while it lives.
//
// The set-up runs at Start and again whenever the screen's size changes.
#include "platform/core/Component.h"
#include "platform/core/Screen.h"

class Camera;
template <class T>
class FieldTable;

class SpriteCameraScript : public Component {
public:
    enum class YScreenPositionType { TOP = 0, CENTER = 1, BOTTOM = 2 };

    static void Describe(FieldTable<SpriteCameraScript>& f);

    bool DefaultSettings = false;            // the standard camera: at (0, 0, -100), orthographic, depth -1
    bool AutomaticScreenHeightFlag = false;  // the reference height is the screen's height
    float ScreenHeight = 768.0f;             // reference height in world units (pixels)
    bool PortraitModeFlag = false;
    float PortraitScreenWidth = 800.0f;  // the portrait layout's size
    float PortraitScreenHeight = 0.0f;
    YScreenPositionType PortraitYScreenPosition = YScreenPositionType::CENTER;
    bool AutoDualModeFlag = false;
    float DualModePortraitYpos = 0.0f;  // the camera's local y in each mode
    float DualModeLandscapeYpos = 0.0f;

    void Init();
    bool IsPortraitScreen() const { return mPortraitScreenFlag; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // The camera that changed the device's rotation settings and puts them back.
    static SpriteCameraScript* MemAutorotateSettingsInstance() {
        return msMemAutorotateSettingsInstance.Get();
    }

private:
    static inline Ref<SpriteCameraScript> msMemAutorotateSettingsInstance;

    bool mPortraitScreenFlag = false;
    int mMemScreenWidth = 0;
    int mMemScreenHeight = 0;
    bool mMemAutorotateToLandscapeLeft = false;
    bool mMemAutorotateToLandscapeRight = false;
    bool mMemAutorotateToPortrait = false;
    bool mMemAutorotateToPortraitUpsideDown = false;
    ScreenOrientation mMemScreenOrientation = ScreenOrientation::LANDSCAPE_LEFT;
};
