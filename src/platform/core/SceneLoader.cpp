/*
 * Turns JSON text into trees of nodes, and copies a tree by saving it to JSON and building that
 * again. Loading takes two passes: Build makes the nodes and components and reads their fields,
 * then ResolveAll runs the references put off through Defer, once their targets exist. FileContext
 * is shared by both passes and records the node, component and field being read, so that a failure
 * at any depth becomes one SceneError line. A copy uses the same path, but CopyContext numbers the
 * nodes beforehand and references go by number instead of by path.
 */
#include "platform/core/SceneLoader.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <unordered_map>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneError.h"

namespace {

// A reference that names a template file instead of a node of the file being read.
constexpr std::string_view kTemplatePrefix = "templates/";

// One path of a tree: the path of its parent (0: above the roots) and its last name.
struct PathKey {
    uint32_t parent;
    // Only a view: a stored key is valid as long as the text it was made from, while a look-up can
    // use a slice of the reference without allocating.
    std::string_view name;
    bool operator==(const PathKey&) const = default;
};
struct PathKeyHash {
    size_t operator()(const PathKey& k) const {
        // Mixes in the parent's number so that a name used under many parents does not give the
        // same hash each time.
        return std::hash<std::string_view>()(k.name) * 1000003u ^ std::hash<uint32_t>()(k.parent);
    }
};

// Where the reader is, for error lines, and the references waiting for the whole tree.
class FileContext : public LoadContext {
public:
    FileContext(std::string file, bool copying) : mFile(std::move(file)), mCopying(copying) {}

    // Puts the known position before the message, as in 'FILE': node PATH: component TYPE: field
    // 'KEY': what. Unset parts are left out, so whoever sets mComponent or mField must clear it
    // once that part has been read.
    [[noreturn]] void Fail(const std::string& what) const override {
        std::string line = "'" + mFile + "'";
        if (mNode) line += ": node " + ErrorText(mNode->Path());
        if (!mComponent.empty()) line += ": component " + mComponent;
        if (!mField.empty()) line += ": field '" + ErrorText(mField) + "'";
        throw SceneError(line + ": " + what);
    }
    // Stores the current position with the callback, because by the time it runs the reader has
    // moved on and an error would name the wrong place.
    void Defer(std::function<void()> resolve) override {
        mDeferred.push_back({mNode, mComponent, mField, std::move(resolve)});
    }
    // Gives nullptr for a reference of the wrong form or one that leads nowhere, and leaves it to
    // the caller to report that. An ambiguous path or a template that fails to load ends in Fail
    // instead. Paths can be found only from ResolveAll on, when the index has been made.
    Node* ResolveNode(const Json& reference) const override {
        if (reference.is_object()) {
            // Copies name nodes by number: in the copy ("$copy"), or outside it ("$object").
            if (!mCopying) return nullptr;
            // The number is the node's place in the copied tree, which is also its index in mBuilt
            // because both are counted parents first.
            if (auto it = reference.find("$copy"); it != reference.end() && it->is_number_unsigned()) {
                const auto index = it->get<uint64_t>();
                return index < mBuilt.size() ? mBuilt[index] : nullptr;
            }
            if (auto it = reference.find("$object"); it != reference.end() && it->is_number_unsigned()) {
                const auto index = it->get<uint64_t>();
                return index < mExternal.size() ? mExternal[index].Get() : nullptr;
            }
            return nullptr;
        }
        if (!reference.is_string()) return nullptr;
        const std::string& text = reference.get_ref<const std::string&>();
        // "templates/Door" asks the engine for "Door".
        if (text.starts_with(kTemplatePrefix)) return FindTemplate(text.substr(kTemplatePrefix.size()));
        return FindPath(text);
    }
    bool Copying() const override { return mCopying; }
    std::string& FieldLabel() override { return mField; }

    // Second pass: call it once the whole tree is built and, for a file, after mRoots is filled,
    // since the index starts from there. A copy needs no index, nor does a file without deferred
    // references.
    void ResolveAll() {
        if (!mCopying && !mDeferred.empty()) IndexPaths();
        // A callback must not call Defer, as growing mDeferred would invalidate this loop.
        for (auto& d : mDeferred) {
            mNode = d.node;
            mComponent = d.component;
            mField = d.field;
            d.resolve();
        }
        // Reached only when every callback succeeded; after a throw the position stays set, so
        // that Guarded can still name it.
        mDeferred.clear();
        mNode = nullptr;
        mComponent.clear();
        mField.clear();
    }

