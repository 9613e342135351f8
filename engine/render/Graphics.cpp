/*
 * Owns the window, the renderer and the batch of vertices waiting to be drawn, all in one shared
 * state. Opening builds either a window or a hidden software target, and replacing a target raises
 * the generation number. submit gathers vertices while texture and blend mode stay the same, and
 * flush hands them to SDL. Anything that draws directly, changes the clip or reads pixels flushes
 * first, which keeps drawing in call order. finishFrame ends a frame by flushing, saving a
 * requested screenshot and presenting.
 */
#include "engine/render/Graphics.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Backend.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

struct GraphicsState {
    bool sdlVideo = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    bool headless = true;
    // The size outlives the renderer: it is kept after close, and ensureOpen builds its target
    // from it.
    int width = 540;
    int height = 960;
    float dpi = 326.0f;
    bool vsync = true;
    std::string title = "Prismhop";
    std::string screenshotPath;
    bool screenshotFailed = false;
    uint64_t frames = 0;

    // The open batch.
    const Texture* batchTexture = nullptr;
    bool batchUntextured = false;
    BlendMode batchBlend = BlendMode::Alpha;
    std::vector<SDL_Vertex> batch;
};

// Outside the state object: textures in static caches ask for it while the program exits.
uint32_t gGeneration = 1;

GraphicsState& gs() {
    static GraphicsState s;
    return s;
}

SDL_BlendMode sdlBlend(BlendMode b) {
    switch (b) {
    case BlendMode::Alpha:
        return SDL_BLENDMODE_BLEND;
    case BlendMode::Additive:
        return SDL_BLENDMODE_ADD;
    case BlendMode::Multiply:
        return SDL_BLENDMODE_MOD;
    case BlendMode::Opaque:
        return SDL_BLENDMODE_NONE;
    }
    // Reached only by a value outside the enum, such as one cast from an integer.
    return SDL_BLENDMODE_BLEND;
}

// The batch is flushed first because its texture belongs to the renderer about to go, and the
// renderer is destroyed before the window it draws into.
void destroyTarget() {
    auto& s = gs();
    backend::flush();
    if (s.renderer)
        SDL_DestroyRenderer(s.renderer);
    if (s.window)
        SDL_DestroyWindow(s.window);
    s.renderer = nullptr;
    s.window = nullptr;
    // Every texture of the old renderer is gone with it.
    ++gGeneration;
}

bool initVideo(bool headless) {
    auto& s = gs();
    // SDL chooses its video driver when the subsystem starts, so switching between offscreen and
    // desktop needs a full restart. The old window and renderer must be destroyed before this, as
    // both callers do.
    if (s.sdlVideo) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        s.sdlVideo = false;
    }
    // Headless always draws offscreen; a window uses whatever the desktop (or SDL_VIDEODRIVER) offers.
    if (headless)
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    else
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    // Touches and the mouse stay separate: the input module turns the mouse into a finger itself.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::error(std::string("graphics: SDL video does not start: ") + SDL_GetError());
        return false;
    }
    s.sdlVideo = true;
    return true;
}

void readTargetSize() {
    auto& s = gs();
    int w = 0, h = 0;
    // The size is asked of the renderer because on high-DPI displays its output has more pixels
    // than the window has units. If the query fails or gives zero, the last known size stays.
    if (s.renderer && SDL_GetRendererOutputSize(s.renderer, &w, &h) == 0 && w > 0 && h > 0) {
        s.width = w;
        s.height = h;
    }
}

// Replaces any current target. On failure no renderer is left, so isOpen reports false.
bool openHeadless(int width, int height) {
    auto& s = gs();
    destroyTarget();
    if (!initVideo(true))
        return false;
    s.window = SDL_CreateWindow(s.title.c_str(), 0, 0, width, height, SDL_WINDOW_HIDDEN);
    if (!s.window) {
        Log::error(std::string("graphics: no offscreen target: ") + SDL_GetError());
        return false;
    }
    // The software renderer draws into the window's own memory: left to itself SDL would first try a
    // GL context for that memory, loading a GL driver that an offscreen target never uses.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
    if (!s.renderer) {
        Log::error(std::string("graphics: no software renderer: ") + SDL_GetError());
        SDL_DestroyWindow(s.window);
        s.window = nullptr;
        return false;
    }
    s.headless = true;
    s.width = width;
    s.height = height;
    s.dpi = 326.0f;
    readTargetSize();
    return true;
}

