#pragma once
// The registry of component types and their scene-set fields. It loads scenes, copies
// templates and lets the localisation find the text fields of a component.
//
// A component type registers once, in its own .cpp:
//
//   REGISTER_COMPONENT(GameScript, Component, [](FieldTable<GameScript>& f) {
//       f.Field("InitialCredits", &GameScript::InitialCredits);
//       f.Field("StartButton", &GameScript::StartButton);   // a Ref<ButtonScript>
//   });
//
// The base named second must be registered too (or be Component); its fields are inherited.
// A plain record used as a field (an array of sound entries, say) describes its fields with
// a static member `static void Reflect(FieldTable<Record>& f)`.
//
// Field types: bool, integers, float, double, std::string, enumerations (by name when the
// enumeration has an EnumNames specialisation, else by number), glm vectors and quaternions
// (Euler degrees [x, y, z] or [x, y, z, w]), Ref<Node>, Ref<T> of a component type (a path
// "/Root/Child" to a node, optionally "/Root/Child:TypeName"), std::vector of any of these,
// records, and the asset handles that the services define (their FieldCodec specialisation).
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "platform/core/Component.h"
#include "platform/core/EnumNames.h"
#include "platform/core/Object.h"
#include "platform/core/SceneError.h"

class Node;
using Json = nlohmann::json;

// What the loader knows while it reads one file: where it is (for error lines) and how to
// resolve references once the whole tree exists.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    // "scene 'game.json': node /Table/Layout1: field 'X': " + what.
    [[noreturn]] virtual void Fail(const std::string& what) const = 0;
    // Runs after every node of the file exists, before any Awake.
    virtual void Defer(std::function<void()> resolve) = 0;
    // A node by reference text ("/Root/Child"), or nullptr; external copies' references too.
    virtual Node* ResolveNode(const Json& reference) const = 0;
    // A copy carries what the program made, which a file may not say (a name with '/', a
    // value beyond a field's limits): the checks that guard files stand aside for it.
    virtual bool Copying() const = 0;
    // The field being read as error lines name it ("Atlas[3].Xframes"): list and record
    // codecs add to it while they read a part and cut it back after.
    virtual std::string& FieldLabel() = 0;
};

// A text from a file as an error line shows it: control characters escaped, and the middle
// of a very long text left out, so that the error stays one readable line.
std::string ErrorText(std::string_view text);

// How a copy writes references: to nodes of the copied tree by their place in it, to others
// by their handles.
class SaveContext {
public:
    virtual ~SaveContext() = default;
    virtual Json ReferenceTo(const Node* node) = 0;
};


template <class T, class = void>
struct FieldCodec;

struct FieldInfo {
    std::string name;
    std::function<void(void* object, const Json& value, LoadContext& ctx)> load;
    std::function<Json(const void* object, SaveContext& ctx)> save;
    // For the localisation: the field's text, or its texts; nullptr for other kinds.
    std::function<std::string*(void* object)> text;
    std::function<std::vector<std::string>*(void* object)> texts;
};

template <class T>
class FieldTable {
public:
    explicit FieldTable(std::vector<FieldInfo>& fields) : mFields(fields) {}

    // `member` may belong to a base of T.
    template <class F, class B>
        requires std::is_base_of_v<B, T>
    FieldTable& Field(std::string name, F B::*member) {
        FieldInfo info;
        info.name = std::move(name);
        info.load = [member](void* object, const Json& value, LoadContext& ctx) {
            FieldCodec<F>::Read(value, static_cast<T*>(object)->*member, ctx);
        };
        info.save = [member](const void* object, SaveContext& ctx) {
            return FieldCodec<F>::Write(static_cast<const T*>(object)->*member, ctx);
        };
        if constexpr (std::is_same_v<F, std::string>)
            info.text = [member](void* object) { return &(static_cast<T*>(object)->*member); };
        if constexpr (std::is_same_v<F, std::vector<std::string>>)
            info.texts = [member](void* object) { return &(static_cast<T*>(object)->*member); };
        mFields.push_back(std::move(info));
        return *this;
    }

