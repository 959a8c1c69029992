#pragma once
// A texture atlas: a table of named regions of one large texture, the materials that show
// that texture, further atlases searched for names this one lacks, and the texture
// resources loaded on demand (chosen by the device's memory and the active scene) while
// some user holds the atlas.
//
// Users are counted: the first LoadResources() loads the texture into every atlas material,
// the UnloadResources() of the last user takes it out again. Sprites register once per
// change of atlas and deregister when they go; TexAtlasResManagerScript holds an atlas for
// its object's lifetime.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"

class Material;
class Texture2D;
template <class T>
class FieldTable;

class TexAtlasScript : public Component {
public:
    // One named region; each group of settings is taken over by a sprite only when its
    // enabling flag is set.
    struct TexProperties {
        std::string Name;
        int Width = 0;
        int Height = 0;
        int OffsetX = 0;  // left edge in the atlas, pixels
        int OffsetY = 0;  // bottom edge, pixels from the bottom of the atlas
        bool SpriteSizeEnabledFlag = false;
        bool LockWidthAndHeightFlag = false;
        float SpriteWidth = 0.0f;
        float SpriteHeight = 0.0f;
        bool FramesEnabledFlag = false;
        int Xframes = 0;
        int Yframes = 0;
        bool YframesTopToBottomFlag = false;
        bool FramesCountDirectionYxFlag = false;
        bool NrOfFramesEnabledFlag = false;
        int NrOfFrames = 0;
        bool FrameOffsetEnabledFlag = false;
        int FrameOffset = 0;
        bool FrameNrEnabledFlag = false;
        int FrameNr = 0;
        bool FramePaddingEnabledFlag = false;  // kept with the region; nothing reads it
        bool MarginSettingsEnabledFlag = false;
        int MarginWidth = 0;
        int MarginHeight = 0;
        bool MarginFlag = false;
        bool AdjustFrameSizeFlag = false;

        static void Reflect(FieldTable<TexProperties>& f);
    };

    // One candidate texture resource of the atlas.
    struct ResourceProperties {
        // Memory limits that replace the resource's own in one scene.
        struct SceneProperties {
            std::string SceneName;
            int MinDeviceMemorySize = 0;
            int MaxDeviceMemorySize = 0;
            static void Reflect(FieldTable<SceneProperties>& f);
        };

        ResourceProperties() = default;
        ResourceProperties(std::string atlasTexRes, int atlasMaterialNr, int minDeviceMemorySize,
                           int maxDeviceMemorySize);

        std::string AtlasTexRes;      // resource name in the asset store
        int AtlasMaterialNr = 0;      // kept only: loading serves every atlas material
        int MinDeviceMemorySize = 0;  // megabytes; 0 or less: no lower limit
        int MaxDeviceMemorySize = 0;  // megabytes; 0 or less: no upper limit
        std::vector<SceneProperties> Scenes;

        bool mNewTextureCreatedFlag = false;  // mTexture was decoded here and is ours alone
        std::shared_ptr<Texture2D> mTexture;
        std::shared_ptr<Texture2D> mTextureAlpha8;
        std::vector<std::weak_ptr<Material>> mMaterials;  // those that received the textures

        // Loads the resource (if the device and scene allow it) into `atlasMaterial`.
        void Load(const std::shared_ptr<Material>& atlasMaterial);
        // Takes the textures out of the materials and lets them go.
        void Unload();

        static void Reflect(FieldTable<ResourceProperties>& f);
    };

    static void Describe(FieldTable<TexAtlasScript>& f);

    std::vector<Ref<TexAtlasScript>> LinkedTexAtlasList;
    std::vector<std::shared_ptr<Material>> AtlasMaterials;
    std::vector<TexProperties> Atlas;
    bool LoadAsResourceFlag = false;
    bool LoadResOnAwakeFlag = false;
    std::vector<ResourceProperties> AtlasResources;

    // The region of that name in this atlas only; nullptr when there is none. The result
    // stays valid until the next Apply.
    const TexProperties* GetPropertiesByName(const std::string& name);
    // Here, then depth first in the linked atlases; `linkedTexAtlas` receives the atlas that
    // holds the region (when none does: the atlas searched last).
    const TexProperties* GetPropertiesByName(const std::string& name, TexAtlasScript*& linkedTexAtlas);
    // Rebuilds the name table from Atlas; a name met twice keeps its first region.
    void Apply();

    bool LoadResources() { return LoadResources(false); }
    // Registers a user, loading the textures for the first one; with reloadFlag, loads them
    // again for the present users instead. True when a load pass ran and left a texture in
    // the atlas.
    bool LoadResources(bool reloadFlag);
    void UnloadResources();

    const Ref<Node>& ResManager() const { return mResManager; }
    void ResManager(Ref<Node> resManager);

    int ResDependencyCounter() const { return mResDependencyCounter; }

private:
    std::unordered_map<std::string, TexProperties> mAtlas;
    int mResDependencyCounter = 0;
    bool mBusyFlag = false;  // on the current search path; breaks cycles of linked atlases
    Ref<Node> mResManager;
};

// Scene files give Atlas as a list of regions, or as the name of a region-table asset (a
// JSON list of regions, as the atlas generator writes it).
template <class T, class>
struct FieldCodec;
template <>
struct FieldCodec<std::vector<TexAtlasScript::TexProperties>, void>;
