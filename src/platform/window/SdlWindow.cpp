/*
 * Opens the game's window with its GL context, passes its events on and shows each finished frame.
 * Open builds the window, the context and the GL backend in that order and adds the renderer to
 * the engine last, so a failed step adds no service. Each frame, BeginFrame drains the event queue
 * and Render swaps the buffers; the renderer has to draw between the two. Surface is held jointly
 * with the backend, while CheckShaders makes a short-lived one of its own.
 */
#include "platform/window/SdlWindow.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <algorithm>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/input/InputService.h"
#include "platform/render/GlBackend.h"
#include "platform/render/Renderer.h"
#include "platform/window/SdlInput.h"

// The window and its context, shared by the window service and the GL backend.
struct SdlWindow::Surface {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;

    ~Surface() {
        // The context goes first because it belongs to the window.
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        // SDL stays initialised until the process ends: quitting it unloads the X libraries it
        // opened, with their last allocations, which then read as leaks of an unknown module.
    }
};

std::unique_ptr<SdlWindow> SdlWindow::Open(Engine& engine, const std::string& title, int width, int height,
                                           std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (error) *error = std::string("cannot start SDL video: ") + SDL_GetError();
        return nullptr;
    }
    // SDL applies these attributes when it creates a window and its context, so they must be set
    // first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    std::unique_ptr<SdlWindow> window(new SdlWindow(engine));
    auto surface = std::make_shared<Surface>();
    surface->window =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                         SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!surface->window) {
        if (error) *error = std::string("cannot open a window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    surface->context = SDL_GL_CreateContext(surface->window);
    if (!surface->context) {
        if (error) *error = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    // No wait for the display's refresh: the engine paces to the target rate itself.
    SDL_GL_SetSwapInterval(0);
    // On a high-density screen the drawable can have more pixels than the requested size, for
    // example 1600x1200 for 800x600.
    int drawableW = width, drawableH = height;
    SDL_GL_GetDrawableSize(surface->window, &drawableW, &drawableH);
    Application::ScreenSize(drawableW, drawableH);
    if (Application::SleepTimeout() == Application::NEVER_SLEEP) SDL_DisableScreenSaver();
    // Needs a current context; SDL_GL_CreateContext has made the new one current.
    Log::Info(std::string("OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)));

    std::string backendError;
    auto backend = GlBackend::Create(surface, false, &backendError);
    if (!backend) {
        if (error) *error = backendError;
        return nullptr;
    }
    window->mSurface = std::move(surface);
    engine.AddService(std::make_unique<Renderer>(std::move(backend)));
    return window;
}

SdlWindow::~SdlWindow() = default;

bool SdlWindow::CheckShaders(bool gles, std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = std::string("cannot start SDL video: ") + SDL_GetError();
        return false;
    }
    // Remembered because creating the hidden window's context makes that one current.
    SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext previousContext = SDL_GL_GetCurrentContext();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    bool ok = false;
    {
        auto surface = std::make_shared<Surface>();
        surface->window = SDL_CreateWindow("shaders", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (surface->window) surface->context = SDL_GL_CreateContext(surface->window);
        // Covers a failed window as well, since no context is tried without one.
        if (!surface->context) {
            if (error) *error = std::string("cannot create the GL context: ") + SDL_GetError();
        } else {
            // The backend is wanted only for its result and is destroyed at the end of this
            // statement; the surface follows at the end of the block.
            ok = GlBackend::Create(surface, gles, error) != nullptr;
        }
    }
    // By now the hidden window and its context are gone, so the earlier pair can be made current;
    // with no earlier context there is nothing to restore.
    if (previousContext) SDL_GL_MakeCurrent(previousWindow, previousContext);
    return ok;
}

void SdlWindow::BeginFrame() {
    // Read every frame, so a change of the timeout while the game runs takes effect at the next
    // one.
    if (Application::SleepTimeout() == Application::NEVER_SLEEP)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
    InputService* input = mEngine.GetService<InputService>();
    int windowW = 0, windowH = 0;
    SDL_GetWindowSize(mSurface->window, &windowW, &windowH);
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        // The input service sees each event before the window acts on it, so Escape both reaches
        // the game as a key and quits. Without the service only the window's part runs.
        if (input)
            FeedSdlEvent(*input, &event, {Application::ScreenWidth(), Application::ScreenHeight()},
                         {windowW, windowH});
        switch (event.type) {
            case SDL_QUIT:
                Application::Quit();
                break;
            case SDL_KEYDOWN:
                if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK)
                    Application::Quit();
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                mEngine.SetApplicationPaused(true);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                mEngine.SetApplicationPaused(false);
                break;
            case SDL_WINDOWEVENT:
                // Minimising pauses; a mere loss of focus does not.
                if (event.window.event == SDL_WINDOWEVENT_MINIMIZED) mEngine.SetApplicationPaused(true);
                if (event.window.event == SDL_WINDOWEVENT_RESTORED) mEngine.SetApplicationPaused(false);
                // SIZE_CHANGED comes for changes made by code as well as by the user. The drawable
                // is asked for its size because the event carries window points.
                if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    int w = 0, h = 0;
                    SDL_GL_GetDrawableSize(mSurface->window, &w, &h);
                    Application::ScreenSize(w, h);
                }
                break;
            default:
                break;
        }
    }
}

void SdlWindow::Render() {
    if (!mScreenshotFile.empty()) {
        // The name is cleared whatever the result, so a failed screenshot is not tried again at
        // the next frame.
        WriteScreenshot(mScreenshotFile);
        mScreenshotFile.clear();
    }
    SDL_GL_SwapWindow(mSurface->window);
}

void SdlWindow::RequestScreenshot(const std::string& file) {
    mScreenshotFile = file;
}

// Reads the back buffer, turns it over and writes it with its alpha channel. A failure is logged
// and kept in mScreenshotFailed, which a later success does not reset.
bool SdlWindow::WriteScreenshot(const std::string& file) {
    const int w = Application::ScreenWidth(), h = Application::ScreenHeight();
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 4);
    // Read before the swap: after it the back buffer's content is undefined.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Rows come without padding, as the row arithmetic below assumes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL reads the bottom row first, PNG stores the top row first. Turned here, not with
    // stb's flip switch: that one is global and would turn every later PNG of the process.
    const size_t row = static_cast<size_t>(w) * 4;
    std::vector<unsigned char> top(row);
    // Swaps rows from both ends through one spare row. For a height of 5 it swaps 0 with 4 and 1
    // with 3; the middle row stays.
    for (int y = 0; y < h / 2; ++y) {
        unsigned char* a = pixels.data() + y * row;
        unsigned char* b = pixels.data() + (h - 1 - y) * row;
        std::copy(a, a + row, top.data());
        std::copy(b, b + row, a);
        std::copy(top.data(), top.data() + row, b);
    }
    if (!stbi_write_png(file.c_str(), w, h, 4, pixels.data(), w * 4)) {
        Log::Warning("cannot write the screenshot " + file);
        mScreenshotFailed = true;
        return false;
    }
    return true;
}
