#pragma once
#include "engine/core/GameObject.h"

// The root interface canvas of a screen, and the screen-shape questions that the camera, the input
// and the interface ask: the whole screen and its safe area, in pixels.
class SmartCanvas : public engine::Behaviour {
public:
    // The canvas of the loaded scene; none when the scene has no such canvas.
    static inline engine::Ref<SmartCanvas> Instance;

    void awake() override { Instance = this; }
    void onDestroy() override {
        if (Instance.get() == this)
            Instance = nullptr;
    }

    // The safe area's size.
    static float width();
    static float height();
    // The whole screen's size.
    static int screenWidth();
    static int screenHeight();
    // Narrower than 1:2 (width / height below 0.5).
    static bool isQuiteTall();
};
