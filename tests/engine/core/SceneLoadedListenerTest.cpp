/*
 * Checks that a scene-loaded listener hears loads until its token is removed, and that smoothDamp
 * copes with a zero time step. A load is carried out during the next frame, so a frame follows
 * each loadScene.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/SceneManager.h"
#include "engine/math/Mathf.h"
#include "support/EngineTest.h"

namespace {

class SceneLoadedListenerTest : public testsupport::EngineTest {};

TEST_F(SceneLoadedListenerTest, ListenersHearEachLoadUntilRemoved) {
    engine::SceneManager::registerBuilder("listener-a", [](engine::Scene&) {});
    std::vector<std::string> heard;
    int token =
        engine::SceneManager::addSceneLoadedListener([&](engine::Scene& s) { heard.push_back(s.name()); });
    engine::SceneManager::loadScene("listener-a");
    frames(1);
    engine::SceneManager::removeSceneLoadedListener(token);
    engine::SceneManager::loadScene("listener-a");
    frames(1);
    EXPECT_EQ(heard, std::vector<std::string>{"listener-a"});
}

TEST(SmoothDamp, ZeroStepOnTheGoalKeepsAFiniteVelocity) {
    float velocity = 0.0f;
    // The last argument is the time step: distance over time would be 0/0 here, which is not a
    // number.
    float out = engine::Mathf::smoothDamp(2.0f, 2.0f, velocity, 0.5f, 100.0f, 0.0f);
    EXPECT_EQ(out, 2.0f);
    EXPECT_TRUE(std::isfinite(velocity));
}

} // namespace
