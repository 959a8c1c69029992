/*
 * Reads an atlas from scene data, answers lookups of regions by name and loads the atlas textures
 * while users are registered. Lookups go through mAtlas, a table built from Atlas on first use,
 * and then through the linked atlases. LoadResources and UnloadResources share a user count and
 * must be called in pairs: the first user makes each resource load into the atlas materials, the
 * last one makes each resource take its textures out again. Whether a resource loads depends on
 * the memory size from SysInfo and on the active scene.
 */
#include "sprites/TexAtlasScript.h"

#include <nlohmann/json.hpp>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneError.h"
#include "platform/core/SceneLoader.h"
#include "platform/render/AssetCodecs.h"
#include "platform/render/Material.h"
#include "platform/render/Texture2D.h"
#include "platform/resources/Resources.h"
#include "platform/resources/TextAsset.h"
#include "sprites/SpriteScript.h"
#include "sprites/SysInfo.h"

// Accepts Atlas in two forms, a list in place or the name of a region table. Saving writes the
// list in full, so a table's name does not survive a load and save.
template <>
struct FieldCodec<std::vector<TexAtlasScript::TexProperties>, void> {
    using List = std::vector<TexAtlasScript::TexProperties>;
    static void Read(const Json& v, List& out, LoadContext& ctx) {
        if (!v.is_string()) {
            ReadList(v, out, ctx);
            return;
        }
        const std::string name = v.get<std::string>();
        const auto table = Resources::Store().LoadText(name, false);
        if (!table) ctx.Fail("no region table '" + ErrorText(name) + "' under the asset root");
        Json doc;
        try {
            doc = SceneLoader::Parse(table->Text(), name);
        } catch (const SceneError& e) {
            ctx.Fail(std::string("region table ") + e.what());
        }
        // ReadList and not Read: a table must itself be a list and cannot name a further table.
        ReadList(doc, out, ctx);
    }
    static Json Write(const List& v, SaveContext& ctx) {
        Json a = Json::array();
        for (const auto& e : v)
            a.push_back(FieldCodec<TexAtlasScript::TexProperties>::Write(e, ctx));
        return a;
    }

private:
    static void ReadList(const Json& v, List& out, LoadContext& ctx) {
        if (!v.is_array()) ctx.Fail("expected a list of regions or the name of a region table");
        ReadElements(v, out, ctx);
    }
};

namespace {
// What a region may measure: pixels of the largest texture, frames a side, frames in all (the
// sprites multiply and add these as ints).
constexpr int kMaxPixels = 16384;
// Taken from SpriteScript so that both agree: 4096 frames a side, 4096 * 4096 = 16777216 in all.
constexpr int kMaxFramesASide = SpriteScript::kMaxFramesASide;
constexpr int kMaxFrames = SpriteScript::kMaxFrames;
}  // namespace