    std::string mFile;
    const bool mCopying;
    Node* mNode = nullptr;  // the node being read; nullptr above the roots
    std::string mComponent;
    std::string mField;
    std::vector<Node*> mRoots;
    std::vector<Node*> mBuilt;  // every node made, in file order (parents first)
    // Nodes outside a copied tree, added by CopyContext while saving and looked up by their
    // "$object" index afterwards.
    std::vector<Ref<Node>> mExternal;

private:
    struct Deferred {
        Node* node;
        std::string component, field;
        std::function<void()> resolve;
    };

    // Numbers every path of the tree once, so that a reference costs one look-up a name and
    // one that fits several nodes is seen.
    void IndexPaths() {
        // Each entry pairs a node with the number of its parent's path. Pushing in reverse makes
        // the walk follow file order, so the node kept for a repeated path is the first one in the
        // file.
        std::vector<std::pair<Node*, uint32_t>> stack;
        for (auto it = mRoots.rbegin(); it != mRoots.rend(); ++it)
            stack.emplace_back(*it, 0);
        while (!stack.empty()) {
            const auto [node, parent] = stack.back();
            stack.pop_back();
            // The next free number is used only if the path is new; otherwise `it` gives the
            // number it already has. With two roots named A, each with a child B, "/A" gets 1 and
            // "/A/B" gets 2, both with a count of 2.
            const auto [it, added] = mPathIds.try_emplace(PathKey{parent, node->Name()},
                                                          static_cast<uint32_t>(mPathNodes.size() + 1));
            if (added)
                mPathNodes.push_back({node, 1});
            else
                ++mPathNodes[it->second - 1].count;
            // Children of nodes that share a path are filed under the same number, so "/A/B" is
            // found even if only the second A has a B.
            for (size_t i = node->ChildCount(); i-- > 0;)
                stack.emplace_back(node->Child(i), it->second);
        }
    }

    // "templates/NAME": the root of assets/templates/NAME.json, loaded once by the engine.
    Node* FindTemplate(const std::string& name) const {
        Engine* engine = Engine::Current();
        if (!engine) Fail("template '" + ErrorText(name) + "' named with no engine running");
        Node* root = nullptr;
        try {
            root = engine->Template(name);
        } catch (const SceneError& e) {
            // Wraps the template's own error line in the position of the reference, so the message
            // shows both the file that asked and what went wrong in the template.
            Fail(std::string("template '") + ErrorText(name) + "': " + e.what());
        }
        return root;
    }

    Node* FindPath(std::string_view path) const {
        if (!path.starts_with('/')) return nullptr;
        // Starts above the roots and goes down one name a turn: with the numbers of the example in
        // IndexPaths, "/A/B" looks up (0, "A") to get 1, then (1, "B") to get 2.
        uint32_t id = 0;
        for (std::string_view rest = path.substr(1);;) {
            const size_t slash = rest.find('/');
            const auto it = mPathIds.find(PathKey{id, rest.substr(0, slash)});
            if (it == mPathIds.end()) return nullptr;
            id = it->second;
            if (slash == std::string_view::npos) break;
            rest.remove_prefix(slash + 1);
        }
        // At least one look-up has succeeded by now, so id is 1 or more and the subtraction cannot
        // wrap.
        const PathNode& found = mPathNodes[id - 1];
        // Only the last step is checked: a repeated parent does no harm as long as the full path
        // fits one node.
        if (found.count > 1)
            Fail("reference '" + ErrorText(path) + "' fits " + std::to_string(found.count) +
                 " nodes; give them names of their own");
        return found.node;
    }

