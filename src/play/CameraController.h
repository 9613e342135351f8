/*
 * Keeps references to two cameras and publishes the most recently enabled holder through a static
 * instance.
 */
#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

// Holds a scene's 3D and interface cameras for code that needs either.
class CameraController : public engine::Behaviour {
public:
    static inline engine::Ref<CameraController> instance;

    engine::Ref<engine::Camera> cam3D;
    engine::Ref<engine::Camera> camUI;

    template <class F> static void fields(F& f) {
        f("cam3D", &CameraController::cam3D);
        f("camUI", &CameraController::camUI);
    }

    void onEnable() override { instance = this; }
    void onDisable() override {
        // If holder B is enabled while A still is, disabling A afterwards must not clear the
        // instance that B took over.
        if (instance.get() == this)
            instance = nullptr;
    }

    void frameObjects(const std::vector<engine::GameObject*>& objects) {}
};
