/*
 * Keeps a visible flag per bounding sphere and reports when the target camera's frustum gains or
 * loses one. A group joins the registry's list when built and leaves it on disposal; evaluateAll()
 * walks that list and runs evaluate() on the groups still in it. Callbacks run inside both loops,
 * so state is checked again after them.
 */
#include "engine/render/VisibilityGroup.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Registry.h"

namespace engine {

VisibilityGroup::VisibilityGroup() {
    registry::visibilityGroups().push_back(this);
    registry::ensureRenderSystem();
}

VisibilityGroup::~VisibilityGroup() {
    dispose();
}

void VisibilityGroup::dispose() {
    if (mDisposed)
        return;
    mDisposed = true;
    auto& list = registry::visibilityGroups();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    onStateChanged = nullptr;
}

void VisibilityGroup::setTargetCamera(Camera* camera) {
    mCamera = camera;
}

void VisibilityGroup::setBoundingSpheres(std::vector<BoundingSphere> spheres) {
    mSpheres = std::move(spheres);
    // Flags go by index: growing from 2 spheres to 5 adds three invisible ones and leaves the
    // first two as they were.
    mVisible.resize(mSpheres.size(), false);
}

void VisibilityGroup::setBoundingSphereCount(int count) {
    mCount = count;
}

// Clamped on reading, so the count may be set before the spheres: 10 with 4 spheres gives 4, and
// so does -1.
int VisibilityGroup::boundingSphereCount() const {
    int n = static_cast<int>(mSpheres.size());
    return mCount < 0 ? n : std::min(mCount, n);
}

bool VisibilityGroup::isVisible(int index) const {
    return index >= 0 && index < static_cast<int>(mVisible.size()) && mVisible[static_cast<size_t>(index)];
}

void VisibilityGroup::evaluate() {
    Camera* cam = mCamera.get();
    // Without an active camera the flags keep their last values and no event is raised.
    if (!cam || !cam->isActiveAndEnabled())
        return;
    auto planes = cam->frustumPlanes();
    mVisible.resize(mSpheres.size(), false);
    int n = boundingSphereCount();
    for (int i = 0; i < n && !mDisposed; ++i) {
        const BoundingSphere& s = mSpheres[static_cast<size_t>(i)];
        bool now = s.radius >= 0.0f && planesIntersect(planes, s.position, s.radius);
        bool was = mVisible[static_cast<size_t>(i)];
        if (now == was)
            continue;
        // Stored before the callback runs, so isVisible() called from it already gives the new
        // state.
        mVisible[static_cast<size_t>(i)] = now;
        if (!onStateChanged)
            continue;
        // The callback may change the spheres or dispose of the group.
        auto callback = onStateChanged;
        try {
            callback({i, now, was});
        } catch (const std::exception& e) {
            Log::exception(std::string("visibility group: ") + e.what());
        }
        if (mDisposed)
            return;
        n = boundingSphereCount();
        mVisible.resize(mSpheres.size(), false);
    }
}

void VisibilityGroup::evaluateAll() {
    // A copy, since a group disposed of in a callback is erased from the registry's list.
    std::vector<VisibilityGroup*> groups = registry::visibilityGroups();
    for (VisibilityGroup* g : groups) {
        auto& live = registry::visibilityGroups();
        // A callback may have disposed of a later group.
        if (std::find(live.begin(), live.end(), g) == live.end())
            continue;
        g->evaluate();
    }
}

} // namespace engine
