/*
 * Turns a Cairo image into straight RGBA, spreads its colours into clear texels and saves JSON.
 * Bleeding does its own alpha weighting, so it needs the straight bytes that the conversion
 * yields, not premultiplied ones.
 */
#include "ArtPixels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

namespace ArtPixels {

std::vector<uint8_t> StraightRgba(cairo_surface_t* s) {
    cairo_surface_flush(s);
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t p;
            // Rows are stepped by stride, which may exceed w * 4; the output is tightly packed.
            std::memcpy(&p, data + y * stride + x * 4, 4);
            const uint32_t a = p >> 24;
            uint8_t* o = &out[(static_cast<size_t>(y) * w + x) * 4];
            auto straight = [a](uint32_t v) {
                // Adding a / 2 rounds to nearest: v = 64 at a = 128 gives 16384 / 128 = 128. Alpha
                // 0 yields 0 instead of dividing by zero.
                return static_cast<uint8_t>(a ? std::min(255u, (v * 255 + a / 2) / a) : 0);
            };
            o[0] = straight(p >> 16 & 0xff);
            o[1] = straight(p >> 8 & 0xff);
            o[2] = straight(p & 0xff);
            o[3] = static_cast<uint8_t>(a);
        }
    return out;
}

void BleedColour(std::vector<uint8_t>& rgba, int w, int h, int passes) {
    std::vector<float> weight(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < weight.size(); ++i)
        weight[i] = rgba[i * 4 + 3] / 255.0f;
    for (int pass = 0; pass < passes; ++pass) {
        // Each pass reads the old arrays and writes copies; working in place would let colour run
        // along the scan within one pass.
        std::vector<float> next = weight;
        std::vector<uint8_t> out = rgba;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const size_t i = static_cast<size_t>(y) * w + x;
                if (weight[i] > 0) continue;
                float sum = 0, c[3] = {0, 0, 0};
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                        const size_t j = static_cast<size_t>(ny) * w + nx;
                        if (weight[j] <= 0) continue;
                        sum += weight[j];
                        for (int k = 0; k < 3; ++k)
                            c[k] += weight[j] * rgba[j * 4 + k];
                    }
                if (sum <= 0) continue;
                // Red 200 at alpha 255 and red 80 at alpha 51 weigh 1 and 0.2, giving 216 / 1.2 =
                // 180. Alpha stays 0, so the texel remains invisible.
                for (int k = 0; k < 3; ++k)
                    out[i * 4 + k] = static_cast<uint8_t>(std::lround(c[k] / sum));
                // Even alpha 1 weighs more, at 1/255. Being above zero, this lets the next pass
                // spread from here and never refill it.
                next[i] = 1.0f / 256;  // known now, but weaker than any drawn texel
            }
        weight = std::move(next);
        rgba = std::move(out);
    }
}

namespace {
// Keeps j in its own type, because converting ordered JSON to the plain kind would sort its keys.
// If the file cannot be opened, the stream stays failed and the result is false.
template <typename J>
bool Write(const std::filesystem::path& file, const J& j) {
    std::ofstream out(file);
    out << j.dump(2) << "\n";
    return static_cast<bool>(out);
}
}  // namespace

bool WriteJson(const std::filesystem::path& file, const nlohmann::ordered_json& j) {
    return Write(file, j);
}

bool WriteJson(const std::filesystem::path& file, const nlohmann::json& j) {
    return Write(file, j);
}

}  // namespace ArtPixels
