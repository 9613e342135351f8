#pragma once
#include <functional>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Vec3.h"

namespace engine {

class Camera;

struct BoundingSphere {
    Vec3 position;
    float radius = 0.0f;
};

struct VisibilityEvent {
    int index = 0;
    bool isVisible = false;
    bool wasVisible = false;
    bool hasBecomeVisible() const { return isVisible && !wasVisible; }
    bool hasBecomeInvisible() const { return !isVisible && wasVisible; }
};

// Bounding spheres watched against one camera's view each frame; every sphere starts invisible and the
// callback hears each change. Used where renderers alone cannot say when a level piece is on screen.
// Owned by its user; it stops watching when disposed or destroyed.
class VisibilityGroup {
public:
    VisibilityGroup();
    ~VisibilityGroup();
    VisibilityGroup(const VisibilityGroup&) = delete;
    VisibilityGroup& operator=(const VisibilityGroup&) = delete;

    void setTargetCamera(Camera* camera);
    Camera* targetCamera() const { return mCamera.get(); }
    // The spheres watched; only the first `count` (all when negative) are tested.
    void setBoundingSpheres(std::vector<BoundingSphere> spheres);
    std::vector<BoundingSphere>& boundingSpheres() { return mSpheres; }
    void setBoundingSphereCount(int count);
    int boundingSphereCount() const;
    bool isVisible(int index) const;

    std::function<void(const VisibilityEvent&)> onStateChanged;

    // Stops watching; nothing more is reported.
    void dispose();
    bool isDisposed() const { return mDisposed; }

    // The render system's side: tests every group once per frame.
    static void evaluateAll();

private:
    void evaluate();

    Ref<Camera> mCamera;
    std::vector<BoundingSphere> mSpheres;
    std::vector<bool> mVisible;
    int mCount = -1;
    bool mDisposed = false;
};

} // namespace engine
