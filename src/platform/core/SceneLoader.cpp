#include "platform/core/SceneLoader.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/Application.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneError.h"

namespace {

// Where the reader is, for error lines, and the references waiting for the whole tree.
class FileContext : public LoadContext {
public:
    explicit FileContext(std::string file) : mFile(std::move(file)) {}

    [[noreturn]] void Fail(const std::string& what) const override {
        std::string line = "'" + mFile + "'";
        if (!mNodePath.empty()) line += ": node " + mNodePath;
        if (!mComponent.empty()) line += ": component " + mComponent;
        if (!mField.empty()) line += ": field '" + mField + "'";
        throw SceneError(line + ": " + what);
    }
    void Defer(std::function<void()> resolve) override {
        mDeferred.push_back({mNodePath, mComponent, mField, std::move(resolve)});
    }
    Node* ResolveNode(const Json& reference) const override {
        if (reference.is_object() && reference.contains("$object")) {
            const size_t index = reference["$object"].get<size_t>();
            return index < mExternal.size() ? mExternal[index].Get() : nullptr;
        }
        if (!reference.is_string()) return nullptr;
        const std::string path = reference.get<std::string>();
        if (!path.starts_with('/')) return nullptr;
        const std::string_view rest = std::string_view(path).substr(1);
        const size_t slash = rest.find('/');
        const std::string_view rootName = rest.substr(0, slash);
        for (Node* root : mRoots)
            if (root->Name() == rootName) {
                if (slash == std::string_view::npos) return root;
                if (Node* n = root->Find(rest.substr(slash + 1))) return n;
            }
        return nullptr;
    }
    bool AssetExists(const std::string& name) const override {
        return std::filesystem::is_regular_file(std::filesystem::path(Application::AssetRoot()) / name);
    }

    void ResolveAll() {
        for (auto& d : mDeferred) {
            mNodePath = d.nodePath;
            mComponent = d.component;
            mField = d.field;
            d.resolve();
        }
        mDeferred.clear();
        mNodePath.clear();
        mComponent.clear();
        mField.clear();
    }

    std::string mFile;
    std::string mNodePath;
    std::string mComponent;
    std::string mField;
    std::vector<Node*> mRoots;
    std::vector<Ref<Node>> mExternal;

private:
    struct Deferred {
        std::string nodePath, component, field;
        std::function<void()> resolve;
    };
    std::vector<Deferred> mDeferred;
};

const std::vector<std::string> kNodeKeys = {"name", "active", "layer", "position", "rotation", "scale",
                                            "components", "children"};

template <class T>
void ReadValue(const Json& doc, const char* key, T& out, FileContext& ctx) {
    if (!doc.contains(key)) return;
    ctx.mField = key;
    FieldCodec<T>::Read(doc[key], out, ctx);
    ctx.mField.clear();
}

std::unique_ptr<Component> BuildComponent(const Json& doc, FileContext& ctx) {
    if (!doc.is_object()) ctx.Fail("a component must be an object");
    if (!doc.contains("type") || !doc["type"].is_string()) ctx.Fail("component without a \"type\"");
    const std::string typeName = doc["type"].get<std::string>();
    const ComponentType* type = ComponentRegistry::Instance().Find(typeName);
    if (!type) ctx.Fail("unknown component '" + typeName + "'");
    if (!type->make) ctx.Fail("component '" + typeName + "' is abstract");
    ctx.mComponent = typeName;
    std::unique_ptr<Component> component = type->make();
    const auto chain = ComponentRegistry::Instance().Chain(*type);
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& key = it.key();
        if (key == "type") continue;
        ctx.mField = key;
        if (key == "enabled") {
            bool enabled = true;
            FieldCodec<bool>::Read(it.value(), enabled, ctx);
            component->Enabled(enabled);
            continue;
        }
        bool found = false;
        for (const ComponentType* level : chain) {
            for (const FieldInfo& field : level->fields)
                if (field.name == key) {
                    field.load(level->cast(component.get()), it.value(), ctx);
                    found = true;
                    break;
                }
            if (found) break;
        }
        if (!found) ctx.Fail("unknown field");
    }
    ctx.mField.clear();
    ctx.mComponent.clear();
    return component;
}

}  // namespace

namespace {

class CopyContext : public SaveContext {
public:
    CopyContext(const Node& root, FileContext& load) : mRoot(root), mLoad(load) {}
    Json ReferenceTo(const Node* node) override {
        if (node->IsChildOf(mRoot)) {
            std::string path;
            for (const Node* n = node; n; n = n == &mRoot ? nullptr : n->Parent()) path.insert(0, "/" + n->Name());
            return path;
        }
        mLoad.mExternal.emplace_back(const_cast<Node*>(node));
        return Json{{"$object", mLoad.mExternal.size() - 1}};
    }

private:
    const Node& mRoot;
    FileContext& mLoad;
};

}  // namespace

