/*
 * Keeps one function pointer through which render code reaches the asset store; Provide must run
 * before the first Get.
 */
#include "platform/render/RenderAssets.h"

#include <stdexcept>

namespace {
RenderAssets& (*gProvider)() = nullptr;
}  // namespace

RenderAssets& RenderAssets::Get() {
    if (!gProvider)
        throw std::logic_error("RenderAssets::Get: no asset provider (link the resources target)");
    return gProvider();
}

void RenderAssets::Provide(RenderAssets& (*provider)()) {
    gProvider = provider;
}
