/*
 * Keeps a tree of owned nodes consistent in three respects: world transforms, active state, and
 * the registration of components with the engine. Local transform values are what is stored; a
 * change marks the whole subtree dirty, and a world matrix is rebuilt when next read. Activation
 * flows from parent to child and drives Awake, OnEnable and OnDisable. Those calls may change the
 * same node again, so flags are set before a call and tested afresh after it. Messages are
 * delivered one node at a time, then repeated up or down the tree.
 */
#include "platform/core/Node.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace {
bool IsLiveScene(const Scene* scene) { return scene && scene->IsLive(); }
}  // namespace

glm::quat EulerToQuat(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    // The rightmost factor acts first: z, then x, then y. QuatToEuler is derived from this exact
    // order, so the two must change together.
    return qy * qx * qz;
}

glm::vec3 QuatToEuler(const glm::quat& q) {
    // Inverse of qy * qx * qz: read the rotation matrix's third column and second row.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // The third column is (cos x sin y, -sin x, cos x cos y). The clamp stops rounding from
    // pushing the sine past 1, where asin gives NaN.
    const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sx), y, z;
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Within about 0.8 degrees of x = 90 or -90, y and z turn about the same axis, so z is
        // taken as 0 and y carries the whole turn.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    glm::vec3 d = glm::degrees(glm::vec3(x, y, z));
    // asin and atan2 also answer negative angles; -30 becomes 330.
    for (int i = 0; i < 3; ++i)
        if (d[i] < 0.0f) d[i] += 360.0f;
    return d;
}

Node::Node(std::string name) : mName(std::move(name)) {}

Node::~Node() {
    // Children and components go first and in reverse, while this node is still whole.
    while (!mChildren.empty()) mChildren.pop_back();
    while (!mComponents.empty()) mComponents.pop_back();
}

std::string Node::Path() const {
    // Measured first and written once: deep trees would otherwise copy the path at each level.
    size_t length = 0;
    for (const Node* n = this; n; n = n->mParent)
        length += 1 + n->mName.size();
    std::string path(length, '/');
    // Fills from the end, over a string of slashes. For "/Table/Layout1" the length is 14:
    // "Layout1" goes in at 7, the slash at 6 is stepped over, and "Table" goes in at 1.
    for (const Node* n = this; n; n = n->mParent) {
        length -= n->mName.size();
        path.replace(length, n->mName.size(), n->mName);
        --length;
    }
    return path;
}

void Node::SetActive(bool active) {
    if (mActiveSelf == active) return;
    mActiveSelf = active;
    // A root has no parent to follow, so the scene being live stands in for an active parent.
    const bool parentActive = mParent ? mParent->mActiveInHierarchy : IsLiveScene(mScene);
    UpdateActiveInHierarchy(parentActive);
}

void Node::UpdateActiveInHierarchy(bool parentActive) {
    const bool now = parentActive && mActiveSelf && IsLiveScene(mScene);
    if (now == mActiveInHierarchy) {
        // Still walk down: a child may differ (a re-parented subtree).
        for (size_t i = 0; i < mChildren.size(); ++i) mChildren[i]->UpdateActiveInHierarchy(now);
        return;
    }
    mActiveInHierarchy = now;
    if (now) {
        for (size_t i = 0; i < mComponents.size(); ++i) {
            Component* c = mComponents[i].get();
            // Awake runs once per component, even for a disabled one; only OnEnable depends on
            // mEnabled.
            if (!c->mAwake && !c->mDestroyed) {
                c->mAwake = true;
                Engine::Call(*c, "Awake", [](Component& x) { x.Awake(); });
            }
            // Awake may have deactivated the node, or disabled or destroyed the component, so
            // everything is tested again. mEnabledCalled is set before the call so that a nested
            // update does not run OnEnable twice.
            if (mActiveInHierarchy && c->mEnabled && !c->mEnabledCalled && !c->mDestroyed) {
                c->mEnabledCalled = true;
                Engine::Call(*c, "OnEnable", [](Component& x) { x.OnEnable(); });
            }
        }
    } else {
        for (size_t i = 0; i < mComponents.size(); ++i) {
            Component* c = mComponents[i].get();
            // mEnabledCalled pairs the two calls: a component that never had OnEnable gets no
            // OnDisable, though its tasks are stopped all the same.
            if (c->mEnabledCalled) {
                c->mEnabledCalled = false;
                Engine::Call(*c, "OnDisable", [](Component& x) { x.OnDisable(); });
            }
            c->StopAllTasks();
        }
    }
    // Passes the current flag rather than `now`, because a component's callback may have switched
    // this node meanwhile.
    for (size_t i = 0; i < mChildren.size(); ++i) mChildren[i]->UpdateActiveInHierarchy(mActiveInHierarchy);
}

