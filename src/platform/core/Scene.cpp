/*
 * Builds a scene's trees of nodes and looks nodes up in them. Ownership runs downwards: mRoots
 * owns the roots and a parent's mChildren owns its children, so the raw pointers handed out are
 * borrowed. CreateNode links a node into its place before it works out the active state, which
 * depends on the parent or, for a root, on mLive.
 */
#include "platform/core/Scene.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Node.h"

Scene::Scene(Engine& engine, std::string name) : mEngine(engine), mName(std::move(name)) {}

// Destroys the roots one at a time, last first; the vector's own destructor promises no order.
Scene::~Scene() {
    while (!mRoots.empty()) mRoots.pop_back();
}

Node* Scene::CreateNode(std::string name, Node* parent) {
    auto node = std::unique_ptr<Node>(new Node(std::move(name)));
    Node* n = node.get();
    n->mScene = this;
    if (parent) {
        n->mParent = parent;
        // The parent's scene replaces this one, so a child belongs where its parent does.
        n->mScene = parent->mScene;
        parent->mChildren.push_back(std::move(node));
        n->UpdateActiveInHierarchy(parent->mActiveInHierarchy);
    } else {
        AdoptRoot(std::move(node));
        n->UpdateActiveInHierarchy(mLive);
    }
    return n;
}

Node* Scene::Find(std::string_view pathOrName) const {
    if (pathOrName.starts_with('/')) {
        std::string_view rest = pathOrName.substr(1);
        const size_t slash = rest.find('/');
        const std::string_view rootName = rest.substr(0, slash);
        for (const auto& root : mRoots)
            if (root->Name() == rootName) {
                if (slash == std::string_view::npos) return root.get();
                // With two roots named A, "/A/B" goes on to the second when the first has no B.
                if (Node* n = root->Find(rest.substr(slash + 1))) return n;
            }
        return nullptr;
    }
    // A name anywhere, depth first in scene order.
    std::vector<Node*> stack;
    for (auto it = mRoots.rbegin(); it != mRoots.rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        if (n->Name() == pathOrName) return n;
        for (size_t i = n->ChildCount(); i-- > 0;) stack.push_back(n->Child(i));
    }
    return nullptr;
}

void Scene::AdoptRoot(std::unique_ptr<Node> node) {
    node->mParent = nullptr;
    mRoots.push_back(std::move(node));
}

// Hands ownership to the caller, or returns nullptr when `node` is not a root here.
std::unique_ptr<Node> Scene::ReleaseRoot(Node* node) {
    auto it = std::find_if(mRoots.begin(), mRoots.end(), [node](auto& p) { return p.get() == node; });
    if (it == mRoots.end()) return nullptr;
    std::unique_ptr<Node> owned = std::move(*it);
    mRoots.erase(it);
    return owned;
}
