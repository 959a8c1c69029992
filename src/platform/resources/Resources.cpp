#include "platform/resources/Resources.h"

ResourceStore& Resources::Store() {
    Engine* engine = Engine::Current();
    if (!engine) {
        static ResourceStore processStore;
        return processStore;
    }
    if (auto* store = engine->GetService<ResourceStore>()) return *store;
    auto store = std::make_unique<ResourceStore>();
    ResourceStore& s = *store;
    engine->AddService(std::move(store));
    return s;
}
