#pragma once
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/math/Vec2.h"
#include "engine/ui/RectTransform.h"

// The root interface canvas of a screen, fitted to a tablet's anchors or to the phone's safe area when
// it starts, and the screen-shape questions that the camera, the input and the interface ask: the whole
// screen and its safe area, in pixels.
class SmartCanvas : public engine::Behaviour {
public:
    // Where the safe area's top inset goes: all of it, half of it, or none.
    enum class SafeOffset : int32_t { FromTop = 0, Middle = 1, None = 2 };

    // The canvas of the loaded scene; none when the scene has no such canvas.
    static inline engine::Ref<SmartCanvas> Instance;

    engine::Ref<engine::RectTransform> mTransform;
    engine::Vec2 tabletAnchorsMin{0.0f, 0.0f};
    engine::Vec2 tabletAnchorsMax{1.0f, 1.0f};
    float verticalMarginAmount = 0.52f;
    SafeOffset _safeOffset = SafeOffset::Middle;

    template <class F> static void fields(F& f) {
        f("tabletAnchorsMin", &SmartCanvas::tabletAnchorsMin);
        f("tabletAnchorsMax", &SmartCanvas::tabletAnchorsMax);
        f("verticalMarginAmount", &SmartCanvas::verticalMarginAmount);
        f("_safeOffset", &SmartCanvas::_safeOffset);
    }

    void awake() override;
    void start() override;
    // Places the rectangle for the screen as it is now.
    void fit();
    void onDestroy() override {
        if (Instance.get() == this)
            Instance = nullptr;
    }

    // The safe area's size.
    static float width();
    static float height();
    static engine::Vec2 resolution();
    // Safe area width / height.
    static float aspect();
    // The whole screen's size.
    static int screenWidth();
    static int screenHeight();
    // As wide as 0.725 of the height or wider.
    static bool isTablet();
    // Narrower than 1:2 (width / height below 0.5).
    static bool isQuiteTall();
    static bool isLandscape();

private:
    // The whole screen's width / height; 0 without a screen.
    static float screenAspect();
};