void TexAtlasScript::TexProperties::Reflect(FieldTable<TexProperties>& f) {
    f.Field("Name", &TexProperties::Name);
    f.Field("Width", &TexProperties::Width, 0, kMaxPixels);
    f.Field("Height", &TexProperties::Height, 0, kMaxPixels);
    f.Field("OffsetX", &TexProperties::OffsetX, 0, kMaxPixels);
    f.Field("OffsetY", &TexProperties::OffsetY, 0, kMaxPixels);
    f.Field("SpriteSizeEnabledFlag", &TexProperties::SpriteSizeEnabledFlag);
    f.Field("LockWidthAndHeightFlag", &TexProperties::LockWidthAndHeightFlag);
    f.Field("SpriteWidth", &TexProperties::SpriteWidth);
    f.Field("SpriteHeight", &TexProperties::SpriteHeight);
    f.Field("FramesEnabledFlag", &TexProperties::FramesEnabledFlag);
    f.Field("Xframes", &TexProperties::Xframes, 0, kMaxFramesASide);
    f.Field("Yframes", &TexProperties::Yframes, 0, kMaxFramesASide);
    f.Field("YframesTopToBottomFlag", &TexProperties::YframesTopToBottomFlag);
    f.Field("FramesCountDirectionYxFlag", &TexProperties::FramesCountDirectionYxFlag);
    f.Field("NrOfFramesEnabledFlag", &TexProperties::NrOfFramesEnabledFlag);
    f.Field("NrOfFrames", &TexProperties::NrOfFrames, 0, kMaxFrames);
    f.Field("FrameOffsetEnabledFlag", &TexProperties::FrameOffsetEnabledFlag);
    // An offset may be negative. At the limits FrameOffset + FrameNr is 16777216 + 16777216 =
    // 33554432, still far below the largest int.
    f.Field("FrameOffset", &TexProperties::FrameOffset, -kMaxFrames, kMaxFrames);
    f.Field("FrameNrEnabledFlag", &TexProperties::FrameNrEnabledFlag);
    f.Field("FrameNr", &TexProperties::FrameNr, 0, kMaxFrames);
    f.Field("FramePaddingEnabledFlag", &TexProperties::FramePaddingEnabledFlag);
    f.Field("MarginSettingsEnabledFlag", &TexProperties::MarginSettingsEnabledFlag);
    f.Field("MarginWidth", &TexProperties::MarginWidth, 0, kMaxPixels);
    f.Field("MarginHeight", &TexProperties::MarginHeight, 0, kMaxPixels);
    f.Field("MarginFlag", &TexProperties::MarginFlag);
    f.Field("AdjustFrameSizeFlag", &TexProperties::AdjustFrameSizeFlag);
}

void TexAtlasScript::ResourceProperties::SceneProperties::Reflect(FieldTable<SceneProperties>& f) {
    f.Field("SceneName", &SceneProperties::SceneName);
    f.Field("MinDeviceMemorySize", &SceneProperties::MinDeviceMemorySize);
    f.Field("MaxDeviceMemorySize", &SceneProperties::MaxDeviceMemorySize);
}

void TexAtlasScript::ResourceProperties::Reflect(FieldTable<ResourceProperties>& f) {
    f.Field("AtlasTexRes", &ResourceProperties::AtlasTexRes);
    f.Field("AtlasMaterialNr", &ResourceProperties::AtlasMaterialNr);
    f.Field("MinDeviceMemorySize", &ResourceProperties::MinDeviceMemorySize);
    f.Field("MaxDeviceMemorySize", &ResourceProperties::MaxDeviceMemorySize);
    f.Field("Scenes", &ResourceProperties::Scenes);
}

REGISTER_COMPONENT(TexAtlasScript, Component, &TexAtlasScript::Describe);

// The user count, the name table and the manager are run-time state and stay out of the field
// table.
void TexAtlasScript::Describe(FieldTable<TexAtlasScript>& f) {
    f.Field("LinkedTexAtlasList", &TexAtlasScript::LinkedTexAtlasList);
    f.Field("AtlasMaterials", &TexAtlasScript::AtlasMaterials);
    f.Field("Atlas", &TexAtlasScript::Atlas);
    f.Field("LoadAsResourceFlag", &TexAtlasScript::LoadAsResourceFlag);
    f.Field("LoadResOnAwakeFlag", &TexAtlasScript::LoadResOnAwakeFlag);
    f.Field("AtlasResources", &TexAtlasScript::AtlasResources);
}

// ---- regions ------------------------------------------------------------------------------

void TexAtlasScript::Apply() {
    mAtlas.clear();
    for (const TexProperties& region : Atlas) {
        if (mAtlas.count(region.Name)) {
            Log::Warning("TextureName: " + region.Name + "   already exists!");
            continue;
        }
        mAtlas.emplace(region.Name, region);
    }
}

const TexAtlasScript::TexProperties* TexAtlasScript::GetPropertiesByName(const std::string& name) {
    // Built once, on first use; edits of Atlas at run time need an Apply.
    if (mAtlas.empty() && !Atlas.empty()) Apply();
    auto it = mAtlas.find(name);
    return it == mAtlas.end() ? nullptr : &it->second;
}

