#pragma once
// The game's window: an SDL2 window with an OpenGL 3.3 core context, cleared every frame.
// It turns the window's events into the engine's: close and Escape quit, minimising and the
// app going to the background pause the game. Only the program makes one; headless runs and
// tests run without.
#include <memory>
#include <string>

#include "platform/core/Engine.h"

class SdlWindow : public EngineService {
public:
    // Opens the window; on failure answers nullptr and one line in `error`.
    static std::unique_ptr<SdlWindow> Open(Engine& engine, const std::string& title, int width, int height,
                                           std::string* error);
    ~SdlWindow() override;

    void BeginFrame() override;
    void Render() override;

    // Writes the next frame drawn as a PNG, just before it is shown.
    void RequestScreenshot(const std::string& file);
    bool ScreenshotFailed() const { return mScreenshotFailed; }

private:
    SdlWindow(Engine& engine) : mEngine(engine) {}

    bool WriteScreenshot(const std::string& file);

    Engine& mEngine;
    std::string mScreenshotFile;  // written by the next Render
    bool mScreenshotFailed = false;
    void* mWindow = nullptr;   // SDL_Window
    void* mContext = nullptr;  // SDL_GLContext
};
