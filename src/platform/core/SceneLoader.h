#pragma once
// Reads scene and template files into nodes, and writes nodes back for copies.
//
// A scene file:    {"fixedRate": 50, "nodes": [NODE, ...]}
// A template file: NODE
// NODE:            {"name": "Chip", "active": true, "layer": 0, "position": [x, y, z],
//                   "rotation": [x, y, z] (Euler degrees) or [x, y, z, w], "scale": [x, y, z],
//                   "components": [{"type": "CoinScript", "enabled": true, "Field": value, ...}],
//                   "children": [NODE, ...]}
// Only "name" is required. See assets/README.md for the field values.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

class Node;
class Scene;

class SceneLoader {
public:
    // Builds the roots of a scene document into `scene`; `file` names the file in errors.
    // Throws SceneError. References are resolved before this returns; no moment has run.
    static void LoadScene(const nlohmann::json& doc, const std::string& file, Scene& scene);
    // Builds one node tree (a template) that belongs to no scene yet. Throws SceneError.
    static std::unique_ptr<Node> LoadNode(const nlohmann::json& doc, const std::string& file);
    // A copy of a node tree through its persisted fields; references into the tree point
    // into the copy, references out of it stay.
    static std::unique_ptr<Node> Copy(const Node& original);
    // Reads a JSON file; throws SceneError naming the file for a missing or malformed one.
    static nlohmann::json ReadFile(const std::string& path, const std::string& label);
};