    struct PathNode {
        Node* node;      // the first node with the path
        uint32_t count;  // how many have it
    };
    std::vector<Deferred> mDeferred;
    std::unordered_map<PathKey, uint32_t, PathKeyHash> mPathIds;  // path -> its number (from 1)
    std::vector<PathNode> mPathNodes;                             // by number - 1
};

// Runs one load and turns every other failure inside it (a value the JSON library will not
// convert, a constructor that throws) into the error line of where the reader was.
template <class F>
void Guarded(FileContext& ctx, F&& body) {
    // SceneError is itself a std::exception, so its handler must come first; otherwise a finished
    // error line would be given its position a second time.
    try {
        body();
    } catch (const SceneError&) {
        throw;
    } catch (const std::exception& e) {
        ctx.Fail(SceneLoader::LibraryMessage(e));
    }
}

// Fill rejects a node with any other key, so a new key has to be added here as well as read there.
const std::vector<std::string> kNodeKeys = {"name",  "active",     "layer",    "position", "rotation",
                                            "scale", "components", "children", "copyOf"};

// A missing key leaves `out` as it was. A new node thus keeps its defaults, and a copy of a
// template keeps the template's value: with only "position" given, its scale stays that of the
// template.
template <class T>
void ReadValue(const Json& doc, const char* key, T& out, FileContext& ctx) {
    const auto it = doc.find(key);
    if (it == doc.end()) return;
    ctx.mField = key;
    FieldCodec<T>::Read(*it, out, ctx);
    ctx.mField.clear();
}

// Makes the component by its registered type name, then matches the remaining keys against the
// fields of the type's chain. If it throws, mComponent and mField stay set for the error line.
std::unique_ptr<Component> BuildComponent(const Json& doc, FileContext& ctx) {
    if (!doc.is_object()) ctx.Fail("a component must be an object");
    const auto typeIt = doc.find("type");
    if (typeIt == doc.end() || !typeIt->is_string()) ctx.Fail("component without a \"type\"");
    const std::string& typeName = typeIt->get_ref<const std::string&>();
    const ComponentType* type = ComponentRegistry::Instance().Find(typeName);
    if (!type) ctx.Fail("unknown component '" + ErrorText(typeName) + "'");
    // A type registered without a factory can serve as a level in a chain but cannot be made
    // itself.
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
        // The first level of the chain with a field of this name takes the value; later levels are
        // not asked.
        for (const ComponentType* level : chain) {
            for (const FieldInfo& field : level->fields)
                if (field.name == key) {
                    // The field belongs to `level`, so its loader needs the pointer cast to that
                    // type, not to Component.
                    field.load(level->cast(component.get()), it.value(), ctx);
                    found = true;
                    break;
                }
            if (found) break;
        }
        // Unknown keys are errors, so a misspelt field is reported instead of silently keeping its
        // default.
        if (!found) ctx.Fail("unknown field");
    }
    ctx.mField.clear();
    ctx.mComponent.clear();
    return component;
}

}  // namespace

namespace {

// A copy names the nodes of the copied tree by their place in it (names may repeat there),
// and the nodes outside it by their handles.
class CopyContext : public SaveContext {
public:
    // Numbers the tree parents first and children in order, exactly as Build will append to
    // mBuilt. A root with children A and B, where A has a child X, gives root 0, A 1, X 2, B 3.
    // Changing either order alone would make references point at the wrong nodes.
    CopyContext(const Node& root, FileContext& load) : mLoad(load) {
        std::vector<const Node*> stack{&root};
        while (!stack.empty()) {
            const Node* n = stack.back();
            stack.pop_back();
            mPlace.emplace(n, mPlace.size());
            for (size_t i = n->ChildCount(); i-- > 0;)
                stack.push_back(n->Child(i));
        }
    }
    // Writes an object with one key, the form ResolveNode reads back. An outside node gets a new
    // entry in mExternal at each reference, so its index is the list's size less one.
    Json ReferenceTo(const Node* node) override {
        if (auto it = mPlace.find(node); it != mPlace.end()) return Json{{"$copy", it->second}};
        mLoad.mExternal.emplace_back(const_cast<Node*>(node));
        return Json{{"$object", mLoad.mExternal.size() - 1}};
    }

private:
    // The context that will build the copy; it must outlive this one, and the same one must be
    // passed to Build, as the "$object" numbers index its list.
    FileContext& mLoad;
    std::unordered_map<const Node*, size_t> mPlace;  // the order in which the copy is built
};

}  // namespace

