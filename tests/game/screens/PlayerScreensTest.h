/*
 * Gives tests that walk through the game's screens a common ground: the scenes to visit, a
 * readable path for naming an object in a failure, and a fixture that opens and closes the phone
 * screen around each test.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Graphics.h"
#include "framework/AppModel.h"
#include "playerdata/GameModeModel.h"
#include "playerdata/SettingsModel.h"
#include "support/EngineTest.h"

// Walking every screen a player reaches, each loaded on a headless phone screen with the update
// notice already seen.
namespace playerscreens {

// Built on the first call and shared from then on, so the returned reference stays valid.
inline const std::vector<std::string>& scenes() {
    static const std::vector<std::string> all = {AppModel::HomeScene(),
                                                 AppModel::ModeSelectScene(),
                                                 AppModel::EndlessModeSelectScene(),
                                                 AppModel::ChallengeScene(),
                                                 AppModel::StoreScene(),
                                                 AppModel::PrizeWheelScene(),
                                                 AppModel::StatsScene(),
                                                 "game"};
    return all;
}

// "Canvas/Panel/Label": the object's names from its root down.
inline std::string pathOf(engine::GameObject* go) {
    std::string path = go->name();
    // Climbs from the parent to the root and puts each name in front, so "Label" becomes
    // "Panel/Label" and then "Canvas/Panel/Label".
    for (engine::Transform* t = go->transform()->parent(); t; t = t->parent())
        path = t->gameObject()->name() + "/" + path;
    return path;
}

class PlayerScreensTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        // A failed assertion leaves SetUp() at once, so the engine is not started without a
        // screen.
        ASSERT_TRUE(testsupport::openPhoneScreen());
        EngineTest::SetUp();
        SettingsModel::markCheckpointVersion("Update Dialog-seen",
                                             GameModeModel::Settings().newestBuildNumber);
    }
    void TearDown() override {
        // The engine goes first, while the screen it draws on is still open.
        EngineTest::TearDown();
        engine::Graphics::close();
    }
};

} // namespace playerscreens
