/*
 * Registers the screenshot component with the scene fields that its singleton base supplies.
 */
#include "util/CaptureScreenshotScript.h"

#include "platform/core/ComponentRegistry.h"

REGISTER_COMPONENT(CaptureScreenshotScript, Component, [](FieldTable<CaptureScreenshotScript>& f) {
    BaseSingletonScript<CaptureScreenshotScript>::SingletonFields(f);
});