    // A number that a file may set only from `min` to `max`: a size or a count that sizes
    // work or memory.
    template <class F, class B>
    requires std::is_base_of_v<B, T> && std::is_arithmetic_v<F> FieldTable& Field(
        std::string name, F B::*member, std::type_identity_t<F> min, std::type_identity_t<F> max) {
        Field(std::move(name), member);
        mFields.back().load = [member, min, max](void* object, const Json& value, LoadContext& ctx) {
            F read{};
            FieldCodec<F>::Read(value, read, ctx);
            if (!ctx.Copying() && (read < min || read > max))
                ctx.Fail("expected " + Json(min).dump() + " to " + Json(max).dump());
            static_cast<T*>(object)->*member = read;
        };
        return *this;
    }

private:
    std::vector<FieldInfo>& mFields;
};

struct ComponentType {
    std::string name;
    std::type_index type{typeid(void)};
    std::type_index base{typeid(void)};
    std::function<std::unique_ptr<Component>()> make;
    // From a component of this type (or derived) to the address its field table expects.
    std::function<void*(Component*)> cast;
    std::vector<FieldInfo> fields;  // this type's own fields
};

class ComponentRegistry {
public:
    static ComponentRegistry& Instance();

    void Add(ComponentType type);
    const ComponentType* Find(std::string_view name) const;
    const ComponentType* Find(std::type_index type) const;
    // The chain from the most derived type up to the first registered base.
    std::vector<const ComponentType*> Chain(const ComponentType& type) const;
    // Every field of a component with the address to use it at, base fields first.
    void ForEachField(Component& component,
                      const std::function<void(const FieldInfo&, void* object)>& visit) const;

private:
    std::vector<std::unique_ptr<ComponentType>> mTypes;
};

template <class T, class Base>
struct ComponentRegistration {
    ComponentRegistration(const char* name, void (*describe)(FieldTable<T>&)) {
        static_assert(std::is_base_of_v<Component, T> && std::is_base_of_v<Base, T>);
        ComponentType type;
        type.name = name;
        type.type = typeid(T);
        type.base = typeid(Base);
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            type.make = [] { return std::unique_ptr<Component>(new T()); };
        type.cast = [](Component* c) -> void* { return static_cast<T*>(c); };
        FieldTable<T> table(type.fields);
        if (describe) describe(table);
        ComponentRegistry::Instance().Add(std::move(type));
    }
};

#define ROULETTE_CONCAT2(a, b) a##b
#define ROULETTE_CONCAT(a, b) ROULETTE_CONCAT2(a, b)
// Registers component type T (derived from Base) under its own name with its fields.
#define REGISTER_COMPONENT(T, Base, ...)                                                    \
    static const ComponentRegistration<T, Base> ROULETTE_CONCAT(gRegistration_, __LINE__) { \
        #T, __VA_ARGS__                                                                     \
    }

// ---- codecs -------------------------------------------------------------------------------

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_same_v<T, bool>>> {
    static void Read(const Json& v, T& out, LoadContext& ctx) {
        if (!v.is_boolean()) ctx.Fail("expected true or false");
        out = v.get<bool>();
    }
    static Json Write(const T& v, SaveContext&) { return v; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static void Read(const Json& v, T& out, LoadContext& ctx) {
        if (!v.is_number_integer()) ctx.Fail("expected a whole number");
        if (v.is_number_unsigned()) {
            const auto u = v.get<uint64_t>();
            if (u > static_cast<uint64_t>(std::numeric_limits<T>::max())) ctx.Fail("number out of range");
            out = static_cast<T>(u);
        } else {
            const auto i = v.get<int64_t>();
            if constexpr (std::is_signed_v<T>) {
                if (i < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
                    i > static_cast<int64_t>(std::numeric_limits<T>::max()))
                    ctx.Fail("number out of range");
            } else if (i < 0 || static_cast<uint64_t>(i) > static_cast<uint64_t>(std::numeric_limits<T>::max())) {
                ctx.Fail("number out of range");
            }
            out = static_cast<T>(i);
        }
    }
    static Json Write(const T& v, SaveContext&) { return v; }
};

// Whether a number of a file fits a T (float or double); files give no larger ones.
template <class T>
bool FitsFloatingPoint(double d) {
    return !(std::abs(d) > static_cast<double>(std::numeric_limits<T>::max()));
}

// A number of a file that fits a float (or double); copies also carry infinities and NaN.
template <class T>
T ReadFloatingPoint(const Json& v, LoadContext& ctx) {
    if (!v.is_number()) ctx.Fail("expected a number");
    const double d = v.get<double>();
    if (!ctx.Copying() && !FitsFloatingPoint<T>(d)) ctx.Fail("number out of range");
    return static_cast<T>(d);
}

// For readers of files that have no LoadContext (materials, meshes): a number that fits a
// float, and a list of exactly `n` of them. False for anything else.
bool ReadFloat(const Json& v, float& out);
bool ReadFloats(const Json& v, float* out, size_t n);

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static void Read(const Json& v, T& out, LoadContext& ctx) { out = ReadFloatingPoint<T>(v, ctx); }
    static Json Write(const T& v, SaveContext&) { return v; }
};

