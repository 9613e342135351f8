#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Templates.h"
#include "support/EngineTest.h"

namespace levelstest {

// A fresh engine whose assets are the small level fixture: item templates, two obstacle catalogues,
// a level catalogue and its level files (tests/fixtures/levels).
class LevelsTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        mOldRoot = engine::Assets::root();
        engine::Assets::setRoot(testsupport::fixturePath("levels"));
        engine::Templates::clearCache();
    }
    void TearDown() override {
        engine::Templates::clearCache();
        engine::Assets::setRoot(mOldRoot);
        EngineTest::TearDown();
    }

private:
    std::string mOldRoot;
};

} // namespace levelstest
