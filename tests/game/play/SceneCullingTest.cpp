/*
 * Checks small components that hide, remove, follow or repaint scene objects. A typical test
 * builds its objects in code, changes a position or a flag, runs a few frames and reads whether
 * the object is still active or still exists. Two static helpers, the range rules and the angle
 * for a velocity, are also checked from tables without running frames. The banner test goes
 * further and sets up a canvas with its own interface camera, since visibility there is judged on
 * the screen.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/BannerViewDisabler.h"
#include "framework/DestroyOnLoad.h"
#include "framework/DisableFuse.h"
#include "framework/DisableOutOfRange.h"
#include "framework/FollowTrackedObject.h"
#include "framework/SpriteByMode.h"
#include "stage/DisableOffscreen.h"
#include "support/EngineTest.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

class SceneCullingTest : public testsupport::EngineTest {
protected:
    // A camera at z = -10 looking at the origin.
    engine::Camera* makeCamera() {
        auto* go = GameObject::create("camera");
        go->transform()->setPosition(Vec3(0, 0, -10));
        auto* cam = go->addComponent<engine::Camera>();
        cam->setAspect(0.5625f);
        return cam;
    }
    GameObject* makeSprite(const char* name, Vec3 at) {
        auto* go = GameObject::create(name);
        go->transform()->setPosition(at);
        go->addComponent<engine::SpriteRenderer>()->sprite = engine::Sprite::placeholder();
        return go;
    }
};

// The component keeps its default settings, and the two heights lie 0.1 on either side of the
// limit at -10.
TEST_F(SceneCullingTest, DisableOutOfRangeHidesBelowItsLimit) {
    auto* go = GameObject::create("falling");
    go->addComponent<DisableOutOfRange>();
    go->transform()->setPosition(Vec3(0, -9.9f, 0));
    frames(1);
    EXPECT_TRUE(go->activeSelf());
    go->transform()->setPosition(Vec3(0, -10.1f, 0));
    frames(1);
    EXPECT_FALSE(go->activeSelf());
}

// Under and Over compare strictly, so a value equal to its limit does not count as under it.
// Outside and Inside compare the size without the sign: -5 is outside 4 and -3 is inside it. Off
// does not hold even for -100 against 0.
TEST_F(SceneCullingTest, DisableOutOfRangeRules) {
    struct Case {
        DisableOutOfRange::KillRule rule;
        float value, limit;
        bool holds;
    };
    using R = DisableOutOfRange::KillRule;
    const std::vector<Case> cases = {
        {R::Under, -3, -2, true}, {R::Under, -2, -2, false}, {R::Over, 5, 4, true},
        {R::Over, 3, 4, false},   {R::Outside, -5, 4, true}, {R::Outside, 3, 4, false},
        {R::Inside, -3, 4, true}, {R::Inside, 5, 4, false},  {R::Off, -100, 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DisableOutOfRange::ruleHolds(c.rule, c.value, c.limit), c.holds)
            << static_cast<int>(c.rule) << " " << c.value << " " << c.limit;
}

// The object starts 30 above the view, where it would be culled at once without the flag. Being
// seen for one frame arms the culler, and the next time it leaves the view it is switched off.
TEST_F(SceneCullingTest, DisableOffscreenWaitsToBeSeenFirst) {
    auto* cam = makeCamera();
    auto* go = makeSprite("late", Vec3(0, 30, 0));
    auto* culler = go->addComponent<DisableOffscreen>();
    culler->refCam = cam;
    culler->mustShowFirst = true;
    frames(3);
    EXPECT_TRUE(go->activeSelf()) << "never seen yet";
    go->transform()->setPosition(Vec3(0, 0, 0));
    frames(1);
    EXPECT_TRUE(culler->hasBeenVisible);
    go->transform()->setPosition(Vec3(0, -30, 0));
    frames(1);
    EXPECT_FALSE(go->activeSelf());
}

// With a parent set, the parent is what gets destroyed and the shot goes with it. The second call
// in the same frame must do no further harm.
TEST_F(SceneCullingTest, DisableOffscreenGoesAwayOnce) {
    auto* parent = GameObject::create("parent");
    auto* go = makeSprite("shot", Vec3(0, 0, 0));
    go->transform()->setParent(parent->transform());
    auto* culler = go->addComponent<DisableOffscreen>();
    culler->hideParent = parent;
    culler->destroyOffscreen = true;
    // A Ref turns false once its object is destroyed, so it can still be tested when the plain
    // pointer no longer may be used.
    engine::Ref<GameObject> parentRef = parent;
    culler->disable();
    culler->disable();
    frames(1);
    EXPECT_FALSE(parentRef);
}

// The fuse burns for 30 frames before it is stopped. After re-enabling, the object survives 55
// more frames, 85 burning frames in all, yet is gone after 65. The first 30 therefore do not count
// and the fuse starts from its full length.
TEST_F(SceneCullingTest, DisableFuseStoppedKeepsItsObjectAndReEnablingStartsAfresh) {
    auto* go = GameObject::create("spark");
    auto* fuse = go->addComponent<DisableFuse>();
    frames(30);
    fuse->stopFuse();
    frames(60);
    EXPECT_TRUE(go->activeSelf());
    fuse->setEnabled(false);
    fuse->setEnabled(true);
    frames(55);
    EXPECT_TRUE(go->activeSelf());
    frames(10);
    EXPECT_FALSE(go->activeSelf());
}

TEST_F(SceneCullingTest, FollowTrackedObjectTurnsUpAlongTheVelocity) {
    struct Case {
        Vec2 velocity;
        float angle;
    };
    // Up is 0 and turning left is positive, so right is -90 and left is 90. A body at rest has no
    // direction and gets 0.
    const std::vector<Case> cases = {{{0, 0}, 0}, {{0, -3}, 180}, {{2, 0}, -90}, {{-2, 0}, 90}, {{0, 5}, 0}};
    for (const auto& c : cases)
        EXPECT_NEAR(FollowTrackedObject::angleForVelocity(c.velocity), c.angle, 1e-4f);

    auto* body = GameObject::create("ball")->addComponent<engine::Rigidbody2D>();
    // Without gravity the velocity stays as set, so the direction is known exactly when the
    // follower reads it.
    body->setGravityScale(0.0f);
    body->setPosition(Vec2(1, 2));
    auto* follower = GameObject::create("trail")->addComponent<FollowTrackedObject>();
    follower->setParent(body, Vec2(0, 1), Vec2(0.5f, 0));
    // setParent places the follower at once, before a frame runs: the body's (1, 2) plus the
    // offset (0.5, 0).
    EXPECT_EQ(follower->transform()->position(), Vec3(1.5f, 2, 0));
    body->setVelocity(Vec2(3, 0));
    frames(1);
    EXPECT_NEAR(follower->transform()->position().x, body->position().x + 0.5f, 1e-4f);
    // The same turn as -90 in the table; Euler angles read back between 0 and 360.
    EXPECT_NEAR(follower->transform()->eulerAngles().z, 270.0f, 1e-3f);
}

} // namespace

namespace {

TEST_F(SceneCullingTest, DestroyOnLoadRemovesOrHidesAtCreation) {
    for (bool deactivateOnly : {false, true}) {
        auto* go = GameObject::create("marker");
        // The object is inactive while the flag is set, because the component acts as soon as it
        // becomes active and would otherwise see the default.
        go->setActive(false);
        go->addComponent<DestroyOnLoad>()->deactivateOnly = deactivateOnly;
        engine::Ref<GameObject> ref = go;
        go->setActive(true);
        frames(1);
        EXPECT_EQ(static_cast<bool>(ref), deactivateOnly);
        if (ref) {
            EXPECT_FALSE(ref->activeSelf());
        }
    }
}

// Hiding concerns the banner's children; the banner object stays active so that it can notice its
// return to the screen.
TEST_F(SceneCullingTest, BannerChildrenHideWhileTheBannerIsOffTheScreen) {
    engine::Graphics::setSize(1080, 1920);
    engine::Canvas::setScreenSize({1080, 1920});
    // An interface camera that maps the canvas's pixel space onto the screen.
    auto* camObject = GameObject::create("ui camera");
    camObject->setTag("UI Camera");
    camObject->transform()->setPosition(Vec3(540, 960, -10));
    auto* uiCam = camObject->addComponent<engine::Camera>();
    // The size is half the view's height, so 960 covers 1920 units. Centred on (540, 960), the
    // camera makes one unit equal one pixel.
    uiCam->orthographic = true;
    uiCam->orthographicSize = 960;

    auto* canvas = GameObject::create("Canvas");
    canvas->addComponent<engine::Canvas>();
    auto* bannerObject = GameObject::create("banner", canvas->transform());
    auto* rect = engine::RectTransform::require(bannerObject->transform());
    rect->setSizeDelta({1080, 150});
    auto* child = GameObject::create("ad", bannerObject->transform());
    // Switched off beforehand, so the next check proves that adding the component shows the child.
    child->setActive(false);
    auto* banner = bannerObject->addComponent<BannerViewDisabler>();
    EXPECT_TRUE(child->activeSelf()) << "shown when made";
    frames(1);
    EXPECT_TRUE(child->activeSelf());
    // An offset of 3000 is more than the full screen height of 1920, so no part of the banner
    // stays in view.
    rect->setAnchoredPosition({0, 3000});
    frames(1);
    EXPECT_FALSE(child->activeSelf());
    EXPECT_FALSE(banner->isVisible);
    rect->setAnchoredPosition({0, 0});
    frames(1);
    EXPECT_TRUE(child->activeSelf());
}

// Both components sit on one object, and a single call has to reach the two of them.
TEST_F(SceneCullingTest, SpriteByModeSetsTheRendererAndTheImage) {
    auto* go = GameObject::create("themed");
    auto* renderer = go->addComponent<engine::SpriteRenderer>();
    auto* image = go->addComponent<engine::Image>();
    auto sprite = engine::Sprite::placeholder();
    go->addComponent<SpriteByMode>()->updateSprite(sprite);
    EXPECT_EQ(renderer->sprite, sprite);
    EXPECT_EQ(image->sprite, sprite);
}

} // namespace