const TexAtlasScript::TexProperties* TexAtlasScript::GetPropertiesByName(const std::string& name,
                                                                         TexAtlasScript*& linkedTexAtlas) {
    // Set before the search can end, so the caller gets an atlas even with a nullptr result.
    linkedTexAtlas = this;
    // With A linked to B and B back to A, the search from A reaches A again through B, finds the
    // flag set and gets nullptr instead of recursing forever.
    if (mBusyFlag) return nullptr;
    mBusyFlag = true;
    const TexProperties* found = GetPropertiesByName(name);
    for (size_t i = 0; !found && i < LinkedTexAtlasList.size(); ++i)
        if (TexAtlasScript* linked = LinkedTexAtlasList[i].Get())
            found = linked->GetPropertiesByName(name, linkedTexAtlas);
    // Cleared on the way out, so that the next search, or a second path to this atlas in the same
    // one, looks here again.
    mBusyFlag = false;
    return found;
}

// ---- counted loading ----------------------------------------------------------------------

void TexAtlasScript::ResManager(Ref<Node> resManager) {
    mResManager = std::move(resManager);
    LoadResOnAwakeFlag = static_cast<bool>(mResManager);
}

// Without reloadFlag a pass runs only for the first user, with it only when users are present. The
// caller is counted even when the result is false, so every call without reloadFlag needs its own
// UnloadResources.
bool TexAtlasScript::LoadResources(bool reloadFlag) {
    const int n = mResDependencyCounter;
    bool result = false;
    if ((!reloadFlag && n == 0) || (reloadFlag && n > 0)) {
        if (LoadAsResourceFlag) {
            // Resources go in list order; where two load a main texture, the later one replaces
            // the earlier in the materials.
            for (ResourceProperties& resource : AtlasResources) {
                // On a reload this drops the old textures first; otherwise Load would keep the
                // handles it already has and fetch nothing.
                resource.Unload();
                for (const auto& material : AtlasMaterials)
                    resource.Load(material);
                // A pass that found no texture at all has loaded nothing: the users would
                // see an atlas without a picture.
                if (resource.mTexture || resource.mTextureAlpha8) result = true;
            }
        }
    }
    if (!reloadFlag) ++mResDependencyCounter;
    return result;
}

void TexAtlasScript::UnloadResources() {
    // A surplus call is ignored, so the count cannot go below zero and the next first user still
    // loads.
    if (mResDependencyCounter <= 0) return;
    if (--mResDependencyCounter == 0)
        for (ResourceProperties& resource : AtlasResources)
            resource.Unload();
}

// ---- one resource -------------------------------------------------------------------------

TexAtlasScript::ResourceProperties::ResourceProperties(std::string atlasTexRes, int atlasMaterialNr,
                                                       int minDeviceMemorySize, int maxDeviceMemorySize)
    : AtlasTexRes(std::move(atlasTexRes)),
      AtlasMaterialNr(atlasMaterialNr),
      MinDeviceMemorySize(minDeviceMemorySize),
      MaxDeviceMemorySize(maxDeviceMemorySize) {}

namespace {
// Both limits are inclusive: with 512 and 1024, a device of 512 or 1024 passes, 511 and 1025 do
// not.
bool OutsideLimits(int memory, int minimum, int maximum) {
    return (minimum > 0 && memory < minimum) || (maximum > 0 && memory > maximum);
}

// Turns hud.atlas_tex_jpg into hud.atlas_tex_alpha8 and map.atlas_tex into map.atlas_tex_alpha8.
// The search resumes behind each replacement.
std::string AlphaResourceName(std::string name) {
    static const std::string jpg = ".atlas_tex_jpg", plain = ".atlas_tex";
    for (size_t at = name.find(jpg); at != std::string::npos; at = name.find(jpg, at + plain.size()))
        name.replace(at, jpg.size(), plain);
    return name + "_alpha8";
}
}  // namespace

