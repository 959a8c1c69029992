#pragma once
// Sets a material's drawing order: QueueBase + Depth while the component is enabled, the
// shader's own order (-1) while it is disabled. A material that is taken out of MaterialObj gets
// its shader's order back.
#include <memory>

#include "platform/core/Component.h"

class Material;
template <class T>
class FieldTable;

class MaterialRenderQueueScript : public Component {
public:
    enum class QueueType { ZERO = 0, GEOMETRY = 2000, TRANSPARENT = 3000 };

    static void Describe(FieldTable<MaterialRenderQueueScript>& f);

    std::shared_ptr<Material> MaterialObj;
    QueueType QueueBase = QueueType::ZERO;
    int Depth = -1;
    bool DefaultFlag = false;  // once: back to ZERO and -1 (the shader's order)

    // Call after changing the fields; a change of MaterialObj takes two calls (the first
    // gives the old material its order back).
    void SetRenderQueue();

    void Awake() override;

private:
    std::shared_ptr<Material> mMaterialObj;  // the material handled last
};
