#pragma once
// Reads scene and template files into nodes, and writes nodes back for copies.
//
// A scene file:    {"fixedRate": 50, "nodes": [NODE, ...]}
// A template file: NODE
// NODE:            {"name": "Chip", "active": true, "layer": 0, "position": [x, y, z],
//                   "rotation": [x, y, z] (Euler degrees) or [x, y, z, w], "scale": [x, y, z],
//                   "components": [{"type": "CoinScript", "enabled": true, "Field": value, ...}],
//                   "children": [NODE, ...]}
// Only "name" is required. See assets/README.md for the field values and the limits.
//
// Every JSON file the engine reads (scenes, templates, materials, meshes, region tables) goes
// through Parse, which holds the limits below: whatever a file holds, it loads or gives one
// SceneError line, and nothing after Parse recurses deeper than kMaxDepth.
#include <cstddef>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

class Node;
class Scene;

class SceneLoader {
public:
    // The largest JSON file read, in bytes.
    static constexpr size_t kMaxFileBytes = size_t{16} << 20;
    // How deep arrays and objects may nest in a JSON file.
    static constexpr int kMaxDepth = 256;
    // The most physics steps a second a scene may ask for ("fixedRate").
    static constexpr float kMaxFixedRate = 1000.0f;

    // Builds the roots of a scene document into `scene`; `file` names the file in errors.
    // Throws SceneError. References are resolved before this returns; no moment has run.
    static void LoadScene(const nlohmann::json& doc, const std::string& file, Scene& scene);
    // Builds one node tree (a template) that belongs to no scene yet. Throws SceneError.
    static std::unique_ptr<Node> LoadNode(const nlohmann::json& doc, const std::string& file);
    // A copy of a node tree through its persisted fields; references into the tree point
    // into the copy, references out of it stay. Names need not be unique or free of '/'.
    static std::unique_ptr<Node> Copy(const Node& original);

    // JSON text within the limits above; throws SceneError "'label': ..." for anything else
    // (bad syntax, a number too large for a double, too deep, too large).
    static nlohmann::json Parse(std::string_view text, const std::string& label);
    // A file's text; throws SceneError naming the file for a missing or oversized one.
    static std::string ReadText(const std::string& path, const std::string& label);
    // ReadText, then Parse.
    static nlohmann::json ReadFile(const std::string& path, const std::string& label);
    // What went wrong, for an error line: the JSON library's messages without the
    // "[json.exception.type_error.302] " before them, any other exception's as it is.
    static std::string LibraryMessage(const std::exception& e);
};
