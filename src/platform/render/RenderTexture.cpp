/*
 * Passes the size to Texture and records depth bits and format.
 */
#include "platform/render/RenderTexture.h"

RenderTexture::RenderTexture(int width, int height, int depthBits, TextureFormat format)
    : Texture(width, height), mDepthBits(depthBits), mFormat(format) {}