struct SceneLoaderDetail {
    // Recursive: the depth limit of Parse bounds the nesting of the documents of files, and a
    // copy is as deep as the tree the program made.
    static std::unique_ptr<Node> Build(const Json& doc, Node* parent, FileContext& ctx) {
        if (!doc.is_object()) ctx.Fail("a node must be an object");
        const auto name = doc.find("name");
        if (name == doc.end() || !name->is_string()) ctx.Fail("node without a \"name\"");
        const std::string& nameText = name->get_ref<const std::string&>();
        // Copies skip this check because their references go by number, so a node named in code
        // may hold a '/'.
        if (!ctx.mCopying && nameText.find('/') != std::string::npos)
            ctx.Fail("node name '" + ErrorText(nameText) +
                     "' holds a '/', which separates the names of a path");
        auto node = std::unique_ptr<Node>(new Node(nameText));
        // Set before anything is read, so that Path() in an error line gives the full path
        // although the parent does not own this node yet.
        node->mParent = parent;
        // Must come before Fill, which builds the children: parents first is the order "$copy"
        // numbers rely on.
        ctx.mBuilt.push_back(node.get());
        Node* const outer = ctx.mNode;
        ctx.mNode = node.get();
        // Caught here, while the node still exists for the error line to name it.
        try {
            if (const auto copyOf = doc.find("copyOf"); copyOf != doc.end()) {
                // The plain node made above stays alive while the template is copied, so errors
                // can name it, and is destroyed by this assignment.
                node = CopyOfTemplate(*copyOf, ctx);
                node->mName = nameText;
                node->mParent = parent;
                // mBuilt and mNode still point at the node just destroyed and must be moved to the
                // copy before Fill uses the context.
                ctx.mBuilt.back() = node.get();
                ctx.mNode = node.get();
            }
            Fill(doc, *node, ctx);
        } catch (const SceneError&) {
            // Handlers further out must likewise pass this on without asking the context for a
            // position: once this frame unwinds, the node that mNode points at is gone.
            throw;
        } catch (const std::exception& e) {
            ctx.Fail(SceneLoader::LibraryMessage(e));
        }
        // Back to the parent, so that a later error among its own parts does not name this child.
        ctx.mNode = outer;
        return node;
    }

    // "copyOf": "templates/NAME": the node is a copy of that template's tree (its references
    // into the tree point into the copy); the node's own keys then set its name and transform.
    static std::unique_ptr<Node> CopyOfTemplate(const Json& reference, FileContext& ctx) {
        ctx.mField = "copyOf";
        const bool named =
            reference.is_string() && reference.get_ref<const std::string&>().starts_with(kTemplatePrefix);
        if (!named) ctx.Fail("expected the name of a template, \"templates/NAME\"");
        // Save writes no "copyOf", so a document made for a copy does not get here.
        if (ctx.mCopying) ctx.Fail("a copy of a tree cannot name a template to copy");
        // A template can be resolved at once, during the first pass, because it does not depend on
        // the path index of this file.
        Node* original = ctx.ResolveNode(reference);
        if (!original) ctx.Fail("no such template");
        // Copy runs with a context of its own and resolves its references before it returns, so
        // nothing from the template's tree joins this file's deferred list.
        std::unique_ptr<Node> copy = SceneLoader::Copy(*original);
        ctx.mField.clear();
        return copy;
    }

    // Reads everything but the name and "copyOf", which Build has handled. All keys are checked
    // first, so an unknown one is reported before any value is read.
    static void Fill(const Json& doc, Node& node, FileContext& ctx) {
        const bool copy = doc.contains("copyOf");
        for (auto it = doc.begin(); it != doc.end(); ++it) {
            if (std::find(kNodeKeys.begin(), kNodeKeys.end(), it.key()) == kNodeKeys.end())
                ctx.Fail("unknown node key '" + ErrorText(it.key()) + "'");
            if (copy && (it.key() == "components" || it.key() == "children"))
                ctx.Fail("a copy of a template takes its " + it.key() + " from the template");
        }
        // Only the node's own flag is read here; mActiveInHierarchy is not touched.
        ReadValue(doc, "active", node.mActiveSelf, ctx);
        ReadValue(doc, "layer", node.mLayer, ctx);
        ReadValue(doc, "position", node.mLocalPosition, ctx);
        ReadValue(doc, "rotation", node.mLocalRotation, ctx);
        ReadValue(doc, "scale", node.mLocalScale, ctx);
        if (const auto components = doc.find("components"); components != doc.end()) {
            if (!components->is_array()) ctx.Fail("\"components\" must be a list");
            for (const Json& c : *components) {
                std::unique_ptr<Component> component = BuildComponent(c, ctx);
                // Set after BuildComponent has read the fields, so field loaders run before the
                // component is given its node.
                component->mNode = &node;
                node.mComponents.push_back(std::move(component));
            }
        }
        if (const auto children = doc.find("children"); children != doc.end()) {
            if (!children->is_array()) ctx.Fail("\"children\" must be a list");
            for (const Json& c : *children)
                node.mChildren.push_back(Build(c, &node, ctx));
        }
    }

