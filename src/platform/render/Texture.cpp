/*
 * Hands out process-wide texture ids, posts a dying texture's id to the registered lists, and
 * raises the version when a sampling mode really changes.
 */
#include "platform/render/Texture.h"

#include <algorithm>

namespace {
uint64_t gNextId = 1;
std::vector<std::vector<uint64_t>*> gSinks;
}  // namespace

Texture::Texture(int width, int height) : mWidth(width), mHeight(height), mId(gNextId++) {}

Texture::~Texture() {
    for (auto* sink : gSinks)
        sink->push_back(mId);
}

void Texture::AddReleasedSink(std::vector<uint64_t>* sink) {
    gSinks.push_back(sink);
}

void Texture::RemoveReleasedSink(std::vector<uint64_t>* sink) {
    gSinks.erase(std::remove(gSinks.begin(), gSinks.end(), sink), gSinks.end());
}

void Texture::Filter(FilterMode mode) {
    // An unchanged mode keeps the version, so a backend sees nothing to update.
    if (mode == mFilter) return;
    mFilter = mode;
    Touch();
}

void Texture::WrapMode(TextureWrapMode mode) {
    if (mode == mWrap) return;
    mWrap = mode;
    Touch();
}
