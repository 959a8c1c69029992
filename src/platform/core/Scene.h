#pragma once
// A scene: its root nodes and its fixed physics rate. The engine owns the loaded scene, the
// scene of the nodes kept across scene changes, and the templates that copies are made from.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Node;
class Engine;

class Scene {
public:
    Scene(Engine& engine, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return mName; }
    Engine& GetEngine() const { return mEngine; }

    // Physics steps per second (the fixed step is its inverse).
    float FixedRate() const { return mFixedRate; }
    void FixedRate(float stepsPerSecond) { mFixedRate = stepsPerSecond; }

    // A new node, a root of this scene or a child of `parent`. Its components' Awake and
    // OnEnable run inside AddComponent when the node is active.
    Node* CreateNode(std::string name, Node* parent = nullptr);

    size_t RootCount() const { return mRoots.size(); }
    Node* RootNode(size_t index) const { return index < mRoots.size() ? mRoots[index].get() : nullptr; }
    // A node by absolute path "/A/B", or by a name anywhere in the scene ("B"), or nullptr.
    Node* Find(std::string_view pathOrName) const;

    // Templates and inactive scenes are not live: their components get no moments.
    bool IsLive() const { return mLive; }

private:
    friend class Engine;
    friend class Node;
    friend class SceneLoader;

    void AdoptRoot(std::unique_ptr<Node> node);
    std::unique_ptr<Node> ReleaseRoot(Node* node);

    Engine& mEngine;
    std::string mName;
    float mFixedRate = 50.0f;
    bool mLive = true;
    std::vector<std::unique_ptr<Node>> mRoots;
};
