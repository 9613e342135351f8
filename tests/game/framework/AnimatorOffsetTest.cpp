/*
 * Checks that AnimatorOffset moves an Animator's playing state to a random normalized time within
 * offsetRange, and that it draws nothing and leaves anim empty on an object without an Animator.
 */
#include <gtest/gtest.h>

#include "ScriptedRandom.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "framework/AnimatorOffset.h"
#include "support/EngineTest.h"

namespace {

class AnimatorOffsetTest : public testsupport::EngineTest {};

// Builds the controller from JSON. The single looping clip has length 1, so a normalized time of
// 0.4 is also 0.4 into the clip.
std::shared_ptr<engine::AnimatorController> bobbing() {
    engine::ReadContext ctx;
    ctx.document = "test";
    std::shared_ptr<engine::AnimatorController> c;
    engine::FieldTraits<std::shared_ptr<engine::AnimatorController>>::read(
        engine::Json::parse(R"({"states": [{"name": "Bob", "clip": {"loop": true, "length": 1, "tracks": [
            {"property": "position", "keys": [[0, [0, 0]], [1, [0, 1]]]}]}}]})"),
        c, ctx);
    return c;
}

TEST_F(AnimatorOffsetTest, RestartsThePlayingStateAtARandomPointOfItsRange) {
    ScriptedRandom r({0.5f});
    auto* go = engine::GameObject::create("bee");
    auto* animator = go->addComponent<engine::Animator>();
    animator->controller = bobbing();
    auto* offset = go->addComponent<AnimatorOffset>();
    offset->offsetRange = {0.2f, 0.6f};
    frames(3);
    // One draw over three frames shows that the offset is applied once, not again in each frame.
    EXPECT_EQ(r.taken(), 1);
    // 0.2 + 0.4 x the unit value, then at most a few frames more.
    EXPECT_GT(animator->normalizedTime(), 0.39f);
    EXPECT_LT(animator->normalizedTime(), 0.45f);
}

TEST_F(AnimatorOffsetTest, DoesNothingWithoutAnAnimator) {
    ScriptedRandom r;
    auto* offset = engine::GameObject::create("plain")->addComponent<AnimatorOffset>();
    frames(3);
    EXPECT_FALSE(offset->anim);
    EXPECT_EQ(r.taken(), 0);
}

} // namespace
