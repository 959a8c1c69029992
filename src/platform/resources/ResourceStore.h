#pragma once
// The assets of one engine, by name: textures, bytes, text, fonts and materials loaded from
// the asset root (then from the assets the build generated), each loaded once and shared.
//
// Counting: every counted Load adds a user and Release takes one away; the store lets an
// asset go when its last user has released it. Loads for scenes and materials are not
// counted: the scene holds the asset, and UnloadUnusedAssets lets go of every asset that
// nothing outside the store holds any more, counted or not.
//
// File names: a texture "a/b" is a/b.png, a/b.jpg or a/b.jpeg (or a/b itself when the name
// ends so); bytes are a/b or a/b.bytes; text a/b, a/b.txt, a/b.json or a/b.csv; a font
// a/b, a/b.ttf or a/b.otf; a material a/b.mat (JSON, see assets/README.md).
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Engine.h"

class Font;
class Material;
class TextAsset;
class Texture2D;

class ResourceStore : public EngineService {
public:
    enum class Kind { TEXTURE, BYTES, TEXT, FONT, MATERIAL };

    ResourceStore();
    ~ResourceStore() override;

    // The folders searched, in order: the asset root of the moment, then the assets the
    // build generated; or the folders set here (tests).
    std::vector<std::string> Roots() const;
    void Roots(std::vector<std::string> roots) { mRoots = std::move(roots); }

    // The asset, or nullptr when no file has that name or its content is broken (a broken
    // file is logged once as a warning naming it; a missing one is for the caller to judge).
    std::shared_ptr<Texture2D> LoadTexture(std::string_view name, bool counted = true);
    std::shared_ptr<TextAsset> LoadBytes(std::string_view name, bool counted = true);
    std::shared_ptr<TextAsset> LoadText(std::string_view name, bool counted = true);
    std::shared_ptr<Font> LoadFont(std::string_view name, bool counted = true);
    // The last drawing order a material file may give (-1: the shader's own).
    static constexpr int kMaxRenderQueue = 5000;
    // A material; on failure `error` says why in one line naming the material and the key
    // (no such file, bad JSON, unknown shader, a value of the wrong kind).
    std::shared_ptr<Material> LoadMaterial(std::string_view name, bool counted = true,
                                           std::string* error = nullptr);

    // Takes one user away; false for an asset the store does not hold.
    bool Release(const void* asset);
    // Lets go of every asset nothing else holds; answers how many went.
    int UnloadUnusedAssets();
    // Counted users of an asset (0 for one the store does not hold).
    int ReferenceCount(const void* asset) const;
    bool Holds(const void* asset) const { return mByAsset.count(asset) != 0; }
    // The name an asset was loaded under; nullptr for one the store did not load.
    const std::string* NameOf(const void* asset) const;

    // Materials made at run time (copies) that a scene copy must refer to again: a name that
    // FindMaterial resolves while the material lives.
    std::string RuntimeName(const std::shared_ptr<Material>& material);
    std::shared_ptr<Material> FindRuntimeMaterial(std::string_view name) const;

    // Logs `message` as a warning the first time `key` is seen.
    void WarnOnce(const std::string& key, const std::string& message);
    // Reads a whole file of at most `maxBytes`; a larger one is refused unread, with one warning.
    bool ReadBounded(const std::string& file, uintmax_t maxBytes, std::vector<uint8_t>& out);

    // The file of an asset: the first root and ending that exists; empty when none does.
    std::string FindFile(std::string_view name, Kind kind) const;

private:
    struct Entry {
        std::shared_ptr<void> asset;
        int refs = 0;
        std::string name;
    };
    template <class T>
    std::shared_ptr<T> Cached(Kind kind, std::string_view name, bool counted);
    void Keep(Kind kind, std::string_view name, std::shared_ptr<void> asset, bool counted);
    static std::string Key(Kind kind, std::string_view name);

    std::vector<std::string> mRoots;                        // empty: the default roots
    std::unordered_map<std::string, Entry> mEntries;        // by Key(kind, name)
    std::unordered_map<const void*, std::string> mByAsset;  // asset -> key
    std::unordered_map<std::string, std::weak_ptr<Material>> mRuntime;
    std::set<std::string> mWarned;
};