// ---- transform ----------------------------------------------------------------------------

void Node::MarkTransformChanged() {
    mWorldDirty = true;
    ++mTransformVersion;
    for (auto& child : mChildren) child->MarkTransformChanged();
}

void Node::LocalPosition(const glm::vec3& position) {
    mLocalPosition = position;
    MarkTransformChanged();
}
void Node::LocalRotation(const glm::quat& rotation) {
    mLocalRotation = rotation;
    MarkTransformChanged();
}
glm::vec3 Node::LocalEulerAngles() const { return QuatToEuler(mLocalRotation); }
void Node::LocalEulerAngles(const glm::vec3& degrees) { LocalRotation(EulerToQuat(degrees)); }
void Node::LocalScale(const glm::vec3& scale) {
    mLocalScale = scale;
    MarkTransformChanged();
}

const glm::mat4& Node::LocalToWorldMatrix() const {
    if (mWorldDirty) {
        glm::mat4 local = glm::translate(glm::mat4(1.0f), mLocalPosition) * glm::mat4_cast(mLocalRotation) *
                          glm::scale(glm::mat4(1.0f), mLocalScale);
        // Scale applies first, then rotation, then translation, then the parent's matrix. Reading
        // the parent this way refreshes any dirty ancestors first.
        mWorld = mParent ? mParent->LocalToWorldMatrix() * local : local;
        mWorldDirty = false;
    }
    return mWorld;
}
glm::mat4 Node::WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }
uint64_t Node::TransformVersion() const { return mTransformVersion; }

glm::vec3 Node::Position() const { return glm::vec3(LocalToWorldMatrix()[3]); }
void Node::Position(const glm::vec3& position) {
    LocalPosition(mParent ? mParent->InverseTransformPoint(position) : position);
}
glm::quat Node::Rotation() const { return mParent ? mParent->Rotation() * mLocalRotation : mLocalRotation; }
// Solves parent * local = rotation for the local part, so the inverse stands on the left.
void Node::Rotation(const glm::quat& rotation) {
    LocalRotation(mParent ? glm::inverse(mParent->Rotation()) * rotation : rotation);
}
glm::vec3 Node::EulerAngles() const { return QuatToEuler(Rotation()); }
void Node::EulerAngles(const glm::vec3& degrees) { Rotation(EulerToQuat(degrees)); }
// Multiplies the scales axis by axis and ignores rotations between levels: a parent of (2, 2, 2)
// and a local (1, 3, 1) give (2, 6, 2). A skew from a rotated child under uneven scale shows only
// in the matrix.
glm::vec3 Node::LossyScale() const { return mParent ? mParent->LossyScale() * mLocalScale : mLocalScale; }
glm::vec3 Node::TransformPoint(const glm::vec3& p) const { return glm::vec3(LocalToWorldMatrix() * glm::vec4(p, 1)); }
glm::vec3 Node::InverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(WorldToLocalMatrix() * glm::vec4(p, 1));
}
// Directions use rotation alone, so neither position nor scale changes them and their length
// stays.
glm::vec3 Node::TransformDirection(const glm::vec3& d) const { return Rotation() * d; }
glm::vec3 Node::InverseTransformDirection(const glm::vec3& d) const { return glm::inverse(Rotation()) * d; }

// ---- hierarchy ----------------------------------------------------------------------------

Node& Node::Root() {
    Node* n = this;
    while (n->mParent) n = n->mParent;
    return *n;
}

