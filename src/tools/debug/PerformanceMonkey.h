#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

// Stresses the renderer: switches the interface and the world camera on and off in a fixed cycle,
// every camFramesMax frames (both on, world only, interface only, neither). camUI names the canvas
// object, cam3D the object holding the world camera (or a parent of it).
class PerformanceMonkey : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> camUI;
    engine::Ref<engine::GameObject> cam3D;
    int camFramesMax = 10;
    int camPhase = 0;
    int camFrames = 0;

    template <class F> static void fields(F& f) {
        f("camUI", &PerformanceMonkey::camUI);
        f("cam3D", &PerformanceMonkey::cam3D);
        f("camFramesMax", &PerformanceMonkey::camFramesMax);
    }

    void start() override;
    void update() override { monkeyWithCamUI(); }
    void onDisable() override;
    void monkeyWithCamUI();

private:
    engine::Ref<engine::Behaviour> mCanvas;
    engine::Ref<engine::Behaviour> mCamera;
};