template <>
struct FieldCodec<std::string> {
    static void Read(const Json& v, std::string& out, LoadContext& ctx) {
        if (!v.is_string()) ctx.Fail("expected a text");
        out = v.get<std::string>();
    }
    static Json Write(const std::string& v, SaveContext&) { return v; }
};

template <class E, class = void>
struct HasEnumNames : std::false_type {};
template <class E>
struct HasEnumNames<E, std::void_t<decltype(EnumNames<E>::Get())>> : std::true_type {};

// An enumeration with a table of names takes the values of its table (EnumValid); one without
// takes any number of its underlying type.
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
    static void Read(const Json& v, T& out, LoadContext& ctx) {
        if (v.is_number_integer()) {
            std::underlying_type_t<T> raw{};
            FieldCodec<std::underlying_type_t<T>>::Read(v, raw, ctx);
            if constexpr (HasEnumNames<T>::value)
                if (!ctx.Copying() && !EnumValid<T>(static_cast<int64_t>(raw)))
                    ctx.Fail(std::to_string(raw) + " is not one of the enumeration's values");
            out = static_cast<T>(raw);
            return;
        }
        if constexpr (HasEnumNames<T>::value) {
            if (v.is_string()) {
                for (const auto& [value, name] : EnumNames<T>::Get())
                    if (v.get_ref<const std::string&>() == name) {
                        out = value;
                        return;
                    }
                ctx.Fail("unknown value '" + ErrorText(v.get_ref<const std::string&>()) + "'");
            }
        }
        ctx.Fail("expected an enumeration value");
    }
    static Json Write(const T& v, SaveContext&) { return static_cast<int64_t>(v); }
};

template <int N>
struct FieldCodec<glm::vec<N, float, glm::defaultp>> {
    using V = glm::vec<N, float, glm::defaultp>;
    static void Read(const Json& v, V& out, LoadContext& ctx) {
        if (!v.is_array() || v.size() != static_cast<size_t>(N)) ctx.Fail("expected " + std::to_string(N) + " numbers");
        for (int i = 0; i < N; ++i) {
            if (!v[i].is_number()) ctx.Fail("expected " + std::to_string(N) + " numbers");
            out[i] = ReadFloatingPoint<float>(v[i], ctx);
        }
    }
    static Json Write(const V& v, SaveContext&) {
        Json a = Json::array();
        for (int i = 0; i < N; ++i) a.push_back(v[i]);
        return a;
    }
};

glm::quat EulerToQuat(const glm::vec3& degrees);

template <>
struct FieldCodec<glm::quat> {
    static void Read(const Json& v, glm::quat& out, LoadContext& ctx) {
        if (!v.is_array() || (v.size() != 3 && v.size() != 4))
            ctx.Fail("expected Euler angles [x, y, z] or a quaternion [x, y, z, w]");
        float e[4] = {};
        for (size_t i = 0; i < v.size(); ++i) {
            if (!v[i].is_number()) ctx.Fail("expected numbers");
            e[i] = ReadFloatingPoint<float>(v[i], ctx);
        }
        if (v.size() == 3)
            out = EulerToQuat({e[0], e[1], e[2]});
        else
            out = glm::quat(e[3], e[0], e[1], e[2]);
    }
    static Json Write(const glm::quat& q, SaveContext&) { return Json::array({q.x, q.y, q.z, q.w}); }
};

// The elements of a JSON array, each through its codec; error lines name the element
// ("Atlas[3]"). Codecs of lists call it once they know `v` is an array.
template <class T>
void ReadElements(const Json& v, std::vector<T>& out, LoadContext& ctx) {
    out.clear();
    out.reserve(v.size());
    std::string& label = ctx.FieldLabel();
    const size_t outer = label.size();
    for (const auto& e : v) {
        label.resize(outer);
        label += '[';
        label += std::to_string(out.size());
        label += ']';
        out.emplace_back();
        FieldCodec<T>::Read(e, out.back(), ctx);
    }
    label.resize(outer);
}

