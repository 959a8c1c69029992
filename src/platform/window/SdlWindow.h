#pragma once
// The game's window: an SDL2 window with an OpenGL 3.3 core context. Opening it also plugs
// the renderer with the GL backend into the engine, so every frame the renderer draws the
// cameras and the window then shows the picture. It turns the window's events into the
// engine's: close and Escape quit, minimising and the app going to the background pause the
// game. Only the program makes one; headless runs and tests run without.
//
// Lifetime: the window and its GL context are shared with the GL backend and go when the
// later of the two goes, so the engine may drop its services in any order.
#include <memory>
#include <string>

#include "platform/core/Engine.h"

class SdlWindow : public EngineService {
public:
    // Opens the window and adds the renderer to `engine`; on failure answers nullptr and one
    // line in `error`, and the engine is unchanged.
    static std::unique_ptr<SdlWindow> Open(Engine& engine, const std::string& title, int width, int height,
                                           std::string* error);
    ~SdlWindow() override;

    void BeginFrame() override;
    // Shows the frame the renderer drew (and writes a requested screenshot first).
    void Render() override;

    // Builds every built-in shader in a hidden window with an OpenGL 3.3 core context, or an
    // OpenGL ES 3.0 one (the phones' path); false with the compiler's message in `error`.
    // The GL context current before the call is current again after it.
    static bool CheckShaders(bool gles, std::string* error);

    // Writes the next frame drawn as a PNG, just before it is shown.
    void RequestScreenshot(const std::string& file);
    bool ScreenshotFailed() const { return mScreenshotFailed; }

private:
    struct Surface;
    SdlWindow(Engine& engine) : mEngine(engine) {}

    bool WriteScreenshot(const std::string& file);

    Engine& mEngine;
    std::string mScreenshotFile;  // written by the next Render
    bool mScreenshotFailed = false;
    std::shared_ptr<Surface> mSurface;
};
