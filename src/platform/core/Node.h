#pragma once
// A node of a scene: name, active flag, layer, local transform, children and components.
// A node owns its children and its components. Coordinates follow the game engine the
// components were written for: left-handed, +y up, +z away from the viewer, Euler angles in
// degrees applied z, then x, then y.
#include <any>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Object.h"

class Component;
class Scene;

enum class SendMessageOptions { REQUIRE_RECEIVER, DONT_REQUIRE_RECEIVER };

class Node final : public Object {
public:
    ~Node() override;

    const std::string& Name() const { return mName; }
    void Name(std::string name) { mName = std::move(name); }
    // "/Table/Layout1": the names from the scene root down to this node.
    std::string Path() const;

    int Layer() const { return mLayer; }
    void Layer(int layer) { mLayer = layer; }

    // Activation. OnEnable / OnDisable run on every change of ActiveInHierarchy; a node
    // that was inactive since its creation gets Awake when it is first activated.
    bool ActiveSelf() const { return mActiveSelf; }
    bool ActiveInHierarchy() const { return mActiveInHierarchy; }
    void SetActive(bool active);

    // Transform, local to the parent.
    const glm::vec3& LocalPosition() const { return mLocalPosition; }
    void LocalPosition(const glm::vec3& position);
    const glm::quat& LocalRotation() const { return mLocalRotation; }
    void LocalRotation(const glm::quat& rotation);
    glm::vec3 LocalEulerAngles() const;
    void LocalEulerAngles(const glm::vec3& degrees);
    const glm::vec3& LocalScale() const { return mLocalScale; }
    void LocalScale(const glm::vec3& scale);

    // Transform in the world.
    glm::vec3 Position() const;
    void Position(const glm::vec3& position);
    glm::quat Rotation() const;
    void Rotation(const glm::quat& rotation);
    glm::vec3 EulerAngles() const;
    void EulerAngles(const glm::vec3& degrees);
    glm::vec3 LossyScale() const;
    const glm::mat4& LocalToWorldMatrix() const;
    glm::mat4 WorldToLocalMatrix() const;
    glm::vec3 TransformPoint(const glm::vec3& point) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& point) const;
    glm::vec3 TransformDirection(const glm::vec3& direction) const;
    glm::vec3 InverseTransformDirection(const glm::vec3& direction) const;
    glm::vec3 Forward() const { return TransformDirection({0, 0, 1}); }
    glm::vec3 Up() const { return TransformDirection({0, 1, 0}); }
    glm::vec3 Right() const { return TransformDirection({1, 0, 0}); }
    // Counts every change of this node's world transform; renderers and colliders compare it.
    uint64_t TransformVersion() const;

    // Hierarchy.
    Node* Parent() const { return mParent; }
    Node& Root();
    Scene* GetScene() const { return mScene; }
    size_t ChildCount() const { return mChildren.size(); }
    Node* Child(size_t index) const { return index < mChildren.size() ? mChildren[index].get() : nullptr; }
    size_t SiblingIndex() const;
    // A direct child by name, or nullptr.
    Node* FindChild(std::string_view name) const;
    // A descendant by a relative path "A/B/C", or nullptr.
    Node* Find(std::string_view path) const;
    bool IsChildOf(const Node& ancestor) const;
    // Moves this node under `parent` (nullptr: a root of its scene). Local values stay, so the
    // node keeps its place relative to the new parent; with worldPositionStays the world pose
    // stays instead. Activation changes run their moments.
    void SetParent(Node* parent, bool worldPositionStays = false);

    // Components. Look-up by type includes base classes.
    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    // Adds an already made component (the scene loader's path).
    Component* AddComponent(std::unique_ptr<Component> component);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return mComponents; }

    // Named messages: every component of this node whose type answers `name` receives it,
    // disabled ones included; nothing is sent to an inactive node. With REQUIRE_RECEIVER, no
    // receiver is a logged error. SendMessageUpwards goes on through every parent.
    void SendMessage(std::string_view name, const std::any& arg = {},
                     SendMessageOptions options = SendMessageOptions::REQUIRE_RECEIVER);
    void SendMessageUpwards(std::string_view name, const std::any& arg = {},
                            SendMessageOptions options = SendMessageOptions::REQUIRE_RECEIVER);
    void BroadcastMessage(std::string_view name, const std::any& arg = {},
                          SendMessageOptions options = SendMessageOptions::REQUIRE_RECEIVER);

    // Whether the node has been destroyed and waits for the end of the frame to go.
    bool IsDestroyed() const { return mDestroyed; }

private:
    friend class Scene;
    friend class Engine;
    friend class Component;
    friend class SceneLoader;
    friend struct SceneLoaderDetail;
    explicit Node(std::string name);

    void MarkTransformChanged();
    void UpdateActiveInHierarchy(bool parentActive);
    void CollectComponents(std::vector<Component*>& out, bool includeInactive) const;
    void SetSceneRecursive(Scene* scene);
    int DeliverMessage(std::string_view name, const std::any& arg);

    std::string mName;
    bool mActiveSelf = true;
    bool mActiveInHierarchy = false;  // set when the node joins an active parent or scene
    bool mDestroyed = false;
    int mLayer = 0;
    glm::vec3 mLocalPosition{0.0f};
    glm::quat mLocalRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 mLocalScale{1.0f};
    mutable glm::mat4 mWorld{1.0f};
    mutable bool mWorldDirty = true;
    mutable uint64_t mTransformVersion = 1;
    Node* mParent = nullptr;
    Scene* mScene = nullptr;
    std::vector<std::unique_ptr<Node>> mChildren;
    std::vector<std::unique_ptr<Component>> mComponents;
};

// Quaternion of Euler angles in degrees, applied z, then x, then y; and back.
glm::quat EulerToQuat(const glm::vec3& degrees);
glm::vec3 QuatToEuler(const glm::quat& rotation);

#include "platform/core/Component.h"

template <class T, class... Args>
T* Node::AddComponent(Args&&... args) {
    return static_cast<T*>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...)));
}

template <class T>
T* Node::GetComponent() const {
    for (const auto& c : mComponents)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> Node::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : mComponents)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T>
T* Node::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !mActiveInHierarchy) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const auto& child : mChildren)
        if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> Node::GetComponentsInChildren(bool includeInactive) const {
    std::vector<Component*> all;
    CollectComponents(all, includeInactive);
    std::vector<T*> out;
    for (Component* c : all)
        if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    return out;
}

template <class T>
T* Node::GetComponentInParent() const {
    for (const Node* n = this; n; n = n->mParent)
        if (T* t = n->GetComponent<T>()) return t;
    return nullptr;
}