// Tries the store's texture first, then decodes the resource's raw bytes. What it finds stays in
// mTexture and mTextureAlpha8 for the next material, and each served material is remembered for
// Unload.
void TexAtlasScript::ResourceProperties::Load(const std::shared_ptr<Material>& atlasMaterial) {
    if (!atlasMaterial || AtlasTexRes.empty()) return;
    const int memory = HelperClasses::SysInfo::SystemMemorySize();
    const SceneProperties* scene = nullptr;
    if (!Scenes.empty()) {
        // The conditional produces a temporary string, which this reference keeps alive to the end
        // of the block.
        const std::string& active =
            Engine::Current() ? Engine::Current()->ActiveScene().Name() : std::string();
        for (const SceneProperties& s : Scenes)
            if (s.SceneName == active) {
                // The first entry for the scene wins.
                scene = &s;
                break;
            }
    }
    // A scene entry replaces both limits, also with zeros: an entry of 0 and 0 admits every
    // device, whatever the resource's own limits say.
    if (scene ? OutsideLimits(memory, scene->MinDeviceMemorySize, scene->MaxDeviceMemorySize)
              : OutsideLimits(memory, MinDeviceMemorySize, MaxDeviceMemorySize))
        return;

    ResourceStore& store = Resources::Store();
    if (!mTexture) mTexture = store.LoadTexture(AtlasTexRes);
    // The alpha companion is optional: atlases with an alpha channel have none.
    if (!mTextureAlpha8) mTextureAlpha8 = store.LoadTexture(AlphaResourceName(AtlasTexRes));
    if (!mTexture) {
        if (auto bytes = store.LoadBytes(AtlasTexRes)) {
            mTexture = std::make_shared<Texture2D>(4, 4, TextureFormat::RGB24, false);
            // Tells Unload that the texture did not come from the store; it has to be cleared
            // again when decoding fails.
            mNewTextureCreatedFlag = true;
            if (!mTexture->LoadImage(bytes->Bytes())) {
                store.WarnOnce("atlas:" + AtlasTexRes,
                               "atlas resource '" + AtlasTexRes + "' holds no PNG or JPEG image; skipped");
                mTexture.reset();
                mNewTextureCreatedFlag = false;
            }
            // The picture is decoded; the bytes are of no further use.
            store.Release(bytes.get());
        } else if (!mTextureAlpha8) {
            store.WarnOnce("atlas:" + AtlasTexRes,
                           "atlas resource '" + AtlasTexRes + "' not found under the asset root; skipped");
        }
    }
    if (mTexture || mTextureAlpha8) {
        if (mTexture) atlasMaterial->MainTexture(mTexture);
        if (mTextureAlpha8) atlasMaterial->SetTexture("_Alpha8Tex", mTextureAlpha8);
        mMaterials.push_back(atlasMaterial);
    }
}

void TexAtlasScript::ResourceProperties::Unload() {
    if (!mTexture && !mTextureAlpha8) return;
    // Materials are held weakly, so one that is gone by now is skipped instead of kept alive.
    for (const auto& weak : mMaterials) {
        const auto material = weak.lock();
        if (!material) continue;
        if (mTexture) material->MainTexture(nullptr);
        if (mTextureAlpha8) material->SetTexture("_Alpha8Tex", nullptr);
    }
    mMaterials.clear();
    ResourceStore& store = Resources::Store();
    if (mNewTextureCreatedFlag) {
        // Ours alone: it goes with the handle. The alpha companion came from the store.
        mTexture.reset();
        Resources::Release(mTextureAlpha8);
    } else {
        // The store is told while the handles still exist; the raw pointers must be taken before
        // the resets below.
        store.Release(mTexture.get());
        store.Release(mTextureAlpha8.get());
    }
    // Empty handles make a second Unload return at once and let Load fetch again.
    mTexture.reset();
    mTextureAlpha8.reset();
    mNewTextureCreatedFlag = false;
}
