#pragma once
#include "engine/core/SceneManager.h"
#include "support/EngineTest.h"

// A test in the generator scene, loaded and run for one frame.
class GeneratorSceneTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::SceneManager::loadScene("generator");
        engine::SceneManager::processPendingLoads();
        frames(1);
    }
};
