#include "util/MarkNetworkViewScript.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"

namespace {

// Destroyed this frame, itself or through a node above it: gone in the next frame, so a number
// given now would leave a gap.
bool Doomed(const MarkNetworkViewScript& view) {
    if (view.IsDestroyed()) return true;
    for (const Node* n = &view.GetNode(); n; n = n->Parent())
        if (n->IsDestroyed()) return true;
    return false;
}

}  // namespace

REGISTER_COMPONENT(MarkNetworkViewScript, Component, [](FieldTable<MarkNetworkViewScript>& f) {
    f.Field("Mark", &MarkNetworkViewScript::Mark);
});

void MarkNetworkViewScript::SetMarks() {
    Engine* engine = Engine::Current();
    if (!engine) return;
    int next = 0;
    for (Scene* scene : {&engine->ActiveScene(), &engine->PersistentScene()})
        for (size_t i = 0; i < scene->RootCount(); ++i)
            for (MarkNetworkViewScript* view :
                 scene->RootNode(i)->GetComponentsInChildren<MarkNetworkViewScript>(true))
                if (!Doomed(*view)) view->Mark = next++;
}
