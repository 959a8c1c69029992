/*
 * Finds the file behind a movie name and lets scenes store a clip by that name. Load always gives
 * a clip, with an empty path when no file is found; the scene reader turns that into a load error,
 * and a player reports it in Prepare.
 */
#include "platform/video/VideoClip.h"

#include <filesystem>

#include "platform/resources/Resources.h"

namespace {

// The empty ending comes first, so a name that already has its ending is taken as it is.
constexpr const char* kEndings[] = {"", ".mp4", ".webm", ".mkv", ".ogv", ".mov"};

}  // namespace

std::string VideoClip::FindFile(std::string_view name) {
    if (name.empty()) return {};
    std::error_code ec;
    // Roots go before endings: a .mov in the first root wins over a .mp4 in the second.
    for (const std::string& root : Resources::Store().Roots()) {
        for (const char* ending : kEndings) {
            std::filesystem::path p = std::filesystem::path(root) / (std::string(name) + ending);
            if (std::filesystem::is_regular_file(p, ec)) return p.string();
        }
    }
    return {};
}

std::shared_ptr<VideoClip> VideoClip::Load(std::string_view name) {
    return std::shared_ptr<VideoClip>(new VideoClip(std::string(name), FindFile(name)));
}

std::shared_ptr<VideoClip> VideoClip::FromPath(std::string path) {
    return std::shared_ptr<VideoClip>(new VideoClip(path, path));
}

void FieldCodec<std::shared_ptr<VideoClip>>::Read(const Json& v, std::shared_ptr<VideoClip>& out,
                                                  LoadContext& ctx) {
    out.reset();
    if (v.is_null() || (v.is_string() && v.get<std::string>().empty())) return;
    if (!v.is_string()) ctx.Fail("expected the name of a movie");
    out = VideoClip::Load(v.get<std::string>());
    if (out->Path().empty()) ctx.Fail("no movie file '" + v.get<std::string>() + "' under the asset roots");
}

Json FieldCodec<std::shared_ptr<VideoClip>>::Write(const std::shared_ptr<VideoClip>& v, SaveContext&) {
    return v ? Json(v->Name()) : Json();
}
