#include "platform/core/ComponentRegistry.h"

#include "platform/core/Log.h"
#include "platform/core/Node.h"

ComponentRegistry& ComponentRegistry::Instance() {
    static ComponentRegistry registry;
    return registry;
}

void ComponentRegistry::Add(ComponentType type) {
    for (const auto& t : mTypes)
        if (t->name == type.name) {
            Log::Error("component type '" + type.name + "' registered twice");
            return;
        }
    mTypes.push_back(std::make_unique<ComponentType>(std::move(type)));
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
    for (const auto& t : mTypes)
        if (t->name == name) return t.get();
    return nullptr;
}

const ComponentType* ComponentRegistry::Find(std::type_index type) const {
    for (const auto& t : mTypes)
        if (t->type == type) return t.get();
    return nullptr;
}

std::vector<const ComponentType*> ComponentRegistry::Chain(const ComponentType& type) const {
    std::vector<const ComponentType*> chain{&type};
    while (const ComponentType* base = Find(chain.back()->base)) chain.push_back(base);
    return chain;
}

void ComponentRegistry::ForEachField(Component& component,
                                     const std::function<void(const FieldInfo&, void*)>& visit) const {
    const ComponentType* type = Find(std::type_index(typeid(component)));
    if (!type) return;
    const auto chain = Chain(*type);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        void* object = (*it)->cast(&component);
        for (const FieldInfo& field : (*it)->fields) visit(field, object);
    }
}

Node* ResolveReferenceNode(const Json& v, LoadContext& ctx) {
    std::string text = v.is_string() ? v.get<std::string>() : std::string();
    Json lookup = v;
    if (v.is_string()) {
        // A component reference carries ":TypeName" after the node path.
        if (auto colon = text.rfind(':'); colon != std::string::npos) lookup = text.substr(0, colon);
    }
    Node* node = ctx.ResolveNode(lookup);
    if (!node) ctx.Fail("broken reference '" + (v.is_string() ? text : v.dump()) + "'");
    return node;
}

Component* FindComponentOn(Node& node, const std::string& typeName) {
    for (const auto& c : node.Components())
        if (c->TypeName() == typeName) return c.get();
    return nullptr;
}