template <class T>
struct FieldCodec<std::vector<T>> {
    static void Read(const Json& v, std::vector<T>& out, LoadContext& ctx) {
        if (!v.is_array()) ctx.Fail("expected a list");
        ReadElements(v, out, ctx);
    }
    static Json Write(const std::vector<T>& v, SaveContext& ctx) {
        Json a = Json::array();
        for (const auto& e : v) a.push_back(FieldCodec<T>::Write(e, ctx));
        return a;
    }
};

// References resolve after the whole file exists; a std::vector of Refs is resized before,
// so the deferred writes land in place.
Node* ResolveReferenceNode(const Json& v, LoadContext& ctx);
Component* FindComponentOn(Node& node, const std::string& typeName);

// Files write references as paths; copies as objects that name the node they mean.
inline bool IsReference(const Json& v, LoadContext& ctx) {
    if (v.is_null() || (v.is_string() && v.get_ref<const std::string&>().empty())) return false;
    if (!v.is_string() && !(ctx.Copying() && v.is_object()))
        ctx.Fail("expected a path (\"/Root/Child\") or null");
    return true;
}

template <>
struct FieldCodec<Ref<Node>> {
    static void Read(const Json& v, Ref<Node>& out, LoadContext& ctx) {
        out.Reset();
        if (!IsReference(v, ctx)) return;
        Ref<Node>* target = &out;
        Json copy = v;
        LoadContext* c = &ctx;
        ctx.Defer([target, copy, c] { *target = Ref<Node>(ResolveReferenceNode(copy, *c)); });
    }
    static Json Write(const Ref<Node>& v, SaveContext& ctx) { return v ? ctx.ReferenceTo(v.Get()) : Json(); }
};

template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static void Read(const Json& v, Ref<T>& out, LoadContext& ctx) {
        out.Reset();
        if (!IsReference(v, ctx)) return;
        Ref<T>* target = &out;
        Json copy = v;
        LoadContext* c = &ctx;
        ctx.Defer([target, copy, c] {
            Node* node = ResolveReferenceNode(copy, *c);
            std::string typeName;
            if (copy.is_string()) {
                const std::string& text = copy.get_ref<const std::string&>();
                if (auto colon = text.rfind(':'); colon != std::string::npos)
                    typeName = text.substr(colon + 1);
            } else if (auto type = copy.find("$type"); type != copy.end() && type->is_string()) {
                typeName = type->get<std::string>();
            }
            T* found = nullptr;
            if (!typeName.empty())
                found = dynamic_cast<T*>(FindComponentOn(*node, typeName));
            else
                found = node->GetComponent<T>();
            if (!found) c->Fail("node " + node->Path() + " has no component of the field's type");
            *target = Ref<T>(found);
        });
    }
    static Json Write(const Ref<T>& v, SaveContext& ctx) {
        if (!v) return Json();
        Json j = ctx.ReferenceTo(&v->GetNode());
        if (j.is_string())
            j = j.get<std::string>() + ":" + v->TypeName();
        else if (j.is_object())
            j["$type"] = v->TypeName();
        return j;
    }
};

// Records: any type with `static void Reflect(FieldTable<T>&)`.
template <class T>
struct FieldCodec<T, std::void_t<decltype(T::Reflect(std::declval<FieldTable<T>&>()))>> {
    static const std::vector<FieldInfo>& Fields() {
        static const std::vector<FieldInfo> fields = [] {
            std::vector<FieldInfo> f;
            FieldTable<T> table(f);
            T::Reflect(table);
            return f;
        }();
        return fields;
    }
    static void Read(const Json& v, T& out, LoadContext& ctx) {
        if (!v.is_object()) ctx.Fail("expected an object");
        std::string& label = ctx.FieldLabel();
        const size_t outer = label.size();
        for (auto it = v.begin(); it != v.end(); ++it) {
            const FieldInfo* field = nullptr;
            for (const auto& f : Fields())
                if (f.name == it.key()) field = &f;
            if (!field) ctx.Fail("unknown member '" + ErrorText(it.key()) + "'");
            label += '.';
            label += field->name;
            field->load(&out, it.value(), ctx);
            label.resize(outer);
        }
    }
    static Json Write(const T& v, SaveContext& ctx) {
        Json o = Json::object();
        for (const auto& f : Fields()) o[f.name] = f.save(&v, ctx);
        return o;
    }
};
