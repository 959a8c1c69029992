/*
 * Loads textures, byte and text assets, fonts and materials by name from the asset roots and
 * shares one object per kind and name. A load asks the cache first, then finds the file, checks
 * its size or content, builds the asset and records it. mEntries owns the assets under a
 * kind-and-name key, and mByAsset leads from an asset's address back to that key, so the two
 * change together. Counted loads are paired with Release; whatever else the store holds goes when
 * UnloadUnusedAssets finds no other owner. Materials made at run time are only watched, under
 * names of their own.
 */
#include "platform/resources/ResourceStore.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "platform/core/Application.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/SceneError.h"
#include "platform/core/SceneLoader.h"
#include "platform/render/Font.h"
#include "platform/render/Material.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture2D.h"
#include "platform/resources/TextAsset.h"

namespace {
// The order is the order FindFile tries them in. An empty ending stands for the name as given, so
// a text "level" is looked for as "level", then "level.txt", "level.json" and "level.csv".
// Textures have no empty ending: a file without a picture ending is not found as one.
const std::vector<std::string_view>& Endings(ResourceStore::Kind kind) {
    static const std::vector<std::string_view> texture = {".png", ".jpg", ".jpeg"};
    static const std::vector<std::string_view> bytes = {"", ".bytes"};
    static const std::vector<std::string_view> text = {"", ".txt", ".json", ".csv"};
    static const std::vector<std::string_view> font = {"", ".ttf", ".otf"};
    static const std::vector<std::string_view> material = {".mat"};
    switch (kind) {
        case ResourceStore::Kind::TEXTURE:
            return texture;
        case ResourceStore::Kind::BYTES:
            return bytes;
        case ResourceStore::Kind::TEXT:
            return text;
        case ResourceStore::Kind::FONT:
            return font;
        case ResourceStore::Kind::MATERIAL:
            return material;
    }
    return bytes;
}

bool ReadFile(const std::string& path, std::vector<uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// A picture file larger than this is refused unread: twice the largest picture Texture2D
// decodes, as RGBA, leaves room for any honest PNG or JPEG of it.
constexpr uintmax_t kMaxImageFileBytes = 2 * 4 * static_cast<uintmax_t>(Texture2D::MAX_IMAGE_PIXELS);
// Texts are the JSON and language files, which no reader takes past 16 MiB; byte assets hold
// pictures (a JPEG atlas) and take what a picture file may; a font file of 64 MiB holds any font.
constexpr uintmax_t kMaxTextFileBytes = uintmax_t{16} << 20;
// 2 * 4 * 4096 * 4096 = 134,217,728 bytes, or 128 MiB.
constexpr uintmax_t kMaxBytesFileBytes = kMaxImageFileBytes;
constexpr uintmax_t kMaxFontFileBytes = uintmax_t{64} << 20;

// The format a picture file's ending promises (FindFile finds only the endings of the table);
// NONE for an ending that promises no picture.
Texture2D::ImageFormat FormatOfEnding(std::string_view file) {
    if (file.ends_with(".png")) return Texture2D::ImageFormat::PNG;
    if (file.ends_with(".jpg") || file.ends_with(".jpeg")) return Texture2D::ImageFormat::JPEG;
    return Texture2D::ImageFormat::NONE;
}

// The match is case-sensitive: "a.png" has an ending, while "a.PNG" has none and is looked for as
// "a.PNG.png" and so on.
bool EndsWithImageExtension(std::string_view name) {
    for (std::string_view e : Endings(ResourceStore::Kind::TEXTURE))
        if (name.ends_with(e)) return true;
    return false;
}
}  // namespace

ResourceStore::ResourceStore() = default;

// Roots set on the store replace the application's altogether. Without them the list is built
// afresh at each call, the asset root ahead of the generated one, and FindFile takes the first
// root that has the file.
std::vector<std::string> ResourceStore::Roots() const {
    if (!mRoots.empty()) return mRoots;
    std::vector<std::string> roots{Application::AssetRoot()};
    if (!Application::GeneratedAssetRoot().empty()) roots.push_back(Application::GeneratedAssetRoot());
    return roots;
}

ResourceStore::~ResourceStore() = default;

// The kind in front keeps one name apart across kinds: the same file loaded as bytes and as text
// makes two entries.
std::string ResourceStore::Key(Kind kind, std::string_view name) {
    return std::to_string(static_cast<int>(kind)) + ":" + std::string(name);
}

// Answers an empty string when nothing matches. The root outranks the ending: "icon.jpeg" in the
// first root wins over "icon.png" in the second.
std::string ResourceStore::FindFile(std::string_view name, Kind kind) const {
    // Names stay below their root.
    if (name.empty() || name.starts_with('/') || name.find("..") != std::string_view::npos) return {};
    // With an error code is_regular_file does not throw; a path that cannot be examined counts as
    // not there.
    std::error_code ec;
    for (const std::string& root : Roots()) {
        // A texture name that already has a picture ending is tried only as it stands, so
        // "icon.png" never becomes "icon.png.png". A name such as "icon.v2" still gets the endings
        // added.
        if (kind == Kind::TEXTURE && EndsWithImageExtension(name)) {
            const auto path = std::filesystem::path(root) / name;
            if (std::filesystem::is_regular_file(path, ec)) return path.string();
            continue;
        }
        for (std::string_view ending : Endings(kind)) {
            const auto path = std::filesystem::path(root) / (std::string(name) + std::string(ending));
            if (std::filesystem::is_regular_file(path, ec)) return path.string();
        }
    }
    return {};
}

template <class T>
std::shared_ptr<T> ResourceStore::Cached(Kind kind, std::string_view name, bool counted) {
    // The cast below relies on the key: the kind in it fixes which type Keep stored there, so each
    // loader must pass the same kind and type to both. A hit reads no file, so a change on disk
    // goes unseen while the entry lives.
    auto it = mEntries.find(Key(kind, name));
    if (it == mEntries.end()) return nullptr;
    if (counted) ++it->second.refs;
    return std::static_pointer_cast<T>(it->second.asset);
}

void ResourceStore::Keep(Kind kind, std::string_view name, std::shared_ptr<void> asset, bool counted) {
    const std::string key = Key(kind, name);
    // Takes the address before the move on the next line empties the pointer.
    mByAsset[asset.get()] = key;
    // A counted load starts at one reference, owed one Release; an uncounted one starts at zero.
    mEntries[key] = Entry{std::move(asset), counted ? 1 : 0, std::string(name)};
}

// A missing file answers null without a warning, leaving that to the caller; a file that is found
// but refused is warned about once. Neither is cached, so the next call tries the disk again.
std::shared_ptr<Texture2D> ResourceStore::LoadTexture(std::string_view name, bool counted) {
    if (auto t = Cached<Texture2D>(Kind::TEXTURE, name, counted)) return t;
    const std::string file = FindFile(name, Kind::TEXTURE);
    if (file.empty()) return nullptr;
    auto refuse = [&](const std::string& why) -> std::shared_ptr<Texture2D> {
        WarnOnce(file, "image " + file + ": " + why + "; skipped");
        return nullptr;
    };
    std::error_code ec;
    // The size is asked for before reading, so an oversized file never reaches memory.
    const uintmax_t fileBytes = std::filesystem::file_size(file, ec);
    if (ec) return refuse("cannot be read");
    if (fileBytes > kMaxImageFileBytes)
        return refuse(std::to_string(fileBytes) + " bytes is more than an image file may hold (" +
                      std::to_string(kMaxImageFileBytes) + ")");
    std::vector<uint8_t> bytes;
    if (!ReadFile(file, bytes)) return refuse("cannot be read");
    // The content must be what the ending promises: JPEG bytes in "a.png" are refused even though
    // LoadImage could decode them.
    const Texture2D::ImageFormat named = FormatOfEnding(file), held = Texture2D::DetectImageFormat(bytes);
    if (held != named)
        return refuse("named " + std::string(Texture2D::ImageFormatName(named)) + " but holds " +
                      std::string(Texture2D::ImageFormatName(held)));
    // The 4x4 size and format are placeholders that LoadImage replaces when it succeeds. On
    // failure this texture is destroyed, and its id goes to the released lists like any other.
    auto texture = std::make_shared<Texture2D>(4, 4, TextureFormat::RGB24, false);
    std::string error;
    if (!texture->LoadImage(bytes, &error)) return refuse(error);
    texture->Name(std::string(name));
    Keep(Kind::TEXTURE, name, texture, counted);
    return texture;
}

// A file of exactly maxBytes passes. Only one beyond the limit is warned about; a file whose size
// or content cannot be read just answers false.
bool ResourceStore::ReadBounded(const std::string& file, uintmax_t maxBytes, std::vector<uint8_t>& out) {
    std::error_code ec;
    const uintmax_t fileBytes = std::filesystem::file_size(file, ec);
    if (!ec && fileBytes > maxBytes) {
        WarnOnce(file, "asset " + file + ": " + std::to_string(fileBytes) +
                           " bytes is more than such a file may hold (" + std::to_string(maxBytes) +
                           "); skipped");
        return false;
    }
    return !ec && ReadFile(file, out);
}

std::shared_ptr<TextAsset> ResourceStore::LoadBytes(std::string_view name, bool counted) {
    if (auto t = Cached<TextAsset>(Kind::BYTES, name, counted)) return t;
    const std::string file = FindFile(name, Kind::BYTES);
    std::vector<uint8_t> bytes;
    if (file.empty() || !ReadBounded(file, kMaxBytesFileBytes, bytes)) return nullptr;
    auto asset = std::make_shared<TextAsset>(std::string(name), std::move(bytes));
    Keep(Kind::BYTES, name, asset, counted);
    return asset;
}

std::shared_ptr<TextAsset> ResourceStore::LoadText(std::string_view name, bool counted) {
    if (auto t = Cached<TextAsset>(Kind::TEXT, name, counted)) return t;
    const std::string file = FindFile(name, Kind::TEXT);
    std::vector<uint8_t> bytes;
    if (file.empty() || !ReadBounded(file, kMaxTextFileBytes, bytes)) return nullptr;
    auto asset = std::make_shared<TextAsset>(std::string(name), std::move(bytes));
    Keep(Kind::TEXT, name, asset, counted);
    return asset;
}

std::shared_ptr<Font> ResourceStore::LoadFont(std::string_view name, bool counted) {
    if (auto f = Cached<Font>(Kind::FONT, name, counted)) return f;
    const std::string file = FindFile(name, Kind::FONT);
    std::vector<uint8_t> bytes;
    if (file.empty() || !ReadBounded(file, kMaxFontFileBytes, bytes)) return nullptr;
    auto font = std::make_shared<Font>(std::string(name), std::move(bytes));
    Keep(Kind::FONT, name, font, counted);
    return font;
}

// The material is kept only once its whole file has been read, so a failure leaves no half-filled
// entry. Textures loaded before the failure stay cached, uncounted, until UnloadUnusedAssets drops
// them.
std::shared_ptr<Material> ResourceStore::LoadMaterial(std::string_view name, bool counted,
                                                      std::string* error) {
    if (auto m = Cached<Material>(Kind::MATERIAL, name, counted)) return m;
    std::string field;  // the key being read, for the error line
    auto fail = [&](const std::string& why) -> std::shared_ptr<Material> {
        if (error)
            *error = "material '" + ErrorText(name) + "'" +
                     (field.empty() ? "" : ": field '" + ErrorText(field) + "'") + ": " + why;
        return nullptr;
    };
    const std::string file = FindFile(name, Kind::MATERIAL);
    if (file.empty()) return fail("no file " + ErrorText(name) + ".mat under the asset root");
    nlohmann::json doc;
    try {
        // A SceneError brings its own text, so the handler below passes it on without going
        // through fail.
        doc = SceneLoader::ReadFile(file, std::string(name));
    } catch (const SceneError& e) {
        if (error) *error = std::string("material ") + e.what();
        return nullptr;
    }
    if (!doc.is_object()) return fail(file + " is no JSON object");
    std::shared_ptr<Material> material;
    try {
        std::string shaderName = "Unlit/Transparent";
        if (const auto shader = doc.find("shader"); shader != doc.end()) {
            field = "shader";
            if (!shader->is_string()) return fail("expected the name of a shader");
            shaderName = shader->get<std::string>();
        }
        // The shader is settled before the loop because the Material is constructed with it,
        // wherever the key stands in the file.
        const Shader* shader = Shader::Find(shaderName);
        if (!shader) return fail("unknown shader '" + ErrorText(shaderName) + "'");
        field.clear();
        material = std::make_shared<Material>(shader);
        material->Name(std::string(name));
        for (auto it = doc.begin(); it != doc.end(); ++it) {
            field = it.key();
            const nlohmann::json& v = it.value();
            if (field == "shader") continue;
            if (field == "color") {
                glm::vec4 color;
                if (!ReadFloats(v, &color.x, 4)) return fail("expected 4 numbers");
                material->Color(color);
            } else if (field == "renderQueue") {
                // Each sign is compared in its own type. Read as int64_t, 18446744073709551615
                // would turn into -1 and pass. A number with a fraction part, even 2.0, is neither
                // kind and is refused.
                const bool fits = v.is_number_unsigned()
                                      ? v.get<uint64_t>() <= static_cast<uint64_t>(kMaxRenderQueue)
                                      : v.is_number_integer() && v.get<int64_t>() >= -1 &&
                                            v.get<int64_t>() <= kMaxRenderQueue;
                if (!fits)
                    return fail("expected a whole number from -1 to " + std::to_string(kMaxRenderQueue));
                material->RenderQueue(v.get<int>());
            } else if (field == "mainTexture" || field == "textures") {
                // "mainTexture" is shorthand, wrapped as {"_MainTex": v} to share the loop below.
                // nlohmann::json walks keys in sorted order, so a "_MainTex" under "textures" is
                // set after it.
                const nlohmann::json textures = field == "mainTexture" ? nlohmann::json{{"_MainTex", v}} : v;
                if (!textures.is_object()) return fail("expected {\"_Property\": \"texture name\", ...}");
                for (auto t = textures.begin(); t != textures.end(); ++t) {
                    if (!t.value().is_string()) return fail("expected the name of a texture");
                    const std::string texName = t.value().get<std::string>();
                    // Uncounted, as nobody will call Release for it: the material's own pointer is
                    // what keeps the texture in use.
                    auto texture = LoadTexture(texName, false);
                    if (!texture)
                        WarnOnce("texture:" + texName, "material '" + ErrorText(name) + "': no image '" +
                                                           ErrorText(texName) +
                                                           "' under the asset root; drawn without it");
                    material->SetTexture(t.key(), texture);
                }
            } else if (field == "vectors") {
                if (!v.is_object()) return fail("expected {\"_Property\": [x, y, z, w], ...}");
                for (auto p = v.begin(); p != v.end(); ++p) {
                    glm::vec4 vector;
                    if (!ReadFloats(p.value(), &vector.x, 4))
                        return fail("'" + ErrorText(p.key()) + "': expected 4 numbers");
                    material->SetVector(p.key(), vector);
                }
            } else if (field == "floats") {
                if (!v.is_object()) return fail("expected {\"_Property\": number, ...}");
                for (auto p = v.begin(); p != v.end(); ++p) {
                    float number = 0.0f;
                    if (!ReadFloat(p.value(), number))
                        return fail("'" + ErrorText(p.key()) + "': expected a number");
                    material->SetFloat(p.key(), number);
                }
            } else {
                // Cleared so that fail does not add its "field" part; the message names the key
                // itself.
                field.clear();
                return fail(file + ": unknown key '" + ErrorText(it.key()) + "'");
            }
        }
    } catch (const std::exception& e) {
        // field still holds the key being read when the exception came, so the error line can name
        // it.
        return fail(SceneLoader::LibraryMessage(e));
    }
    Keep(Kind::MATERIAL, name, material, counted);
    return material;
}

// Answers whether the store holds the asset, not whether it let it go. After two counted loads the
// first Release leaves one reference and the second removes the entry. Other owners keep their
// object alive, but the next load of that name builds a new one.
bool ResourceStore::Release(const void* asset) {
    auto it = mByAsset.find(asset);
    if (it == mByAsset.end()) return false;
    auto entry = mEntries.find(it->second);
    // The test for refs > 0 keeps an asset that was only loaded uncounted in place, and its count
    // from falling below zero.
    if (entry->second.refs > 0 && --entry->second.refs == 0) {
        // Erase the index first: the asset may go with the entry.
        const std::string key = it->second;
        mByAsset.erase(it);
        mEntries.erase(key);
    }
    return true;
}

int ResourceStore::UnloadUnusedAssets() {
    int gone = 0;
    // Letting a material go may leave its textures unused: repeat until nothing more goes.
    for (bool again = true; again;) {
        again = false;
        for (auto it = mEntries.begin(); it != mEntries.end();) {
            // A use count of 1 means the store's own pointer is the last; refs plays no part. If a
            // texture is visited before the only material that shows it, the first pass drops the
            // material, the second the texture, and a third finds nothing: the answer is 2.
            if (it->second.asset.use_count() == 1) {
                // The index goes first, since the address is read from the entry erased next.
                mByAsset.erase(it->second.asset.get());
                it = mEntries.erase(it);
                ++gone;
                again = true;
            } else {
                ++it;
            }
        }
    }
    // Sweeps names whose material has died; these are not part of the returned count.
    for (auto it = mRuntime.begin(); it != mRuntime.end();)
        it = it->second.expired() ? mRuntime.erase(it) : ++it;
    return gone;
}

// Zero means either an asset the store does not hold or one loaded only uncounted.
int ResourceStore::ReferenceCount(const void* asset) const {
    auto it = mByAsset.find(asset);
    return it == mByAsset.end() ? 0 : mEntries.at(it->second).refs;
}

// The pointer leads into the store's entry, so it is good only until that entry is removed.
const std::string* ResourceStore::NameOf(const void* asset) const {
    auto it = mByAsset.find(asset);
    return it == mByAsset.end() ? nullptr : &mEntries.at(it->second).name;
}

// A material with instance id 7 becomes "#material/7". Only a weak reference is stored, so the
// name does not keep the material alive, and FindRuntimeMaterial resolves it, not LoadMaterial.
std::string ResourceStore::RuntimeName(const std::shared_ptr<Material>& material) {
    std::string name = "#material/" + std::to_string(material->InstanceId());
    mRuntime[name] = material;
    return name;
}

std::shared_ptr<Material> ResourceStore::FindRuntimeMaterial(std::string_view name) const {
    auto it = mRuntime.find(std::string(name));
    // lock answers null once the last owner has let go, even before the sweep has removed the
    // name.
    return it == mRuntime.end() ? nullptr : it->second.lock();
}

void ResourceStore::WarnOnce(const std::string& key, const std::string& message) {
    // insert reports true only for a key not seen before, so later messages under the same key are
    // dropped even if their text differs.
    if (mWarned.insert(key).second) Log::Warning(message);
}
