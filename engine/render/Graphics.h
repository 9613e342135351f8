#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Color.h"

namespace engine {

struct GraphicsOptions {
    // Headless: SDL's offscreen driver and the software renderer. Otherwise a resizable window with an
    // accelerated renderer.
    bool headless = true;
    // Headless: the target in pixels. Window: the size in screen points; 0 picks a portrait 9:16 window
    // that fits the display.
    int width = 540;
    int height = 960;
    std::string title = "Prismhop";
    bool vsync = true;
};

// The drawing target: a desktop window or the headless offscreen target that draws the same frames.
// Opened on demand (headless, default size) by the first camera that renders.
class Graphics {
public:
    // Opens the target. A window that cannot be made falls back to headless with a log line; the answer
    // is false then (isHeadless tells what is open).
    static bool open(const GraphicsOptions& options);
    static void close();
    static bool isOpen();
    static bool isHeadless();
    // Opens the headless target at the default size when nothing is open yet. False when SDL fails.
    static bool ensureOpen();
    // Tells the player of a fault the game cannot go on from, in a message box over the window
    // (nothing headless, where the caller writes it to the console).
    static void showError(const std::string& title, const std::string& message);

    // Target size in pixels (the headless default before anything is open).
    static int width();
    static int height();
    // Pixels per inch of the display (a phone-like 326 headless, so layouts match).
    static float dpi();
    // Headless: a new target size. Window: resizes the window.
    static void setSize(int width, int height);
    // A window fills its display or goes back to its own size (F11 toggles it). Headless there is
    // nothing to fill: false, and nothing changes.
    static bool setFullscreen(bool on);
    static bool isFullscreen();

    // Saves the next frame drawn as a PNG (taken before it is shown).
    static void requestScreenshot(const std::string& path);
    static bool screenshotPending();
    // Whether a screenshot taken at the end of a frame could not be written (since the target opened).
    static bool screenshotFailed();
    // Writes what is on the target now as a PNG; false (logged) on failure.
    static bool saveScreenshot(const std::string& path);
    // The target's pixels, RGBA8 rows from the top. Headless targets keep the last frame until the next.
    static std::vector<uint8_t> readPixels();
    // One pixel in screen coordinates (origin bottom left).
    static Color readPixel(int x, int y);

    // Frames presented since the target opened.
    static uint64_t framesDrawn();
    // The render system's end of frame: takes a pending screenshot and shows the frame.
    static void finishFrame();
};

} // namespace engine
