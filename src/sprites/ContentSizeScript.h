#pragma once
// Makes a panel of the layout system as large as its content: the box of every active
// rectangle below it (seen in the panel's own orientation), plus SizeOffset, at least MinSize
// and at most MaxSize (0 or less: no maximum), on the flagged axes. The refresh runs three
// times, a frame apart (the content settles through the layout groups), on this component's own
// scheduler, each time it is enabled (or once at Start without _RefreshOnEnableFlag); a newer
// refresh ends an older one. With RefreshIfScreenSizeChangedFlag, a new screen size refreshes
// every panel.
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/BoundingBox.h"
#include "platform/core/Component.h"

class CoroutineScheduler;
class RectTransform;
template <class T>
class FieldTable;

class ContentSizeScript : public Component {
public:
    static void Describe(FieldTable<ContentSizeScript>& f);

    bool VerticalFlag = true;
    bool HorizontalFlag = false;
    glm::vec2 MinSize{0.0f};
    glm::vec2 MaxSize{0.0f};  // 0 or less on an axis: no maximum
    glm::vec2 SizeOffset{0.0f};
    bool RefreshIfScreenSizeChangedFlag = false;
    bool _RefreshOnEnableFlag = true;

    // Sizes every active panel again.
    static void Refresh();
    void SetSize();
    // Grows `bounds` by the corners of the active rectangles below `currentTransf`, deepest
    // first; `startFlag` is set while the box is still empty.
    void GetTotalDim(Node& currentTransf, BoundingBox& bounds, bool& startFlag);

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    RectTransform* Rect() const;
    void ZeroFlaggedAxes();
    void StartRefresh();
    Routine OnEnableCoR();

    static std::vector<Ref<ContentSizeScript>> msInstanceList;

    bool mInitBoundsFlag = false;
    std::shared_ptr<CoroutineScheduler> mCors;
    glm::ivec2 mCurScreenSize{0};
};
