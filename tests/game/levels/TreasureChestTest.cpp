#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "support/EngineTest.h"

namespace {

class TreasureChestTest : public testsupport::EngineTest {};

// Degrees between two angles, the short way round.
float angleGap(float a, float b) {
    return std::abs(std::remainder(a - b, 360.0f));
}

// The shipped chests wobble while idle; the opening clip animates only their scale, so the chest
// must open upright whatever moment of the wobble it was caught in.
TEST_F(TreasureChestTest, AChestCaughtMidWobbleOpensUpright) {
    for (const char* name : {"dungeon/chest-l", "dungeon/chest-r"}) {
        SCOPED_TRACE(name);
        engine::GameObject* chest = engine::Templates::instantiate(name);
        ASSERT_TRUE(chest);
        auto* animator = chest->getComponentInChildren<engine::Animator>(true);
        ASSERT_TRUE(animator);
        engine::Transform* body = animator->transform();
        const float upright = body->localEulerAngles().z;
        frames(20); // a third of a second into the wobble: about 2 degrees over
        ASSERT_EQ(animator->currentStateName(), "Idle");
        ASSERT_GT(angleGap(body->localEulerAngles().z, upright), 1.0f) << "the wobble has started";
        animator->play("Open");
        frames(60);
        EXPECT_EQ(animator->currentStateName(), "Opened");
        EXPECT_LT(angleGap(body->localEulerAngles().z, upright), 1e-3f);
        engine::destroyImmediate(chest);
    }
}

} // namespace
