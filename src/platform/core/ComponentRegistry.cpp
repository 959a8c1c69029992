/*
 * Holds the registered component types and finds them by name or by C++ type, with a linear
 * search. ForEachField looks up an object's dynamic type, follows its registered bases through
 * Chain and visits their fields. The rest are helpers for reading files: checked numbers, readable
 * error texts, and the lookup of the nodes and components that references name.
 */
#include "platform/core/ComponentRegistry.h"

#include "platform/core/Log.h"
#include "platform/core/Node.h"

ComponentRegistry& ComponentRegistry::Instance() {
    // Built on first use, so registrations made by static objects in other source files work in
    // whatever order those are initialised.
    static ComponentRegistry registry;
    return registry;
}

void ComponentRegistry::Add(ComponentType type) {
    for (const auto& t : mTypes)
        if (t->name == type.name) {
            // The first registration of a name wins.
            Log::Error("component type '" + type.name + "' registered twice");
            return;
        }
    // Each type is allocated on its own, so pointers from Find, and the type names components
    // cache, stay valid as the list grows.
    mTypes.push_back(std::make_unique<ComponentType>(std::move(type)));
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
    for (const auto& t : mTypes)
        if (t->name == name) return t.get();
    return nullptr;
}

// Matches the exact type only; an unregistered class derived from a registered one finds nothing.
const ComponentType* ComponentRegistry::Find(std::type_index type) const {
    for (const auto& t : mTypes)
        if (t->type == type) return t.get();
    return nullptr;
}

// Stops at the first base that is not registered, so fields above such a gap are not reached.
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
        // Cast anew for each type in the chain, because its fields expect the address of that
        // type's own part of the object.
        void* object = (*it)->cast(&component);
        for (const FieldInfo& field : (*it)->fields) visit(field, object);
    }
}

bool ReadFloat(const Json& v, float& out) {
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    // Checked while still a double, since narrowing a value outside float's range is undefined.
    if (!FitsFloatingPoint<float>(d)) return false;
    out = static_cast<float>(d);
    return true;
}

// On failure, elements before the bad one have already been written to out.
bool ReadFloats(const Json& v, float* out, size_t n) {
    if (!v.is_array() || v.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (!ReadFloat(v[i], out[i])) return false;
    return true;
}

std::string ErrorText(std::string_view text) {
    // Long texts keep their start and their end (a path's last names tell the most).
    constexpr size_t kHead = 160, kTail = 80;
    const auto boundary = [&](size_t at) {  // not inside a UTF-8 sequence
        // Bytes of the form 10xxxxxx continue a character, so the cut moves back to its first
        // byte.
        while (at > 0 && at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
            --at;
        return at;
    };
    std::string_view head = text, tail;
    // The 3 stands for the dots: up to 243 bytes nothing would be gained by cutting. Of 300 ASCII
    // bytes, 0 to 159 and 220 to 299 are kept.
    if (text.size() > kHead + kTail + 3) {
        head = text.substr(0, boundary(kHead));
        tail = text.substr(boundary(text.size() - kTail));
    }
    std::string out;
    const auto append = [&](std::string_view part) {
        for (char c : part) {
            // Unsigned, so that UTF-8 bytes from 0x80 up do not count as negative and get escaped;
            // a newline becomes \x0a.
            const auto u = static_cast<unsigned char>(c);
            if (u < 0x20 || u == 0x7F) {
                static const char* hex = "0123456789abcdef";
                out += "\\x";
                out += hex[u >> 4];
                out += hex[u & 15];
            } else {
                out += c;
            }
        }
    };
    append(head);
    if (!tail.empty()) {
        out += "...";
        append(tail);
    }
    return out;
}

Node* ResolveReferenceNode(const Json& v, LoadContext& ctx) {
    Json lookup = v;
    if (v.is_string()) {
        // A component reference carries ":TypeName" after the node path.
        const std::string& text = v.get_ref<const std::string&>();
        if (auto colon = text.rfind(':'); colon != std::string::npos) lookup = text.substr(0, colon);
    }
    Node* node = ctx.ResolveNode(lookup);
    // Fail does not return, so callers may use the node unchecked.
    if (!node)
        ctx.Fail("broken reference '" +
                 ErrorText(v.is_string() ? v.get_ref<const std::string&>() : v.dump()) + "'");
    return node;
}

// Compares the registered name exactly and returns the first match; a component of a derived type
// does not answer to its base's name.
Component* FindComponentOn(Node& node, const std::string& typeName) {
    for (const auto& c : node.Components())
        if (c->TypeName() == typeName) return c.get();
    return nullptr;
}
