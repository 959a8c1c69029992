#pragma once
// The screenshot taker's place in a scene. It has no behaviour yet; it is a singleton so that
// a scene holding two of them is reported as the other singletons are.
#include "util/BaseSingletonScript.h"

class CaptureScreenshotScript : public BaseSingletonScript<CaptureScreenshotScript> {};
