/*
 * Fits an orthographic camera to the screen by setting its size and viewport and, in dual mode,
 * the node's height. Start and each change of screen size lead to Init, which works everything out
 * again from the fields and the current screen. Dual mode picks the portrait or landscape layout
 * from the screen's shape; otherwise PortraitModeFlag decides. In dual mode Awake also opens all
 * four screen orientations, and OnDestroy puts the remembered settings back.
 */
#include "sprites/SpriteCameraScript.h"

#include "platform/core/Application.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/Layers.h"

template <>
struct EnumNames<SpriteCameraScript::YScreenPositionType> {
    static const std::vector<std::pair<SpriteCameraScript::YScreenPositionType, const char*>>& Get() {
        using Y = SpriteCameraScript::YScreenPositionType;
        static const std::vector<std::pair<Y, const char*>> names = {
            {Y::TOP, "TOP"}, {Y::CENTER, "CENTER"}, {Y::BOTTOM, "BOTTOM"}};
        return names;
    }
};

REGISTER_COMPONENT(SpriteCameraScript, Component, &SpriteCameraScript::Describe);

void SpriteCameraScript::Describe(FieldTable<SpriteCameraScript>& f) {
    using S = SpriteCameraScript;
    f.Field("DefaultSettings", &S::DefaultSettings);
    f.Field("AutomaticScreenHeightFlag", &S::AutomaticScreenHeightFlag);
    f.Field("ScreenHeight", &S::ScreenHeight);
    f.Field("PortraitModeFlag", &S::PortraitModeFlag);
    f.Field("PortraitScreenWidth", &S::PortraitScreenWidth);
    f.Field("PortraitScreenHeight", &S::PortraitScreenHeight);
    f.Field("PortraitYScreenPosition", &S::PortraitYScreenPosition);
    f.Field("AutoDualModeFlag", &S::AutoDualModeFlag);
    f.Field("DualModePortraitYpos", &S::DualModePortraitYpos);
    f.Field("DualModeLandscapeYpos", &S::DualModeLandscapeYpos);
}

void SpriteCameraScript::Awake() {
    if (!AutoDualModeFlag) return;
    // The settings must be read before the calls below overwrite them.
    mMemAutorotateToLandscapeLeft = Screen::AutorotateToLandscapeLeft();
    mMemAutorotateToLandscapeRight = Screen::AutorotateToLandscapeRight();
    mMemAutorotateToPortrait = Screen::AutorotateToPortrait();
    mMemAutorotateToPortraitUpsideDown = Screen::AutorotateToPortraitUpsideDown();
    mMemScreenOrientation = Screen::Orientation();
    Screen::AutorotateToLandscapeLeft(true);
    Screen::AutorotateToLandscapeRight(true);
    Screen::AutorotateToPortrait(true);
    Screen::AutorotateToPortraitUpsideDown(true);
    Screen::Orientation(ScreenOrientation::AUTO_ROTATION);
    msMemAutorotateSettingsInstance = Ref<SpriteCameraScript>(this);
}

void SpriteCameraScript::OnDestroy() {
    // Only the camera that was recorded last restores the settings; for others the remembered
    // members may never have been filled.
    if (msMemAutorotateSettingsInstance.Get() != this) return;
    Screen::AutorotateToLandscapeLeft(mMemAutorotateToLandscapeLeft);
    Screen::AutorotateToLandscapeRight(mMemAutorotateToLandscapeRight);
    Screen::AutorotateToPortrait(mMemAutorotateToPortrait);
    Screen::AutorotateToPortraitUpsideDown(mMemAutorotateToPortraitUpsideDown);
    Screen::Orientation(mMemScreenOrientation);
    msMemAutorotateSettingsInstance.Reset();
}

void SpriteCameraScript::Start() {
    // Remembering the size here keeps the first Update from running Init a second time.
    mMemScreenWidth = Application::ScreenWidth();
    mMemScreenHeight = Application::ScreenHeight();
    Init();
}

