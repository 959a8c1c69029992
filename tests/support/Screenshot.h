#pragma once
// A window's screenshot read back (PNG, as --screenshot writes it): its size and the colour under
// a pixel, or under a world point of a camera that shows one unit a pixel with the origin at the
// window's centre and +y up. For the tests that look at a window; the test program links stb.
#include <stb_image.h>

#include <array>
#include <memory>
#include <string>

class Screenshot {
public:
    explicit Screenshot(const std::string& file)
        : mPixels(stbi_load(file.c_str(), &mWidth, &mHeight, &mChannels, 3), stbi_image_free) {}

    bool Loaded() const { return mPixels != nullptr; }
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    // Rows from the top.
    std::array<int, 3> Pixel(int x, int y) const {
        const unsigned char* p = mPixels.get() + (static_cast<size_t>(y) * mWidth + x) * 3;
        return {p[0], p[1], p[2]};
    }
    std::array<int, 3> World(float x, float y) const {
        return Pixel(mWidth / 2 + static_cast<int>(x), mHeight / 2 - 1 - static_cast<int>(y));
    }

private:
    int mWidth = 0, mHeight = 0, mChannels = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> mPixels;
};
