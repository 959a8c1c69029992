#pragma once
// Base of the textures a material can sample: pictures in memory (Texture2D) and pictures a
// camera draws into (RenderTexture). A texture is shared (std::shared_ptr) by the materials
// that show it and the resource store that loaded it; it goes when the last of them lets go.
//
// The GL backend keeps its own object for each texture it has drawn, found by Id() and
// brought up to date when Version() changes; it learns of destroyed textures through
// AddReleasedSink, so no texture ever points at a backend.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

enum class TextureFormat { RGBA32, RGB24, ALPHA8 };
enum class FilterMode { POINT, BILINEAR };
enum class TextureWrapMode { CLAMP, REPEAT };

// One pixel of 8 bits a channel.
using Color32 = glm::u8vec4;

class Texture {
public:
    virtual ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    uint64_t Id() const { return mId; }
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    const std::string& Name() const { return mName; }
    void Name(std::string name) { mName = std::move(name); }

    FilterMode Filter() const { return mFilter; }
    void Filter(FilterMode mode);
    TextureWrapMode WrapMode() const { return mWrap; }
    void WrapMode(TextureWrapMode mode);

    // Changes whenever what a backend holds of this texture is out of date.
    uint64_t Version() const { return mVersion; }

    // Lists that hear of every destroyed texture's id (each GL backend keeps one).
    static void AddReleasedSink(std::vector<uint64_t>* sink);
    static void RemoveReleasedSink(std::vector<uint64_t>* sink);

protected:
    Texture(int width, int height);
    void Touch() { ++mVersion; }

    int mWidth;
    int mHeight;

private:
    uint64_t mId;
    uint64_t mVersion = 1;
    std::string mName;
    FilterMode mFilter = FilterMode::BILINEAR;
    TextureWrapMode mWrap = TextureWrapMode::CLAMP;
};
