/*
 * Loads small scenes from inline JSON in which the component under test shares its object with a
 * slider, then checks that the component reads or moves the transform the object has after the
 * swap. The loader runs a frame and confirms the swap before handing the object over. From then on
 * the tests fetch the transform anew from the object, so a component still working on the old one
 * would show no effect or a wrong one.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/FieldTraits.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/ui/RectTransform.h"
#include "framework/DisableOutOfRange.h"
#include "framework/FollowTrackedObject.h"
#include "obstacles/ObstacleForcedBounce.h"
#include "stage/CameraColliderAligner.h"
#include "stage/PrismhopCamera.h"
#include "support/EngineTest.h"

namespace {

using engine::GameObject;
using engine::Vec3;

// An interface part on the same object swaps the plain transform for a RectTransform when it is
// enabled, freeing the old one: components that kept a pointer to it read freed memory.
class SwappedTransformTest : public testsupport::EngineTest {
protected:
    // The components are JSON objects joined by commas without brackets, and at least one is
    // needed because the slider follows after a comma. It comes last, so the parts under test are
    // listed ahead of the swap. The children are a complete array.
    GameObject* load(const std::string& components, const std::string& children = "[]") {
        const std::string doc = R"({"objects":[{"name":"n0","components":[)" + components +
                                R"(,{"type":"Slider"}],"children":)" + children + "}]}";
        // The text is captured by copy because the registered builder outlives this call.
        engine::SceneManager::registerBuilder("swapped", [doc](engine::Scene& scene) {
            engine::Templates::buildScene(engine::Json::parse(doc), "swapped.json", scene);
        });
        engine::SceneManager::loadScene("swapped");
        frames(1);
        GameObject* go = GameObject::find("n0");
        EXPECT_NE(go, nullptr);
        EXPECT_NE(engine::RectTransform::cast(go->transform()), nullptr) << "the slider swapped it";
        return go;
    }
};

TEST_F(SwappedTransformTest, DisableOutOfRangeWatchesTheTransformInPlace) {
    GameObject* go = load(R"({"type":"DisableOutOfRange"})");
    // Staying active at the starting position shows that the later switch-off comes from the move.
    frames(2);
    ASSERT_TRUE(go->activeSelf());
    go->transform()->setPosition(Vec3(0, -20, 0));
    frames(1);
    EXPECT_FALSE(go->activeSelf());
}

TEST_F(SwappedTransformTest, ForcedBounceTurnsWithTheTransformInPlace) {
    GameObject* go = load(R"({"type":"ObstacleForcedBounce","bounceAxis":3})");
    go->transform()->setRotation(engine::Quat::euler(0, 0, 90));
    // A quarter turn about z takes (1, 0, 0) to (0, 1, 0). A transform without the rotation would
    // give back the x axis.
    const Vec3 dir = go->getComponent<ObstacleForcedBounce>()->getBounceDir(Vec3(1, 0, 0));
    EXPECT_NEAR(dir.x, 0.0f, 1e-5f);
    EXPECT_NEAR(dir.y, 1.0f, 1e-5f);
}

TEST_F(SwappedTransformTest, FollowTrackedObjectMovesTheTransformInPlace) {
    GameObject* go = load(R"({"type":"FollowTrackedObject"})");
    GameObject* target = GameObject::create("target");
    target->transform()->setPosition(Vec3(3, 4, 0));
    // Attaching places the follower at once, with no frame in between; later moves of the target
    // are picked up by the next frame.
    go->getComponent<FollowTrackedObject>()->setParent(target->transform());
    EXPECT_EQ(go->transform()->position(), Vec3(3, 4, 0));
    target->transform()->setPosition(Vec3(5, 6, 0));
    frames(1);
    EXPECT_EQ(go->transform()->position(), Vec3(5, 6, 0));
}

TEST_F(SwappedTransformTest, CameraPartsPlaceWithTheTransformInPlace) {
    GameObject* go = load(
        R"({"type":"Camera"},{"type":"CameraColliderAligner","boundaries":[{"ref":"b0"},{"ref":"b1"},{"ref":"b2"},{"ref":"b3"}]})",
        R"([{"name":"b0","id":"b0"},{"name":"b1","id":"b1"},{"name":"b2","id":"b2"},{"name":"b3","id":"b3"}])");
    auto* aligner = go->getComponent<CameraColliderAligner>();
    // The camera is centred on x = 0, so the left and right edges must mirror each other. The
    // boundaries land at z = 0, ten units in front of it.
    go->transform()->setPosition(Vec3(0, 0, -10));
    aligner->updateBoundaries();
    const float left = aligner->boundaries[0]->position().x;
    const float right = aligner->boundaries[1]->position().x;
    EXPECT_LT(left, 0.0f);
    EXPECT_NEAR(right, -left, 1e-3f);
    EXPECT_NEAR(aligner->boundaries[0]->position().z, 0.0f, 1e-3f) << "the view edge at the camera's depth";
}

TEST_F(SwappedTransformTest, TheGameCameraRigMovesTheTransformInPlace) {
    GameObject* go = load(R"({"type":"PrismhopCamera"},{"type":"Camera"})");
    auto* rig = go->getComponent<PrismhopCamera>();
    ASSERT_NE(rig->getCamera(), nullptr);
    // The pointers themselves are compared, since equal positions would not tell the new transform
    // from the old one.
    EXPECT_EQ(rig->camTransform(), go->transform());
    rig->snapToPosition(Vec3(1, 2, -10));
    EXPECT_EQ(go->transform()->position().x, 1.0f);
    // Lets the rig's own updates run on the swapped transform as well.
    frames(2);
}

} // namespace