struct SceneLoaderDetail {
    static std::unique_ptr<Node> Build(const Json& doc, Node* parent, FileContext& ctx) {
        if (!doc.is_object()) ctx.Fail("a node must be an object");
        if (!doc.contains("name") || !doc["name"].is_string()) ctx.Fail("node without a \"name\"");
        auto node = std::unique_ptr<Node>(new Node(doc["name"].get<std::string>()));
        node->mParent = parent;
        const std::string savedPath = ctx.mNodePath;
        ctx.mNodePath = savedPath + "/" + node->mName;
        for (auto it = doc.begin(); it != doc.end(); ++it)
            if (std::find(kNodeKeys.begin(), kNodeKeys.end(), it.key()) == kNodeKeys.end())
                ctx.Fail("unknown node key '" + it.key() + "'");
        ReadValue(doc, "active", node->mActiveSelf, ctx);
        ReadValue(doc, "layer", node->mLayer, ctx);
        ReadValue(doc, "position", node->mLocalPosition, ctx);
        ReadValue(doc, "rotation", node->mLocalRotation, ctx);
        ReadValue(doc, "scale", node->mLocalScale, ctx);
        if (doc.contains("components")) {
            if (!doc["components"].is_array()) ctx.Fail("\"components\" must be a list");
            for (const Json& c : doc["components"]) {
                std::unique_ptr<Component> component = BuildComponent(c, ctx);
                component->mNode = node.get();
                node->mComponents.push_back(std::move(component));
            }
        }
        if (doc.contains("children")) {
            if (!doc["children"].is_array()) ctx.Fail("\"children\" must be a list");
            for (const Json& c : doc["children"]) node->mChildren.push_back(Build(c, node.get(), ctx));
        }
        ctx.mNodePath = savedPath;
        return node;
    }

    static Json Save(const Node& node, SaveContext& ctx) {
        Json doc = Json::object();
        doc["name"] = node.mName;
        if (!node.mActiveSelf) doc["active"] = false;
        if (node.mLayer != 0) doc["layer"] = node.mLayer;
        doc["position"] = {node.mLocalPosition.x, node.mLocalPosition.y, node.mLocalPosition.z};
        doc["rotation"] = {node.mLocalRotation.x, node.mLocalRotation.y, node.mLocalRotation.z, node.mLocalRotation.w};
        doc["scale"] = {node.mLocalScale.x, node.mLocalScale.y, node.mLocalScale.z};
        Json components = Json::array();
        for (const auto& c : node.mComponents) {
            const ComponentType* type = ComponentRegistry::Instance().Find(std::type_index(typeid(*c)));
            if (!type) continue;  // unregistered components are code-made and not copied
            Json cj = Json::object();
            cj["type"] = type->name;
            if (!c->Enabled()) cj["enabled"] = false;
            ComponentRegistry::Instance().ForEachField(*c, [&](const FieldInfo& field, void* object) {
                cj[field.name] = field.save(object, ctx);
            });
            components.push_back(std::move(cj));
        }
        if (!components.empty()) doc["components"] = std::move(components);
        if (!node.mChildren.empty()) {
            Json children = Json::array();
            for (const auto& child : node.mChildren) children.push_back(Save(*child, ctx));
            doc["children"] = std::move(children);
        }
        return doc;
    }
};

void SceneLoader::LoadScene(const Json& doc, const std::string& file, Scene& scene) {
    FileContext ctx(file);
    if (!doc.is_object()) ctx.Fail("a scene must be an object with \"nodes\"");
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "nodes" && it.key() != "fixedRate") ctx.Fail("unknown scene key '" + it.key() + "'");
    if (doc.contains("fixedRate")) {
        float rate = 50.0f;
        ReadValue(doc, "fixedRate", rate, ctx);
        if (rate <= 0.0f) ctx.Fail("\"fixedRate\" must be above 0");
        scene.FixedRate(rate);
    }
    if (!doc.contains("nodes") || !doc["nodes"].is_array()) ctx.Fail("a scene needs a \"nodes\" list");
    std::vector<std::unique_ptr<Node>> roots;
    for (const Json& n : doc["nodes"]) roots.push_back(SceneLoaderDetail::Build(n, nullptr, ctx));
    for (auto& r : roots) ctx.mRoots.push_back(r.get());
    ctx.ResolveAll();
    for (auto& r : roots) {
        Node* n = r.get();
        scene.AdoptRoot(std::move(r));
        n->SetSceneRecursive(&scene);
    }
}

std::unique_ptr<Node> SceneLoader::LoadNode(const Json& doc, const std::string& file) {
    FileContext ctx(file);
    std::unique_ptr<Node> root = SceneLoaderDetail::Build(doc, nullptr, ctx);
    ctx.mRoots.push_back(root.get());
    ctx.ResolveAll();
    return root;
}

std::unique_ptr<Node> SceneLoader::Copy(const Node& original) {
    FileContext load("copy of " + original.Path());
    CopyContext save(original, load);
    const Json doc = SceneLoaderDetail::Save(original, save);
    std::unique_ptr<Node> root = SceneLoaderDetail::Build(doc, nullptr, load);
    load.mRoots.push_back(root.get());
    load.ResolveAll();
    return root;
}

Json SceneLoader::ReadFile(const std::string& path, const std::string& label) {
    std::ifstream in(path);
    if (!in) throw SceneError("'" + label + "': cannot open " + path);
    std::stringstream text;
    text << in.rdbuf();
    try {
        return Json::parse(text.str());
    } catch (const Json::parse_error& e) {
        throw SceneError("'" + label + "': not valid JSON: " + e.what());
    }
}