size_t Node::SiblingIndex() const {
    // Roots are held by the scene, not by a parent, so the answer for them is 0 whatever their
    // place.
    if (!mParent) return 0;
    for (size_t i = 0; i < mParent->mChildren.size(); ++i)
        if (mParent->mChildren[i].get() == this) return i;
    return 0;
}

Node* Node::FindChild(std::string_view name) const {
    for (const auto& child : mChildren)
        if (child->mName == name) return child.get();
    return nullptr;
}

// Walks one name at a time from this node. Empty parts are skipped, so "/A//B" finds the same node
// as "A/B", and an empty path answers this node itself.
Node* Node::Find(std::string_view path) const {
    const Node* n = this;
    while (!path.empty() && n) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        if (!part.empty()) n = n->FindChild(part);
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Node*>(n);
}

// A node counts as a child of itself, which also makes SetParent refuse a node as its own parent.
bool Node::IsChildOf(const Node& ancestor) const {
    for (const Node* n = this; n; n = n->mParent)
        if (n == &ancestor) return true;
    return false;
}

void Node::SetSceneRecursive(Scene* scene) {
    const bool wasLive = IsLiveScene(mScene);
    mScene = scene;
    const bool live = IsLiveScene(scene);
    // Also taken when the scene was live already but the first component has no engine yet. The
    // test of mEngine for each component keeps one from being registered twice.
    if (wasLive != live || (live && mComponents.size() && !mComponents.front()->mEngine)) {
        for (auto& c : mComponents) {
            if (live && !c->mEngine)
                scene->GetEngine().Register(*c);
            else if (!live && c->mEngine)
                c->mEngine->Unregister(*c);
        }
    }
    for (auto& child : mChildren) child->SetSceneRecursive(scene);
}

void Node::SetParent(Node* parent, bool worldPositionStays) {
    if (parent == mParent) return;
    if (parent && parent->IsChildOf(*this)) {
        Log::Error("node " + Path() + ": cannot become a child of its own descendant " + parent->Path());
        return;
    }
    // The world pose has to be read before mParent changes, as it is computed through the old
    // parent.
    const glm::vec3 worldPos = Position();
    const glm::quat worldRot = Rotation();
    const glm::vec3 worldScale = LossyScale();

    // Holds ownership between the old owner and the new one; without it, erasing the entry would
    // delete this node.
    std::unique_ptr<Node> self;
    if (mParent) {
        auto& siblings = mParent->mChildren;
        auto it = std::find_if(siblings.begin(), siblings.end(), [this](auto& p) { return p.get() == this; });
        self = std::move(*it);
        siblings.erase(it);
    } else if (mScene) {
        self = mScene->ReleaseRoot(this);
    }
    if (!self) {
        Log::Error("node " + Path() + ": not owned by a parent or a scene");
        return;
    }
    Scene* newScene = parent ? parent->mScene : mScene;
    mParent = parent;
    if (parent)
        parent->mChildren.push_back(std::move(self));
    else
        newScene->AdoptRoot(std::move(self));
    // Registration comes before the activation update at the end, so components are known to the
    // engine by the time Awake runs.
    if (newScene != mScene) SetSceneRecursive(newScene);

    if (worldPositionStays) {
        // Expresses the old world pose in the new parent's space. With a world scale of 6 under a
        // parent scale of 2, the local scale becomes 3.
        mLocalPosition = mParent ? mParent->InverseTransformPoint(worldPos) : worldPos;
        mLocalRotation = mParent ? glm::inverse(mParent->Rotation()) * worldRot : worldRot;
        const glm::vec3 parentScale = mParent ? mParent->LossyScale() : glm::vec3(1.0f);
        mLocalScale = worldScale / parentScale;
    }
    MarkTransformChanged();
    // Comes last, so that Awake and OnEnable see the final parent, scene and transform.
    UpdateActiveInHierarchy(mParent ? mParent->mActiveInHierarchy : IsLiveScene(mScene));
}

// ---- components ---------------------------------------------------------------------------

