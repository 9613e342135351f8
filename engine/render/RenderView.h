#pragma once
#include "engine/math/Mat4.h"
#include "engine/math/Rect.h"
#include "engine/math/Vec3.h"

namespace engine {

class Camera;

// What a renderer needs to draw for one camera: its matrices and where its pixels go.
struct RenderView {
    const Camera* camera = nullptr;
    Mat4 view;
    Mat4 viewProjection;
    Rect pixelRect;         // screen pixels, origin bottom left
    float targetHeight = 0; // to turn screen y into target rows
    Vec3 position, right, up, forward;
    bool orthographic = false;
    float nearClip = 0.3f;
    // World units per unit of a billboard's size (particles): 1 through a camera, the canvas scale on
    // an interface canvas, where particle sizes are given in canvas units.
    float billboardScale = 1.0f;

    static RenderView of(const Camera& camera);
    // The screen as an interface canvas sees it: world x and y are target pixels from the bottom left,
    // looked at head-on; billboards are scaled by `unitScale`.
    static RenderView ofScreen(float width, float height, float unitScale);
    // Target pixel (y down) of a world point; false when it lies behind the near plane.
    bool project(Vec3 world, float& x, float& y) const;
    // Distance of a world point in front of the camera.
    float depthOf(Vec3 world) const { return view.multiplyPoint3x4(world).z; }
    // Screen pixels covered by one world unit at a distance in front of the camera.
    float pixelsPerUnitAt(float depth) const;
};

} // namespace engine
