#pragma once
#include <cstdint>
#include <vector>

#include "engine/ui/UIBehaviour.h"

namespace engine {

// A screen-space interface root. A canvas on a root object covers the screen: its rectangle is the screen
// divided by the scale factor, so layouts made for the reference resolution (1080 x 1920, portrait) fit
// any screen. A canvas below another one draws with its parent unless it overrides the sorting order
// (popups, dropdown lists). Higher sorting orders draw on top and receive pointers first.
class Canvas : public UIBehaviour {
public:
    enum class ScaleMode : int32_t { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

    int sortingOrder = 0;
    bool overrideSorting = false;
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{1080.0f, 1920.0f};
    // 0 scales by width, 1 by height, between blends the two (geometrically).
    float matchWidthOrHeight = 0.0f;
    // The scale in ConstantPixelSize mode.
    float constantScaleFactor = 1.0f;

    template <class F> static void fields(F& f) {
        f("sortingOrder", &Canvas::sortingOrder);
        f("overrideSorting", &Canvas::overrideSorting);
        f("uiScaleMode", &Canvas::uiScaleMode);
        f("referenceResolution", &Canvas::referenceResolution);
        f("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
        f("constantScaleFactor", &Canvas::constantScaleFactor);
    }

    // The screen in pixels that canvases cover: the drawing target's size.
    static Vec2 screenSize();
    // Fixes the screen size (tests, tools); clearScreenSize goes back to the target's.
    static void setScreenSize(Vec2 pixels);
    static void clearScreenSize();

    // No canvas above, enabled or not.
    bool isRootCanvas() const;
    // Not drawn or hit: disabled or inactive itself, or under a disabled canvas.
    bool isHidden() const;
    // The topmost canvas above (or this one).
    Canvas* rootCanvas() const;
    // Canvas units to screen pixels.
    float scaleFactor() const;
    // The order this canvas draws with: its own when it is a root or overrides, else its parent's.
    int renderOrder() const;
    // Sizes and places a root canvas over the screen and lays out its elements.
    void updateLayout();
    // Sizes and places a root canvas over the screen, leaving its elements to be laid out.
    void fitScreen();

    // Live canvases, in the order they went live.
    static const std::vector<Canvas*>& liveCanvases();

    void awake() override;
    void onDestroy() override;
    void onEngineEnable() override;
    void onEngineDisable() override;

private:
    float computeScaleFactor(Vec2 screen) const;
};

} // namespace engine
