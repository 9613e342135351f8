/*
 * Checks the camera's coordinate conversions, framing, culling, choice of main camera and drawing
 * order. The tests adjust the camera supplied by the fixture, or add a second one, then compare
 * computed points or read back drawn pixels. Conversions are tested mostly by going there and
 * back, so a point must survive world to screen or viewport and return. Tests that look at pixels
 * must run a frame after changing a setting, because the picture changes only when it is drawn.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "RenderFixture.h"
#include "engine/math/Mathf.h"

using namespace engine;

namespace {

class CameraTest : public rendertest::RenderTest {};

// The tolerance applies to each axis separately, not to the distance between the points.
void expectNear(Vec3 a, Vec3 b, float tol, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

TEST_F(CameraTest, ConversionsRoundTripInBothProjections) {
    struct Case {
        const char* name;
        bool orthographic;
        Vec3 cameraPosition;
        Vec3 cameraEuler;
        Rect viewport;
    };
    const Case cases[] = {
        {"perspective framing z = 0", false, {0, 0, -10}, {0, 0, 0}, {0, 0, 1, 1}},
        {"perspective moved and rolled", false, {3, -2, -14}, {0, 0, 25}, {0, 0, 1, 1}},
        {"perspective tilted, half viewport", false, {1, 1, -8}, {10, -15, 0}, {0.5f, 0, 0.5f, 1}},
        {"orthographic", true, {2, 5, -10}, {0, 0, 0}, {0, 0, 1, 1}},
        {"orthographic rolled, lower viewport", true, {0, 0, -3}, {0, 0, -40}, {0, 0.25f, 1, 0.5f}},
    };
    // The last point has z = -5, so it lies 2 units behind the final case's camera at z = -3. An
    // orthographic projection can still invert that negative depth; the perspective cameras all
    // have the four points in front of them.
    const Vec3 points[] = {{0, 0, 0}, {1.5f, -2.25f, 0}, {-3, 4, 2}, {0.1f, 0.2f, -5}};
    for (const Case& c : cases) {
        camera->orthographic = c.orthographic;
        camera->rect = c.viewport;
        cameraObject->transform()->setPosition(c.cameraPosition);
        cameraObject->transform()->setEulerAngles(c.cameraEuler);
        for (Vec3 p : points) {
            Vec3 screen = camera->worldToScreenPoint(p);
            expectNear(camera->screenToWorldPoint(screen), p, 1e-3f, std::string(c.name) + " screen");
            Vec3 vp = camera->worldToViewportPoint(p);
            expectNear(camera->viewportToWorldPoint(vp), p, 1e-3f, std::string(c.name) + " viewport");
            // Tolerances follow the units: screen values run to hundreds of pixels and get 1e-2,
            // while viewport values run from 0 to 1 across the view and get 1e-5.
            expectNear(camera->viewportToScreenPoint(vp), screen, 1e-2f,
                       std::string(c.name) + " viewport to screen");
            expectNear(camera->screenToViewportPoint(screen), vp, 1e-5f,
                       std::string(c.name) + " screen to viewport");
            // The view ray through the point's pixel passes through the point.
            Ray ray = camera->screenPointToRay(screen);
            Vec3 toPoint = p - ray.origin;
            // Projecting onto the ray gives the closest position along it, provided the direction
            // has unit length. If the ray misses the point, getPoint lands beside it and the
            // comparison fails. The value may be negative for a point behind the origin.
            float along = Vec3::dot(toPoint, ray.direction);
            expectNear(ray.getPoint(along), p, 1e-3f, std::string(c.name) + " ray");
        }
    }
}

TEST_F(CameraTest, PerspectiveFramesTheZeroPlaneFromNegativeZ) {
    camera->fieldOfView = 60.0f;
    // At 10 units the view is 2 * 10 * tan(30 degrees) tall and as wide as the 9:16 target allows.
    float height = 20.0f * std::tan(30.0f * Mathf::Deg2Rad);
    // The third component is the depth in front of the camera, so 10 units from z = -10 lands on
    // the plane z = 0.
    Vec3 bottomLeft = camera->viewportToWorldPoint({0, 0, 10});
    Vec3 topRight = camera->viewportToWorldPoint({1, 1, 10});
    // The height comes to about 11.55 units, and the 540 by 960 target makes the width 0.5625 of
    // that, about 6.50.
    EXPECT_NEAR(topRight.y - bottomLeft.y, height, 1e-4f);
    EXPECT_NEAR((topRight.x - bottomLeft.x) / (topRight.y - bottomLeft.y), 540.0f / 960.0f, 1e-4f);
    EXPECT_NEAR(bottomLeft.z, 0.0f, 1e-5f);
    // Screen points are pixels from the bottom left; the centre of the screen looks at the origin.
    Vec3 centre = camera->worldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(centre.x, 270.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 480.0f, 1e-3f);
    EXPECT_NEAR(centre.z, 10.0f, 1e-5f);
    Vec3 up = camera->worldToScreenPoint({0, 1, 0});
    EXPECT_GT(up.y, centre.y);
}

TEST_F(CameraTest, FrustumPlanesFaceInwardAndCullWhatLiesOutside) {
    auto planes = camera->frustumPlanes();
    Vec3 inside{0, 0, 0};
    // The distance is signed, so a plane whose normal faced outward would give a negative value
    // for this point in the middle of the view.
    for (const Plane& p : planes)
        EXPECT_GT(p.getDistanceToPoint(inside), 0.0f);
    struct Case {
        const char* name;
        Bounds bounds;
        bool visible;
    };
    const Case cases[] = {
        {"in the middle", Bounds({0, 0, 0}, {1, 1, 0}), true},
        {"far to the right", Bounds({20, 0, 0}, {1, 1, 0}), false},
        {"overlapping the top edge", Bounds({0, 5.9f, 0}, {1, 1, 0}), true},
        {"behind the camera", Bounds({0, 0, -20}, {1, 1, 1}), false},
        {"beyond the far plane", Bounds({0, 0, 2000}, {1, 1, 1}), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(camera->isVisible(c.bounds), c.visible) << c.name;
    // This overload takes a centre and a single reach instead of a box; only the height differs
    // between the two calls.
    EXPECT_TRUE(camera->isVisible({0, 6.5f, 0}, 1.0f));
    EXPECT_FALSE(camera->isVisible({0, 9.0f, 0}, 1.0f));
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    auto* other = GameObject::create("Other")->addComponent<Camera>();
    frames(1);
    EXPECT_EQ(Camera::main(), camera);
    camera->setEnabled(false);
    // The other camera is enabled but has no MainCamera tag yet, so the answer is null rather than
    // any camera that happens to be running.
    EXPECT_EQ(Camera::main(), nullptr);
    other->gameObject()->setTag("MainCamera");
    EXPECT_EQ(Camera::main(), other);
}

TEST_F(CameraTest, CamerasDrawInDepthOrderWithinTheirViewports) {
    // A second camera drawing the right half on top, with its own background.
    auto* right = GameObject::create("Right")->addComponent<Camera>();
    right->transform()->setPosition({0, 0, -10});
    right->rect = {0.5f, 0, 0.5f, 1};
    // The higher depth makes this camera draw later, so its blue background covers the red one in
    // the right half.
    right->depth = 1;
    right->backgroundColor = Color::blue();
    camera->backgroundColor = Color::red();
    frames(1);
    // The viewport edge is at 0.5 * 540 = 270 pixels, so x = 100 samples the left half and x = 400
    // the right.
    EXPECT_TRUE(rendertest::near(Graphics::readPixel(100, 480), Color::red()));
    EXPECT_TRUE(rendertest::near(Graphics::readPixel(400, 480), Color::blue()));
}

TEST_F(CameraTest, CullingMaskLeavesOtherLayersOut) {
    auto* sr = addSprite("s", {0, 0, 0}, Color::green());
    sr->gameObject()->setLayer(5);
    // Clears bit 5 alone, so the camera skips layer 5 and keeps the others; -1 further down has
    // all bits set and brings the sprite back, which shows that the mask had hidden it.
    camera->cullingMask = ~(1 << 5);
    frames(1);
    EXPECT_TRUE(rendertest::near(pixelAt({0, 0, 0}), Color::black()));
    camera->cullingMask = -1;
    frames(1);
    EXPECT_TRUE(rendertest::near(pixelAt({0, 0, 0}), Color::green()));
}

} // namespace
