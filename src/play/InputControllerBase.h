#pragma once
#include "engine/core/GameObject.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "engine/render/Camera.h"

// Shared by the tap and drag components: the camera that turns screen points into world points and
// the test for touches that land on the user interface.
class InputControllerBase : public engine::Behaviour {
public:
    engine::Ref<engine::Camera> mainCam;

    template <class F> static void fields(F& f) { f("mainCam", &InputControllerBase::mainCam); }

    // The interface hit test keeps no state of its own here: the engine answers it.
    virtual void init();
    // True when the touch or click at this screen point belongs to the user interface.
    bool checkUIPointer(float x, float y) const;
    // True when the mouse pointer, or the finger of the first touch, is over the user interface.
    static bool IsPointerOverUI();

protected:
    // The ray through the screen point meets the z plane of `planeObject` (else of this component).
    engine::Vec3 convertToWorld(float x, float y, engine::GameObject* planeObject);
    // The scene object of the first collider under a world point, within `radius`, or null.
    static engine::GameObject* objectUnder(engine::Vec3 worldPoint, float radius);
};
