// Picture bytes into a texture, as the resource store and the atlases decode them: PNG or JPEG
// within the size limits, else refused. Any bytes must either decode or answer false; never a
// crash, a hang or memory out of proportion to the picture.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/render/Texture2D.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Texture2D texture(4, 4, TextureFormat::RGB24);
    std::string error;
    if (texture.LoadImage(std::span<const uint8_t>(data, size), &error)) {
        // Read the corners back: the pixels must be all there.
        volatile float sum =
            texture.GetPixel(0, 0).a + texture.GetPixel(texture.Width() - 1, texture.Height() - 1).a;
        (void)sum;
    }
    return 0;
}
