#pragma once
// A movie asset: a name under the asset roots ("movies/intro") and the file it names. A name
// without an ending finds NAME.mp4, NAME.webm, NAME.mkv, NAME.ogv or NAME.mov. The clip only
// names the file; the players open it, so a missing or broken file is reported by the player
// that tries to show it.
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/ComponentRegistry.h"

class VideoClip {
public:
    // A clip for `name`; its Path() is empty when no root holds such a file.
    static std::shared_ptr<VideoClip> Load(std::string_view name);
    // A clip of a file path as it is (tests, URLs of local files).
    static std::shared_ptr<VideoClip> FromPath(std::string path);

    const std::string& Name() const { return mName; }
    const std::string& Path() const { return mPath; }

    // The file of a movie name under the asset roots; empty when there is none.
    static std::string FindFile(std::string_view name);

private:
    VideoClip(std::string name, std::string path) : mName(std::move(name)), mPath(std::move(path)) {}

    std::string mName;
    std::string mPath;
};

// Scenes name a clip by its asset name; a name no file has is a load error of the scene.
template <>
struct FieldCodec<std::shared_ptr<VideoClip>> {
    static void Read(const Json& v, std::shared_ptr<VideoClip>& out, LoadContext& ctx);
    static Json Write(const std::shared_ptr<VideoClip>& v, SaveContext& ctx);
};