    // The reverse of Build and Fill: what it writes must be readable there, key for key. Children
    // are written in order, which keeps the numbers of CopyContext valid.
    static Json Save(const Node& node, SaveContext& ctx) {
        Json doc = Json::object();
        doc["name"] = node.mName;
        // Left out when true, as layer is when 0, so a copy is right only while a new Node starts
        // with these same values.
        if (!node.mActiveSelf) doc["active"] = false;
        if (node.mLayer != 0) doc["layer"] = node.mLayer;
        doc["position"] = {node.mLocalPosition.x, node.mLocalPosition.y, node.mLocalPosition.z};
        // Written as x, y, z, w; the codec Fill reads it with has to use the same order.
        doc["rotation"] = {node.mLocalRotation.x, node.mLocalRotation.y, node.mLocalRotation.z,
                           node.mLocalRotation.w};
        doc["scale"] = {node.mLocalScale.x, node.mLocalScale.y, node.mLocalScale.z};
        Json components = Json::array();
        for (const auto& c : node.mComponents) {
            const Component& component = *c;
            // For a polymorphic class, typeid of a reference gives the object's real class, so the
            // lookup finds the derived type and not Component.
            const ComponentType* type =
                ComponentRegistry::Instance().Find(std::type_index(typeid(component)));
            if (!type) continue;  // unregistered components are code-made and not copied
            Json cj = Json::object();
            cj["type"] = type->name;
            if (!c->Enabled()) cj["enabled"] = false;
            // Fields share one object with "type" and "enabled", so no field may bear either name:
            // it would overwrite that key here, and BuildComponent would not read it as a field.
            ComponentRegistry::Instance().ForEachField(
                *c, [&](const FieldInfo& field, void* object) { cj[field.name] = field.save(object, ctx); });
            components.push_back(std::move(cj));
        }
        if (!components.empty()) doc["components"] = std::move(components);
        if (!node.mChildren.empty()) {
            Json children = Json::array();
            for (const auto& child : node.mChildren)
                children.push_back(Save(*child, ctx));
            doc["children"] = std::move(children);
        }
        return doc;
    }
};

// The new nodes stay in `roots` until all references are resolved. A failure therefore frees them
// and adds none to the scene, though the fixed rate may have been set by then.
void SceneLoader::LoadScene(const Json& doc, const std::string& file, Scene& scene) {
    FileContext ctx(file, false);
    std::vector<std::unique_ptr<Node>> roots;
    Guarded(ctx, [&] {
        if (!doc.is_object()) ctx.Fail("a scene must be an object with \"nodes\"");
        for (auto it = doc.begin(); it != doc.end(); ++it)
            if (it.key() != "nodes" && it.key() != "fixedRate")
                ctx.Fail("unknown scene key '" + ErrorText(it.key()) + "'");
        if (const auto rate = doc.find("fixedRate"); rate != doc.end()) {
            ctx.mField = "fixedRate";
            float stepsPerSecond = 0.0f;
            FieldCodec<float>::Read(*rate, stepsPerSecond, ctx);
            // Written as a negated range so that NaN, which fails every comparison, is refused
            // too; 1 and kMaxFixedRate themselves are accepted.
            if (!(stepsPerSecond >= 1.0f && stepsPerSecond <= kMaxFixedRate))
                ctx.Fail("expected 1 to " + std::to_string(static_cast<int>(kMaxFixedRate)) +
                         " steps a second");
            ctx.mField.clear();
            scene.FixedRate(stepsPerSecond);
        }
        const auto nodes = doc.find("nodes");
        // The list is required but may be empty, which gives a scene with no roots.
        if (nodes == doc.end() || !nodes->is_array()) ctx.Fail("a scene needs a \"nodes\" list");
        for (const Json& n : *nodes)
            roots.push_back(SceneLoaderDetail::Build(n, nullptr, ctx));
        for (auto& r : roots)
            ctx.mRoots.push_back(r.get());
        ctx.ResolveAll();
    });
    for (auto& r : roots) {
        // Taken before the move, which leaves `r` empty.
        Node* n = r.get();
        scene.AdoptRoot(std::move(r));
        // Build leaves mScene alone, so this is where the whole tree gets its scene.
        n->SetSceneRecursive(&scene);
    }
}

