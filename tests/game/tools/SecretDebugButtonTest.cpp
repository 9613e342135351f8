/*
 * Tests a hidden access that is opened by pressing ordinary buttons in a set order.
 * ProductionAccess matches clicks against a list of stages, a button and a number of presses, and
 * calls back when the last stage is done. SecretDebugButton feeds a row of buttons into two such
 * sequences, one revealing a hidden button and one toggling invincibility, for a limited time and
 * outside production. The environment and the settings are shared singletons, so the order in
 * which a test sets them and builds the screen matters.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "framework/AppModelData.h"
#include "playerdata/SettingsModel.h"
#include "support/EngineTest.h"
#include "tools/debug/ProductionAccess.h"
#include "tools/debug/SecretDebugButton.h"

namespace {

using LockAccess::ClickName;
using LockAccess::ClickOrderData;
using LockAccess::ProductionAccess;

TEST(ProductionAccessTest, SequencesCompleteOnlyWhenEnteredInOrder) {
    const ClickName A = ClickName::ProducedBy, B = ClickName::Code, C = ClickName::Testing;
    struct Case {
        const char* what;
        std::vector<ClickOrderData> stages;
        std::vector<ClickName> clicks;
        int completions;
    };
    // A wrong click resets the sequence and is itself not counted. With stages A, B and clicks A,
    // A, B, the first A finishes stage one, the second resets, and B then meets stage one again,
    // so nothing fires. After a completion the matcher starts over, which lets A, B, B entered
    // twice fire twice.
    const std::vector<Case> cases = {
        {"three of a stage complete it", {{A, 3}}, {A, A, A}, 1},
        {"two are not enough", {{A, 3}}, {A, A}, 0},
        {"another button in between starts over", {{A, 3}, {B, 1}}, {A, A, C, A, B}, 0},
        {"the resetting click is not matched against the first stage", {{A, 1}, {B, 1}}, {A, A, B}, 0},
        {"after a reset the sequence can be entered afresh", {{A, 2}, {B, 1}}, {A, C, A, A, B}, 1},
        {"a stage of zero or one click needs one", {{A, 0}, {B, 1}}, {A, B}, 1},
        {"a second entry fires again", {{A, 1}, {B, 2}}, {A, B, B, A, B, B}, 2},
        {"no stages never fire", {}, {A, B}, 0},
    };
    for (const Case& c : cases) {
        ProductionAccess access;
        access._clickOrderData = c.stages;
        int completions = 0;
        access.Init([&] { ++completions; });
        for (ClickName click : c.clicks)
            access.OnClick(click);
        EXPECT_EQ(completions, c.completions) << c.what;
    }
}

// The hidden access on a row of three name buttons, as a screen carries it.
class SecretDebugButtonTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        AppModelData::Instance().setEnvironment(AppModelData::Environment::Sandbox);
    }
    // The environment outlives the test, so it is put back to production for whichever test runs
    // next.
    void TearDown() override {
        AppModelData::Instance().setEnvironment(AppModelData::Environment::Production);
        EngineTest::TearDown();
    }
    // Called by the tests rather than by SetUp, so that a test can change the environment before
    // the component starts.
    void makeScreen() {
        auto* screen = engine::GameObject::create("Credits");
        access = screen->addComponent<LockAccess::SecretDebugButton>();
        for (int i = 0; i < 3; ++i)
            buttons.push_back(
                engine::GameObject::create("Name " + std::to_string(i))->addComponent<engine::Button>());
        for (auto* b : buttons)
            access->_btnNamesArray.emplace_back(b);
        secret = engine::GameObject::create("Secret");
        secret->setActive(false);
        indicator = engine::GameObject::create("Invincible");
        access->_secretButton = secret;
        access->_invincyToggle = indicator;
        // The buttons map by position: 0 is ProducedBy, 1 is Design and 2 is Code. The debug
        // sequence is therefore 0, 0, 2 and the invincibility sequence 1, 1, 1.
        access->_debugButton._clickOrderData = {{ClickName::ProducedBy, 2}, {ClickName::Code, 1}};
        access->_invincy._clickOrderData = {{ClickName::Design, 3}};
        // Comes last, so the component finds its buttons, objects and sequences filled in when it
        // first runs; it also turns the indicator off.
        frames(1);
    }
    // Runs no frames between presses, so entering a sequence uses up none of the window.
    void click(std::initializer_list<int> order) {
        for (int i : order)
            buttons[static_cast<size_t>(i)]->press();
    }
    bool invincible() const {
        return SettingsModel::Instance().invincLevel == SettingsModel::InvincibleLevel::On;
    }

    LockAccess::SecretDebugButton* access = nullptr;
    std::vector<engine::Button*> buttons;
    engine::GameObject* secret = nullptr;
    engine::GameObject* indicator = nullptr;
};

TEST_F(SecretDebugButtonTest, TheSequencesWorkInsideTheWindowOnly) {
    makeScreen();
    EXPECT_FALSE(indicator->activeSelf()) << "invincibility starts off";
    click({0, 0, 2});
    EXPECT_TRUE(secret->activeSelf()) << "the debug sequence reveals the hidden button";
    click({1, 1, 1});
    EXPECT_TRUE(invincible());
    EXPECT_TRUE(indicator->activeSelf());
    click({1, 1, 1});
    EXPECT_FALSE(invincible()) << "a second entry switches it off again";
    EXPECT_FALSE(indicator->activeSelf());

    // Turns the window from seconds into frames at 60 per second and goes one past its end. A
    // window of 10 seconds would take 601 frames.
    frames(static_cast<int>(LockAccess::SecretDebugButton::CHECK_TIME * 60) + 1);
    click({1, 1, 1});
    EXPECT_FALSE(invincible()) << "after the window nothing counts";
}

TEST_F(SecretDebugButtonTest, HidingTheScreenDoesNotKeepTheWindowOpen) {
    makeScreen();
    access->gameObject()->setActive(false);
    // Eleven seconds of frames pass while the screen is inactive, and the window must run out all
    // the same.
    frames(11 * 60);
    access->gameObject()->setActive(true);
    click({0, 0, 2});
    EXPECT_FALSE(secret->activeSelf());
}

TEST_F(SecretDebugButtonTest, AProductionBuildIgnoresEverySequence) {
    // Replaces the sandbox setting from SetUp and must come before makeScreen. The clicks below
    // are the two sequences that work in the sandbox.
    AppModelData::Instance().setEnvironment(AppModelData::Environment::Production);
    makeScreen();
    click({0, 0, 2, 1, 1, 1});
    EXPECT_FALSE(secret->activeSelf());
    EXPECT_FALSE(invincible());
}

} // namespace