void SpriteCameraScript::Update() {
    const int width = Application::ScreenWidth(), height = Application::ScreenHeight();
    // A square screen counts as landscape.
    mPortraitScreenFlag = width < height;
    if (width == mMemScreenWidth && height == mMemScreenHeight) return;
    mMemScreenWidth = width;
    mMemScreenHeight = height;
    Init();
}

void SpriteCameraScript::Init() {
    Camera* camera = GetNode().GetComponent<Camera>();
    if (!camera) return;
    const float screenWidth = static_cast<float>(Application::ScreenWidth());
    const float screenHeight = static_cast<float>(Application::ScreenHeight());
    // Read now, not from the last frame: Start runs before the first Update.
    mPortraitScreenFlag = screenWidth < screenHeight;
    Node& node = GetNode();

    // These defaults are written again at every Init, so position or viewport changes made
    // elsewhere are lost on a resize. They come first because the layouts below adjust the
    // viewport and the height.
    if (DefaultSettings) {
        node.LocalPosition({0.0f, 0.0f, -100.0f});
        node.LocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        node.LocalScale(glm::vec3(1.0f));
        camera->ViewportRect({0.0f, 0.0f, 1.0f, 1.0f});
        camera->CullingMask(Layers::ALL);
        camera->Depth(-1.0f);
        camera->Orthographic(true);
        camera->NearClipPlane(1.0f);
        camera->FarClipPlane(1000.0f);
        camera->FieldOfView(34.02f);
    }
    // This overwrites the field, and must precede the copy into PortraitScreenHeight below.
    if (AutomaticScreenHeightFlag) ScreenHeight = screenHeight;
    if (!AutoDualModeFlag) {
        // Outside dual mode the portrait height follows ScreenHeight, so its own field value
        // counts only in dual mode.
        PortraitScreenHeight = ScreenHeight;
        if (!PortraitModeFlag) {
            // The orthographic size is half the visible height: a ScreenHeight of 768 gives 384.
            camera->OrthographicSize(ScreenHeight / 2.0f);
            return;
        }
    }
    if (AutoDualModeFlag && !mPortraitScreenFlag) {
        // After a turn from portrait the viewport may still be a partial strip, so its full height
        // is restored.
        Rect viewport = camera->ViewportRect();
        viewport.y = 0.0f;
        viewport.height = 1.0f;
        camera->ViewportRect(viewport);
        glm::vec3 p = node.LocalPosition();
        p.y = DualModeLandscapeYpos;
        node.LocalPosition(p);
        camera->OrthographicSize(ScreenHeight / 2.0f);
        return;
    }
    Rect viewport = camera->ViewportRect();
    // Chosen so that PortraitScreenWidth units fill the screen's width. A 1080 by 1920 screen with
    // a portrait size of 640 by 960 gives 960 * 0.5625 / 640 = 0.84375: 1620 pixels for 960 units,
    // the same 1.6875 pixels per unit as 1080 for 640. A zero height or width falls back to the
    // full viewport.
    viewport.height = screenHeight > 0.0f && PortraitScreenWidth != 0.0f
                          ? PortraitScreenHeight * (screenWidth / screenHeight) / PortraitScreenWidth
                          : 1.0f;
    // Viewport y counts from the bottom, so with a height of 0.84375 TOP gives 0.15625 and CENTER
    // 0.078125.
    switch (PortraitYScreenPosition) {
        case YScreenPositionType::TOP:
            viewport.y = 1.0f - viewport.height;
            break;
        case YScreenPositionType::CENTER:
            viewport.y = (1.0f - viewport.height) / 2.0f;
            break;
        case YScreenPositionType::BOTTOM:
            viewport.y = 0.0f;
            break;
    }
    camera->ViewportRect(viewport);
    camera->OrthographicSize(PortraitScreenHeight / 2.0f);
    // Only dual mode moves the node, as it has a separate height for each layout.
    if (AutoDualModeFlag) {
        glm::vec3 p = node.LocalPosition();
        p.y = DualModePortraitYpos;
        node.LocalPosition(p);
    }
}