bool openWindow(const GraphicsOptions& o) {
    auto& s = gs();
    destroyTarget();
    if (!initVideo(false))
        return false;
    int w = o.width, h = o.height;
    // If either dimension is missing, both are computed. A usable height of 800 gives 800 * 9 / 10
    // = 720 high and 720 * 9 / 16 = 405 wide. The preset bounds serve when the display query
    // fails.
    if (w <= 0 || h <= 0) {
        // Portrait 9:16, as tall as most of the display allows.
        SDL_Rect usable{0, 0, 1280, 800};
        SDL_GetDisplayUsableBounds(0, &usable);
        h = std::max(320, std::min(960, usable.h * 9 / 10));
        w = h * 9 / 16;
    }
    s.window = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!s.window) {
        Log::error(std::string("graphics: cannot open a window (") + SDL_GetError() + ")");
        return false;
    }
    Uint32 flags = SDL_RENDERER_ACCELERATED | (o.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    s.renderer = SDL_CreateRenderer(s.window, -1, flags);
    if (!s.renderer) {
        Log::warning(std::string("graphics: no accelerated renderer (") + SDL_GetError() +
                     "), drawing in software");
        // A second attempt on the same window, without the vsync flag; only if this fails too is
        // the window given up.
        s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!s.renderer) {
        Log::error(std::string("graphics: no renderer for the window (") + SDL_GetError() + ")");
        SDL_DestroyWindow(s.window);
        s.window = nullptr;
        return false;
    }
    s.headless = false;
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(s.renderer, &info);
    Log::info(std::string("graphics: a window on ") + SDL_GetCurrentVideoDriver() + ", drawing with " +
              (info.name ? info.name : "?"));
    float ddpi = 0.0f;
    // A display that reports no usable density counts as 96 dpi.
    s.dpi = SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0 && ddpi > 0.0f ? ddpi : 96.0f;
    readTargetSize();
    return true;
}

} // namespace

// ---- backend ----

