#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

// Keeps four boundary colliders at the view edges of a plain camera (scenes without the game rig).
class CameraColliderAligner : public engine::Behaviour {
public:
    engine::Ref<engine::Camera> mCam;
    bool boundaryEnabled = true;
    // Left, right, top, bottom and an optional fifth that follows the camera.
    std::vector<engine::Ref<engine::Transform>> boundaries;

    template <class F> static void fields(F& f) {
        f("boundaryEnabled", &CameraColliderAligner::boundaryEnabled);
        f("boundaries", &CameraColliderAligner::boundaries);
    }

    void awake() override;
    void start() override { updateBoundaries(); }

    void updateBoundaries();
    void enableBoundary(bool collideAll);
    void disableBoundary();

    // Switches a set of boundary colliders on (on the layer that hits everything, or only effects)
    // or off; shared with the game camera rig.
    static void setBoundariesActive(const std::vector<engine::Ref<engine::Transform>>& boundaries,
                                    bool active, bool collideAll = false);
};
