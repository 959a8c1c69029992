#pragma once
// What every art tool does with the pixels it drew: Cairo's premultiplied surface as straight
// RGBA, the colour bled into the transparent texels around what was drawn, and the JSON files
// written beside the atlas.
#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include <nlohmann/json.hpp>

namespace ArtPixels {
// The surface's pixels as straight RGBA, rows from the top (Cairo keeps premultiplied BGRA words).
std::vector<uint8_t> StraightRgba(cairo_surface_t* s);
// Gives fully transparent texels the colour of the visible texels next to them (weighted by
// their alpha), a ring a pass, so that bilinear sampling at an edge never pulls in black.
void BleedColour(std::vector<uint8_t>& rgba, int w, int h, int passes);
// Writes `j` indented, keys in the order they were set (for nlohmann::json: sorted), with a final
// line feed; false when the file could not be written.
bool WriteJson(const std::filesystem::path& file, const nlohmann::ordered_json& j);
bool WriteJson(const std::filesystem::path& file, const nlohmann::json& j);
}  // namespace ArtPixels
