/*
 * Turns two opposite corners of the viewport into world points and puts one transform at the
 * middle of each side. This happens in start() and whenever updateBoundaries() is called, not per
 * frame, so whoever moves the camera has to call it again. Enabling and disabling change the flag,
 * activation and layers, but no positions.
 */
#include "stage/CameraColliderAligner.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "framework/Extensions.h"
#include "framework/LayerModel.h"

ENGINE_REGISTER_COMPONENT(CameraColliderAligner);

using engine::Vec3;

void CameraColliderAligner::awake() {
    mCam = getComponent<engine::Camera>();
}

void CameraColliderAligner::updateBoundaries() {
    if (!boundaryEnabled)
        return;
    // Only the first entry is required; place() skips others that are missing.
    if (boundaries.empty() || !boundaries[0]) {
        engine::Log::error("null boundaries in Camera Collider Aligner makes me sad");
        return;
    }
    if (!mCam)
        return;
    // Distance to the plane z = 0 from in front of it: at z = -10 it is 10.
    const float distance = -transform()->position().z;
    const Vec3 low = mCam->viewportToWorldPoint(Vec3(0.0f, 0.0f, distance));
    const Vec3 high = mCam->viewportToWorldPoint(Vec3(1.0f, 1.0f, distance));
    const Vec3 mid = (low + high) * 0.5f;
    auto place = [this](size_t i, Vec3 p) {
        if (i < boundaries.size() && boundaries[i])
            boundaries[i]->setPosition(p);
    };
    place(0, Vec3(low.x, mid.y, mid.z));
    place(1, Vec3(high.x, mid.y, mid.z));
    place(2, Vec3(mid.x, high.y, mid.z));
    place(3, Vec3(mid.x, low.y, mid.z));
    if (boundaries.size() > 4 && boundaries[4]) {
        const Vec3 cam = mCam->transform()->position();
        // Follows the camera in x and y while keeping its own depth.
        boundaries[4]->setPosition(Vec3(cam.x, cam.y, boundaries[4]->position().z));
    }
}

void CameraColliderAligner::setBoundariesActive(const std::vector<engine::Ref<engine::Transform>>& boundaries,
                                                bool active, bool collideAll) {
    for (auto& b : boundaries) {
        if (!b)
            continue;
        if (!active) {
            Extensions::Deactivate(b->gameObject());
            continue;
        }
        Extensions::Activate(b->gameObject());
        b->gameObject()->setLayer(collideAll ? LayerModel::Boundary : LayerModel::BoundaryFX);
    }
}

void CameraColliderAligner::enableBoundary(bool collideAll) {
    // Lets updateBoundaries() work again; until it is called the colliders stay where they were
    // last put.
    boundaryEnabled = true;
    setBoundariesActive(boundaries, true, collideAll);
}

void CameraColliderAligner::disableBoundary() {
    boundaryEnabled = false;
    setBoundariesActive(boundaries, false);
}
