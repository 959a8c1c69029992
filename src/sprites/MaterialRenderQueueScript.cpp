/*
 * Writes a render queue number to a material and remembers which material it handled last.
 * SetRenderQueue compares that one with MaterialObj to decide between restoring the old material
 * and setting the current one.
 */
#include "sprites/MaterialRenderQueueScript.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/render/AssetCodecs.h"
#include "platform/render/Material.h"

template <>
struct EnumNames<MaterialRenderQueueScript::QueueType> {
    static const std::vector<std::pair<MaterialRenderQueueScript::QueueType, const char*>>& Get() {
        using Q = MaterialRenderQueueScript::QueueType;
        static const std::vector<std::pair<Q, const char*>> names = {
            {Q::ZERO, "ZERO"}, {Q::GEOMETRY, "GEOMETRY"}, {Q::TRANSPARENT, "TRANSPARENT"}};
        return names;
    }
};

REGISTER_COMPONENT(MaterialRenderQueueScript, Component, &MaterialRenderQueueScript::Describe);

void MaterialRenderQueueScript::Describe(FieldTable<MaterialRenderQueueScript>& f) {
    using M = MaterialRenderQueueScript;
    f.Field("MaterialObj", &M::MaterialObj);
    f.Field("QueueBase", &M::QueueBase);
    f.Field("Depth", &M::Depth);
    f.Field("DefaultFlag", &M::DefaultFlag);
}

void MaterialRenderQueueScript::Awake() {
    // Recorded first, so that the call below sees no change of material and sets the queue
    // straight away.
    mMaterialObj = MaterialObj;
    SetRenderQueue();
}

void MaterialRenderQueueScript::SetRenderQueue() {
    if (MaterialObj != mMaterialObj) {
        if (mMaterialObj) mMaterialObj->RenderQueue(-1);
    } else if (MaterialObj) {
        if (Enabled()) {
            // The flag clears itself after resetting the fields; ZERO plus -1 gives -1, the
            // shader's own order.
            if (DefaultFlag) {
                QueueBase = QueueType::ZERO;
                Depth = -1;
                DefaultFlag = false;
            }
            // TRANSPARENT with a Depth of 10 gives 3010.
            MaterialObj->RenderQueue(static_cast<int>(QueueBase) + Depth);
        } else {
            MaterialObj->RenderQueue(-1);
        }
    }
    mMaterialObj = MaterialObj;
}