Component* Node::AddComponent(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->mNode = this;
    mComponents.push_back(std::move(component));
    if (IsLiveScene(mScene)) {
        mScene->GetEngine().Register(*c);
        // On an inactive node Awake waits for UpdateActiveInHierarchy, which finds mAwake still
        // false.
        if (mActiveInHierarchy) {
            c->mAwake = true;
            Engine::Call(*c, "Awake", [](Component& x) { x.Awake(); });
            if (c->mEnabled && mActiveInHierarchy && !c->mDestroyed && !c->mEnabledCalled) {
                c->mEnabledCalled = true;
                Engine::Call(*c, "OnEnable", [](Component& x) { x.OnEnable(); });
            }
        }
    }
    return c;
}

void Node::CollectComponents(std::vector<Component*>& out, bool includeInactive) const {
    // Cutting off here loses no active node, since nothing below an inactive node is active.
    // Output order is a node's own components, then each child's subtree.
    if (!includeInactive && !mActiveInHierarchy) return;
    for (const auto& c : mComponents) out.push_back(c.get());
    for (const auto& child : mChildren) child->CollectComponents(out, includeInactive);
}

// ---- messages -----------------------------------------------------------------------------

int Node::DeliverMessage(std::string_view name, const std::any& arg) {
    if (!mActiveInHierarchy) return 0;
    int receivers = 0;
    // Index loop: a handler may add components or destroy this node's others.
    for (size_t i = 0; i < mComponents.size(); ++i) {
        Component* c = mComponents[i].get();
        const MessageMap::Handler* handler = c->Messages().Find(name);
        if (!handler) continue;
        // Counted before the call, so a handler that throws is still a receiver; its error is
        // logged and the remaining components get the message.
        ++receivers;
        try {
            std::optional<Routine> task = (*handler)(*c, arg);
            if (task) c->StartTask(std::string(name), std::move(*task));
        } catch (const std::exception& e) {
            Log::Error(c->TypeName() + " on " + Path() + ": message '" + std::string(name) + "': " + e.what());
        }
    }
    return receivers;
}

void Node::SendMessage(std::string_view name, const std::any& arg, SendMessageOptions options) {
    // A handler may cause this node to be deleted; the handle tells whether Path() can still be
    // called.
    Ref<Node> self(this);
    const int receivers = DeliverMessage(name, arg);
    if (receivers == 0 && options == SendMessageOptions::REQUIRE_RECEIVER)
        Log::Error("node " + (self ? Path() : std::string("(destroyed)")) + ": message '" + std::string(name) +
                   "' has no receiver");
}

void Node::SendMessageUpwards(std::string_view name, const std::any& arg, SendMessageOptions options) {
    int receivers = 0;
    // Taken before delivery, because handlers may rename, move or destroy nodes.
    const std::string path = Path();
    for (Ref<Node> n(this); n; n = Ref<Node>(n->mParent)) receivers += n->DeliverMessage(name, arg);
    if (receivers == 0 && options == SendMessageOptions::REQUIRE_RECEIVER)
        Log::Error("node " + path + ": message '" + std::string(name) + "' has no receiver up its parents");
}

void Node::BroadcastMessage(std::string_view name, const std::any& arg, SendMessageOptions options) {
    // The receivers are gathered before any handler runs: nodes added meanwhile are not visited,
    // and deleted ones read as empty and are skipped.
    std::vector<Ref<Node>> all;
    std::vector<const Node*> stack{this};
    while (!stack.empty()) {
        const Node* n = stack.back();
        stack.pop_back();
        all.emplace_back(const_cast<Node*>(n));
        // Pushed in reverse so the first child is popped first. For A with children B and C, and D
        // under B, the order is A, B, D, C.
        for (auto it = n->mChildren.rbegin(); it != n->mChildren.rend(); ++it) stack.push_back(it->get());
    }
    int receivers = 0;
    const std::string path = Path();
    for (auto& n : all)
        if (n) receivers += n->DeliverMessage(name, arg);
    if (receivers == 0 && options == SendMessageOptions::REQUIRE_RECEIVER)
        Log::Error("node " + path + ": message '" + std::string(name) + "' has no receiver below it");
}
