/*
 * Opens an SDL window with an OpenGL context and connects it to the engine. BeginFrame turns
 * window and system events into quit, pause and screen size calls; Render presents the back buffer
 * and serves a pending screenshot. The screen size in Application is shared state: Open and resize
 * events write it, and the viewport and screenshot read it, so it has to be in drawable pixels.
 */
#include "platform/render/SdlWindow.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <vector>

#include "platform/core/Application.h"
#include "platform/core/Log.h"

std::unique_ptr<SdlWindow> SdlWindow::Open(Engine& engine, const std::string& title, int width, int height,
                                           std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (error) *error = std::string("cannot start SDL video: ") + SDL_GetError();
        return nullptr;
    }
    // SDL reads these attributes when it creates the window and context, so they have to be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // Made before the SDL window so that its destructor cleans up whatever exists when a later
    // step fails.
    std::unique_ptr<SdlWindow> window(new SdlWindow(engine));
    SDL_Window* w = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                     SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w) {
        if (error) *error = std::string("cannot open a window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    window->mWindow = w;
    // This also makes the context current on this thread, which the GL calls below and in Render
    // need.
    SDL_GLContext context = SDL_GL_CreateContext(w);
    if (!context) {
        if (error) *error = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;  // the destructor closes the window
    }
    window->mContext = context;
    // Swap on the display's refresh; the engine paces to the target rate itself.
    SDL_GL_SetSwapInterval(0);
    int drawableW = width, drawableH = height;
    // On a high-DPI display the drawable is larger than the window: 800 x 600 at a scale of 2
    // gives 1600 x 1200 pixels.
    SDL_GL_GetDrawableSize(w, &drawableW, &drawableH);
    Application::ScreenSize(drawableW, drawableH);
    if (Application::SleepTimeout() == Application::NEVER_SLEEP) SDL_DisableScreenSaver();
    Log::Info(std::string("OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    return window;
}

SdlWindow::~SdlWindow() {
    // The context goes before the window it was created for. Either may be null when Open failed
    // halfway.
    if (mContext) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(mContext));
    if (mWindow) SDL_DestroyWindow(static_cast<SDL_Window*>(mWindow));
    // SDL stays initialised until the process ends: quitting it unloads the X libraries it
    // opened, with their last allocations, which then read as leaks of an unknown module.
}

void SdlWindow::BeginFrame() {
    // Looked up again each frame, so a change of the sleep timeout at run time takes effect.
    if (Application::SleepTimeout() == Application::NEVER_SLEEP)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
    SDL_Event event;
    // Drains the whole queue, so events do not pile up and lag behind by frames.
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT: Application::Quit(); break;
            case SDL_KEYDOWN:
                // SDLK_AC_BACK is the back key, as on Android devices; it quits like Escape.
                if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK) Application::Quit();
                break;
            case SDL_APP_WILLENTERBACKGROUND: mEngine.SetApplicationPaused(true); break;
            case SDL_APP_DIDENTERFOREGROUND: mEngine.SetApplicationPaused(false); break;
            case SDL_WINDOWEVENT:
                // Minimising pauses; a mere loss of focus does not.
                if (event.window.event == SDL_WINDOWEVENT_MINIMIZED) mEngine.SetApplicationPaused(true);
                if (event.window.event == SDL_WINDOWEVENT_RESTORED) mEngine.SetApplicationPaused(false);
                // SDL sends this for resizes by the user and by the program alike. The event
                // carries the window size, so the pixel size is queried separately.
                if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    int w = 0, h = 0;
                    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(mWindow), &w, &h);
                    Application::ScreenSize(w, h);
                }
                break;
            default: break;
        }
    }
}

void SdlWindow::Render() {
    glViewport(0, 0, Application::ScreenWidth(), Application::ScreenHeight());
    glClearColor(0.02f, 0.24f, 0.12f, 1.0f);  // the baize green
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!mScreenshotFile.empty()) {
        WriteScreenshot(mScreenshotFile);
        // Clearing the name makes a request count for one frame, whether or not the write
        // succeeded.
        mScreenshotFile.clear();
    }
    SDL_GL_SwapWindow(static_cast<SDL_Window*>(mWindow));
}

void SdlWindow::RequestScreenshot(const std::string& file) { mScreenshotFile = file; }

bool SdlWindow::WriteScreenshot(const std::string& file) {
    const int w = Application::ScreenWidth(), h = Application::ScreenHeight();
    // The cast comes first so that the product is computed in size_t and cannot overflow int. Four
    // bytes a pixel make 800 x 600 take 1,920,000 bytes.
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 4);
    // Read before the swap: after it the back buffer's content is undefined.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // OpenGL returns the bottom row first, while a PNG starts at the top. The flip is a global
    // setting of stb_image_write and stays on for later writes.
    stbi_flip_vertically_on_write(1);
    if (!stbi_write_png(file.c_str(), w, h, 4, pixels.data(), w * 4)) {
        Log::Warning("cannot write the screenshot " + file);
        // A failed write is logged and remembered in this flag; Render ignores the result and goes
        // on to the swap.
        mScreenshotFailed = true;
        return false;
    }
    return true;
}