// Loads a single tree that the caller owns and that is not yet put in a scene. References start
// with the root's own name, such as "/Door/Handle" in a tree whose root is Door.
std::unique_ptr<Node> SceneLoader::LoadNode(const Json& doc, const std::string& file) {
    FileContext ctx(file, false);
    std::unique_ptr<Node> root;
    Guarded(ctx, [&] {
        root = SceneLoaderDetail::Build(doc, nullptr, ctx);
        ctx.mRoots.push_back(root.get());
        ctx.ResolveAll();
    });
    return root;
}

// Copies by way of a JSON document, so the copy holds just what Save writes. References inside the
// tree lead to the copied nodes, and those to nodes outside it still lead to the same nodes.
std::unique_ptr<Node> SceneLoader::Copy(const Node& original) {
    FileContext load("copy of " + original.Path(), true);
    CopyContext save(original, load);
    std::unique_ptr<Node> root;
    Guarded(load, [&] {
        // Saving must come first: it fills load.mExternal, which the second pass reads.
        const Json doc = SceneLoaderDetail::Save(original, save);
        root = SceneLoaderDetail::Build(doc, nullptr, load);
        load.mRoots.push_back(root.get());
        load.ResolveAll();
    });
    return root;
}

namespace {
// Whether the arrays and objects of JSON text nest at most `limit` deep. The count is exact up
// to the text's first fault, where the parser stops.
bool WithinDepth(std::string_view text, int limit) {
    // Counts brackets outside strings only. [{"a":"]"}] reaches depth 2 at the brace and the
    // quoted bracket is ignored, so a limit of 2 accepts it and a limit of 1 does not.
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the character after a backslash, so an escaped quote does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return false;
        } else if (c == ']' || c == '}') {
            // A stray closing bracket can take this below zero, but that is a fault at which the
            // parser stops as well.
            --depth;
        }
    }
    return true;
}
}  // namespace

Json SceneLoader::Parse(std::string_view text, const std::string& label) {
    // ReadText checks the size of files before reading them; this covers text that comes from
    // elsewhere.
    if (text.size() > kMaxFileBytes)
        throw SceneError("'" + label + "': " + std::to_string(text.size()) + " bytes, more than the " +
                         std::to_string(kMaxFileBytes) + " a file may hold");
    // Counted before the parser builds anything: what reads the document afterwards (copies,
    // writing it out, the node builder) recurses. The library's own parse callback would do,
    // but it costs time in proportion to an array's length at the end of each of its objects.
    if (!WithinDepth(text, kMaxDepth))
        throw SceneError("'" + label + "': arrays and objects nested more than " + std::to_string(kMaxDepth) +
                         " deep");
    try {
        return Json::parse(text);
    } catch (const Json::exception& e) {
        throw SceneError("'" + label + "': not valid JSON: " + SceneLoader::LibraryMessage(e));
    }
}

// Opens `path` but names the file by `label` at the head of its errors. Reads the bytes as they
// are and leaves their meaning to Parse.
std::string SceneLoader::ReadText(const std::string& path, const std::string& label) {
    // With an error code the filesystem calls report failure here instead of throwing an exception
    // of their own, so callers see only SceneError for a file that cannot be opened.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) throw SceneError("'" + label + "': cannot open " + path);
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) throw SceneError("'" + label + "': cannot open " + path);
    // Checked before the buffer is allocated, so an oversized file costs no memory.
    if (size > kMaxFileBytes)
        throw SceneError("'" + label + "': " + std::to_string(size) + " bytes, more than the " +
                         std::to_string(kMaxFileBytes) + " a file may hold");
    // Binary mode keeps line ends untranslated, so the bytes read match the size asked for.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SceneError("'" + label + "': cannot open " + path);
    std::string text(static_cast<size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // If the file has shrunk since its size was taken, the text is cut to what was read and no
    // zero bytes are left at its end.
    text.resize(static_cast<size_t>(in.gcount()));
    return text;
}

Json SceneLoader::ReadFile(const std::string& path, const std::string& label) {
    return Parse(ReadText(path, label), label);
}

// Drops the bracketed prefix the JSON library puts before its messages:
// "[json.exception.type_error.302] type must be string" becomes "type must be string". Messages of
// other exceptions keep their start.
std::string SceneLoader::LibraryMessage(const std::exception& e) {
    std::string_view text = e.what();
    if (text.starts_with("[json.exception.")) {
        if (const size_t end = text.find("] "); end != std::string_view::npos) text.remove_prefix(end + 2);
    }
    // A parse error quotes what it read last, which may be a whole long text of the file.
    return ErrorText(text);
}
