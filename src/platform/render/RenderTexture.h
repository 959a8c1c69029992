#pragma once
// A picture that a camera draws into (Camera::TargetTexture) and that materials then show.
// Its pixels live in the GL backend only; the headless backend keeps none.
#include "platform/render/Texture.h"

class RenderTexture : public Texture {
public:
    RenderTexture(int width, int height, int depthBits = 24, TextureFormat format = TextureFormat::RGBA32);

    int DepthBits() const { return mDepthBits; }
    TextureFormat Format() const { return mFormat; }

private:
    int mDepthBits;
    TextureFormat mFormat;
};