namespace backend {

SDL_Window* window() {
    return gs().window;
}
SDL_Renderer* renderer() {
    return gs().renderer;
}
uint32_t generation() {
    return gGeneration;
}
int targetWidth() {
    return gs().width;
}
int targetHeight() {
    return gs().height;
}

void handleWindowEvent(const SDL_WindowEvent& e) {
    // The event's own numbers are in window units, so the pixel size is read back from the
    // renderer.
    if (e.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.event == SDL_WINDOWEVENT_RESIZED)
        readTargetSize();
}

void flush() {
    auto& s = gs();
    // Without a renderer the waiting vertices are dropped, so they cannot turn up on a target
    // opened later.
    if (s.batch.empty() || !s.renderer) {
        s.batch.clear();
        return;
    }
    SDL_Texture* tex = nullptr;
    // The handle is fetched here and not in submit, so a submitted texture must stay alive until
    // its batch is flushed.
    if (!s.batchUntextured && s.batchTexture)
        tex = static_cast<SDL_Texture*>(s.batchTexture->backendHandle());
    // SDL_RenderGeometry takes the blend mode from the texture when there is one and from the
    // renderer's draw state otherwise, so it is set in the matching place.
    if (tex)
        SDL_SetTextureBlendMode(tex, sdlBlend(s.batchBlend));
    else
        SDL_SetRenderDrawBlendMode(s.renderer, sdlBlend(s.batchBlend));
    SDL_RenderGeometry(s.renderer, tex, s.batch.data(), static_cast<int>(s.batch.size()), nullptr, 0);
    s.batch.clear();
}

// Appends a copy of the vertices, so the caller's array may go at once. Count is expected to be a
// multiple of three, since batches are joined end to end and a stray vertex would shift the
// triangles after it.
void submit(const Texture* texture, BlendMode blend, const SDL_Vertex* vertices, int count) {
    auto& s = gs();
    if (count <= 0)
        return;
    bool untextured = texture == nullptr;
    // Only neighbouring calls are merged. Drawing with textures A, B, A makes three batches,
    // because regrouping would change what covers what.
    if (!s.batch.empty() &&
        (texture != s.batchTexture || untextured != s.batchUntextured || blend != s.batchBlend))
        flush();
    s.batchTexture = texture;
    s.batchUntextured = untextured;
    s.batchBlend = blend;
    s.batch.insert(s.batch.end(), vertices, vertices + count);
}

void setClip(const SDL_Rect* rect) {
    if (!gs().renderer)
        return;
    // Waiting vertices were submitted under the old clip and must be drawn before it changes. A
    // null rect turns clipping off.
    flush();
    SDL_RenderSetClipRect(gs().renderer, rect);
}

void clearRect(const SDL_Rect& rect, Color color) {
    auto& s = gs();
    if (!s.renderer)
        return;
    flush();
    // With blending off, the colour and its alpha replace what is there, so a transparent clear
    // really leaves transparent pixels.
    SDL_SetRenderDrawBlendMode(s.renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(s.renderer, color.r8(), color.g8(), color.b8(), color.a8());
    SDL_RenderFillRect(s.renderer, &rect);
}

void fillRect(const SDL_FRect& rect, Color color, BlendMode blend) {
    auto& s = gs();
    if (!s.renderer)
        return;
    // This fill bypasses the batch, so earlier drawing has to go out first or it would land on
    // top.
    flush();
    SDL_SetRenderDrawBlendMode(s.renderer, sdlBlend(blend));
    SDL_SetRenderDrawColor(s.renderer, color.r8(), color.g8(), color.b8(), color.a8());
    SDL_RenderFillRectF(s.renderer, &rect);
}

} // namespace backend

// ---- Graphics ----

bool Graphics::open(const GraphicsOptions& options) {
    auto& s = gs();
    s.title = options.title;
    s.vsync = options.vsync;
    s.frames = 0;
    s.screenshotFailed = false;
    if (options.headless)
        return openHeadless(options.width > 0 ? options.width : 540,
                            options.height > 0 ? options.height : 960);
    if (openWindow(options))
        return true;
    Log::error("graphics: no window could be opened; running headless instead");
    int w = options.width > 0 ? options.width : 540, h = options.height > 0 ? options.height : 960;
    // The result stays false even when this succeeds, since it reports the requested window;
    // isOpen tells whether there is a target to draw on.
    openHeadless(w, h);
    return false;
}

void Graphics::close() {
    auto& s = gs();
    destroyTarget();
    if (s.sdlVideo) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        s.sdlVideo = false;
    }
    s.screenshotPath.clear();
}

bool Graphics::isOpen() {
    return gs().renderer != nullptr;
}
bool Graphics::isHeadless() {
    return gs().headless;
}

void Graphics::showError(const std::string& title, const std::string& message) {
    // A message box waits for someone to dismiss it, so headless runs skip it.
    if (!gs().window || gs().headless)
        return;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), gs().window);
}

// Falls back to a headless target at the remembered size, 540 by 960 unless something changed it.
bool Graphics::ensureOpen() {
    if (isOpen())
        return true;
    return openHeadless(gs().width, gs().height);
}

int Graphics::width() {
    return gs().width;
}
int Graphics::height() {
    return gs().height;
}
float Graphics::dpi() {
    return gs().dpi;
}

void Graphics::setSize(int width, int height) {
    auto& s = gs();
    width = std::max(1, width);
    height = std::max(1, height);
    // With nothing open, the size is only stored for ensureOpen to use.
    if (!isOpen()) {
        s.width = width;
        s.height = height;
        return;
    }
    if (s.headless) {
        // A headless target is rebuilt, not resized: its picture is lost and the generation number
        // rises.
        openHeadless(width, height);
        return;
    }
    SDL_SetWindowSize(s.window, width, height);
    readTargetSize();
}

bool Graphics::setFullscreen(bool on) {
    auto& s = gs();
    if (!isOpen() || s.headless || !s.window)
        return false;
    if (SDL_SetWindowFullscreen(s.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::warning(std::string("graphics: cannot ") + (on ? "fill the screen" : "leave full screen") +
                     " (" + SDL_GetError() + ")");
        return false;
    }
    readTargetSize();
    return true;
}

bool Graphics::isFullscreen() {
    auto& s = gs();
    // The desktop flag includes the bit of ordinary full screen, so the whole mask is compared; a
    // nonzero test would also accept the other mode.
    return isOpen() && !s.headless && s.window &&
           (SDL_GetWindowFlags(s.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void Graphics::requestScreenshot(const std::string& path) {
    // Only the latest path is kept, so a second request before the frame ends replaces the first.
    gs().screenshotPath = path;
}
bool Graphics::screenshotPending() {
    return !gs().screenshotPath.empty();
}
bool Graphics::screenshotFailed() {
    return gs().screenshotFailed;
}

// Returns RGBA bytes with the top row first, 540 * 960 * 4 = 2073600 of them at the default size.
// An empty vector means there is no renderer or the read failed.
std::vector<uint8_t> Graphics::readPixels() {
    auto& s = gs();
    std::vector<uint8_t> out;
    if (!s.renderer)
        return out;
    backend::flush();
    out.resize(static_cast<size_t>(s.width) * s.height * 4);
    if (SDL_RenderReadPixels(s.renderer, nullptr, SDL_PIXELFORMAT_RGBA32, out.data(), s.width * 4) != 0) {
        Log::error(std::string("graphics: cannot read the frame: ") + SDL_GetError());
        out.clear();
    }
    return out;
}

Color Graphics::readPixel(int x, int y) {
    auto& s = gs();
    if (!s.renderer || x < 0 || y < 0 || x >= s.width || y >= s.height)
        return Color::clear();
    backend::flush();
    uint8_t p[4] = {0, 0, 0, 0};
    // Here y counts from the bottom, unlike the rows of readPixels: on a target 960 high, y = 0
    // reads row 959.
    SDL_Rect r{x, s.height - 1 - y, 1, 1};
    if (SDL_RenderReadPixels(s.renderer, &r, SDL_PIXELFORMAT_RGBA32, p, 4) != 0)
        return Color::clear();
    return Color::from32(p[0], p[1], p[2], p[3]);
}

bool Graphics::saveScreenshot(const std::string& path) {
    auto& s = gs();
    std::vector<uint8_t> px = readPixels();
    if (px.empty()) {
        Log::error("screenshot " + path + ": nothing is drawn yet");
        return false;
    }
    // The surface borrows the pixel buffer without copying it, so px has to live until the surface
    // is freed.
    SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), s.width, s.height, 32, s.width * 4,
                                                           SDL_PIXELFORMAT_RGBA32);
    bool ok = surf && IMG_SavePNG(surf, path.c_str()) == 0;
    if (!ok)
        Log::error("screenshot " + path + ": " + SDL_GetError());
    else
        Log::info("screenshot written to " + path);
    if (surf)
        SDL_FreeSurface(surf);
    return ok;
}

uint64_t Graphics::framesDrawn() {
    return gs().frames;
}

void Graphics::finishFrame() {
    auto& s = gs();
    if (!s.renderer)
        return;
    backend::flush();
    // Saved before presenting, because the back buffer's contents are undefined after a present.
    if (!s.screenshotPath.empty()) {
        std::string path = std::move(s.screenshotPath);
        // The request is cleared before saving, so a failed screenshot is not tried again each
        // frame. The failure flag stays set until the next open.
        s.screenshotPath.clear();
        if (!saveScreenshot(path))
            s.screenshotFailed = true;
    }
    ++s.frames;
    // Headless targets keep the frame for readPixels; only a window shows it. SDL queues drawing
    // until a present or flush, so the headless frame is carried out here.
    if (s.headless)
        SDL_RenderFlush(s.renderer);
    else
        SDL_RenderPresent(s.renderer);
}

} // namespace engine
