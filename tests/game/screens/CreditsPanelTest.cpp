/*
 * Plays the credits dialog through the real home scene and checks when its tap game is offered,
 * what a tap pays, what is stored, and how the promotion panel and the link buttons answer. The
 * fixture pins the clock to a fixed local day; openHome() must run before openCredits(), which
 * presses a button of that scene and reads HomeController::instance. Preferences, the inventory
 * and the clock verdict carry the state, so tests set them up first and read them back afterwards.
 * Time is passed with frames(), sixty to the second.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/render/Graphics.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/Button.h"
#include "framework/AppModel.h"
#include "framework/GameplayEvents.h"
#include "playerdata/Inventory.h"
#include "playerdata/SettingsModel.h"
#include "playerdata/SystemTimeModel.h"
#include "screens/CreditPanelDailyChallange.h"
#include "screens/HomeController.h"
#include "screens/PromotionView.h"
#include "support/EngineTest.h"

namespace {

using namespace std::chrono;
using Currency = Inventory::Currency;

class CreditsPanelTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(testsupport::openPhoneScreen());
        EngineTest::SetUp();
        // Late in the evening east of Greenwich: the local day is already the next one in UTC terms
        // earlier, so a day counted in UTC would be off by one.
        engine::Clock::setUtcNow(sys_days{year{2026} / 5 / 20} + hours(22));
        // 22:00 UTC on 20 May plus three hours is 01:00 on 21 May, so counting in UTC would give
        // 2026-05-20 and miss kToday.
        engine::Clock::setLocalOffset(hours(3));
        SettingsModel::markCheckpointVersion("Update Dialog-seen", 1 << 30);
    }
    void TearDown() override {
        EngineTest::TearDown();
        engine::Graphics::close();
    }

    // The home screen, past its start's input block.
    void openHome() {
        engine::SceneManager::loadScene(AppModel::HomeScene());
        frames(70);
        ASSERT_TRUE(HomeController::instance);
    }
    static engine::Button* button(const char* name) {
        auto* go = engine::GameObject::find(name);
        return go ? go->getComponent<engine::Button>() : nullptr;
    }
    // Opens the credits with the home screen's button, as a player does, past the dialog's inert time.
    CreditPanelDailyChallange* openCredits() {
        engine::Button* credits = button("Credits Button");
        // ASSERT_ macros cannot be used in a function that returns a value, so a missing button is
        // reported here and null goes back for the caller to assert on.
        EXPECT_TRUE(credits);
        if (!credits)
            return nullptr;
        credits->press();
        frames(30);
        auto* panel = HomeController::instance->creditsDialog->getComponent<CreditPanelDailyChallange>();
        EXPECT_TRUE(panel && panel->isActiveAndEnabled());
        return panel;
    }
    static void storeLastDate(const std::string& text) {
        engine::Preferences::setString(CreditPanelDailyChallange::DATE_KEY, text);
    }
    // The clock check's verdict: trusted, or the device clock was found moved.
    static void setClockTrusted(bool trusted) {
        SystemTimeModel* check = SystemTimeModel::Instance();
        if (!check)
            check = engine::GameObject::create("clock check")->addComponent<SystemTimeModel>();
        check->goodCheck = trusted ? 2 : 0;
    }
};

// The local day of the test's clock: 2026-05-21.
constexpr const char* kToday = "2026-05-21";

TEST_F(CreditsPanelTest, TheTapGameIsOfferedFromTheDayAfterTomorrowAndOnlyOnATrustedClock) {
    struct Case {
        std::optional<std::string> lastClosed;
        bool trusted;
        bool offered;
    };
    // Today is the 21st: a last closing on the 19th is two days back and offers the game, the 20th
    // and the 21st do not. Text that is no date, and the impossible 30 February, count as never
    // closed. A moved clock refuses even the dates that would otherwise qualify.
    const Case cases[] = {
        {std::nullopt, true, true},   {"2026-05-19", true, true},   {"2026-05-20", true, false},
        {"2026-05-21", true, false},  {"not a date", true, true},   {"2026-02-30", true, true},
        {std::nullopt, false, false}, {"2026-05-19", false, false},
    };
    for (const Case& c : cases) {
        // Each trusted round ends by storing today. Without this the first moved-clock case, which
        // has no date of its own, would still find 2026-05-21 from the round before it.
        engine::Preferences::deleteKey(CreditPanelDailyChallange::DATE_KEY);
        if (c.lastClosed)
            storeLastDate(*c.lastClosed);
        setClockTrusted(c.trusted);
        openHome();
        CreditPanelDailyChallange* panel = openCredits();
        ASSERT_TRUE(panel);
        const std::string what = c.lastClosed.value_or("never") + (c.trusted ? "" : " on a moved clock");
        EXPECT_EQ(panel->running(), c.offered) << what;
        EXPECT_EQ(panel->_starBtn->gameObject()->activeSelf(), c.offered) << what;
        EXPECT_EQ(panel->_feedbackBtn->activeSelf(), !c.offered) << what;

        HomeController::instance->hideCredits();
        frames(30);
        const std::string stored = engine::Preferences::getString(CreditPanelDailyChallange::DATE_KEY);
        // A closing without a game counts too: last closed on the 20th, nothing is offered on the
        // 21st, yet the 21st is stored, which puts the next offer on the 23rd.
        if (c.trusted)
            EXPECT_EQ(stored, kToday) << what << ": every closing stores today";
        else
            EXPECT_EQ(stored, c.lastClosed.value_or("")) << what << ": a moved clock's day is never stored";
    }
}

TEST_F(CreditsPanelTest, EachTapPaysAStarAtOnceUntilTheCountdownEndsAndTheBestIsKept) {
    engine::Preferences::setInt(CreditPanelDailyChallange::BEST_RESULT_KEY, 2);
    openHome();
    const int before = Inventory::Instance().getCurrency(Currency::Stars);
    // A short game keeps the test quick.
    HomeController::instance->creditsDialog->getComponent<CreditPanelDailyChallange>()->_time = 3.0f;
    CreditPanelDailyChallange* panel = openCredits();
    ASSERT_TRUE(panel && panel->running());
    EXPECT_EQ(panel->_best->text, "Best 2");
    // With _time at 3 the text reads "2" half a second after the press.
    EXPECT_EQ(panel->_timerTxt->text, std::to_string(static_cast<int>(panel->_time) - 1))
        << "the first second shows one less than the game's length";

    engine::Button* star = button("Star Button");
    ASSERT_TRUE(star);
    for (int i = 0; i < 3; ++i) {
        star->press();
        frames(1);
    }
    EXPECT_EQ(Inventory::Instance().getCurrency(Currency::Stars), before + 3);
    EXPECT_FALSE(Inventory::Instance().needsSave()) << "each star is saved as it is paid";
    EXPECT_EQ(panel->_counter->text, "3");
    EXPECT_EQ(panel->_starsInfo->text, std::to_string(before + 3));

    // A moved clock mid-game pays nothing more.
    setClockTrusted(false);
    // No frame passes between the verdict and the tap, so the clock has to be checked at each tap
    // and not just when the dialog opens.
    star->press();
    EXPECT_EQ(Inventory::Instance().getCurrency(Currency::Stars), before + 3);
    // The verdict must be good again before the game ends, because a moved clock's day is not
    // stored and kToday is expected below.
    setClockTrusted(true);

    // About 33 frames have gone since the credits were pressed; 180 more make 213. That is past
    // the three-second game but short of the extra second before the feedback button, which the 70
    // frames further down then cover.
    frames(static_cast<int>(panel->_time * 60.0f));
    EXPECT_FALSE(panel->running());
    EXPECT_FALSE(star->gameObject()->activeSelf()) << "the star goes once the time is up";
    EXPECT_FALSE(panel->_feedbackBtn->activeSelf()) << "the feedback button waits a second";
    frames(70);
    EXPECT_TRUE(panel->_feedbackBtn->activeSelf());
    EXPECT_EQ(engine::Preferences::getInt(CreditPanelDailyChallange::BEST_RESULT_KEY), 3);
    EXPECT_EQ(engine::Preferences::getString(CreditPanelDailyChallange::DATE_KEY), kToday);
    // The pointer was taken while the star was showing, so the press reaches the button although
    // its object is now switched off.
    star->press();
    EXPECT_EQ(Inventory::Instance().getCurrency(Currency::Stars), before + 3) << "no pay after the game";
}

TEST_F(CreditsPanelTest, ThePromotionSlidesUpPausingPlayAndItsDownloadOpensTheStorePage) {
    openHome();
    ASSERT_TRUE(openCredits());
    int pauses = 0, unpauses = 0;
    const auto p = GameplayEvents::RequestPause.add([&pauses] { ++pauses; });
    const auto u = GameplayEvents::RequestUnpause.add([&unpauses] { ++unpauses; });

    engine::Button* more = button("More From Us");
    ASSERT_TRUE(more);
    more->press();
    frames(40);
    auto* promo = engine::GameObject::find("Promotion")->getComponent<PromotionView>();
    ASSERT_TRUE(promo && promo->isOpen());
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(promo->_body->anchoredPosition().y, 0.0f) << "open after its slide";

    const size_t opened = engine::Application::openedUrls().size();
    button("Download")->press();
    ASSERT_EQ(engine::Application::openedUrls().size(), opened + 1);
    EXPECT_EQ(engine::Application::openedUrls().back(), promo->AppUrl());
    // Closed state and unpause are checked before another frame runs: they change with the tap,
    // while the slide down takes the frames that follow.
    EXPECT_FALSE(promo->isOpen()) << "the same tap closes the panel";
    EXPECT_EQ(unpauses, 1);
    frames(40);
    EXPECT_LT(promo->_body->anchoredPosition().y, -1000.0f) << "below the screen again";

    // The back key closes it again, unpausing once, and leaves the credits up.
    more->press();
    frames(40);
    ASSERT_TRUE(promo->isOpen());
    // The key is held for one frame, and that single press may close only the promotion, not the
    // credits beneath it.
    engine::Input::keyDown(engine::KeyCode::Escape);
    frames(1);
    engine::Input::keyUp(engine::KeyCode::Escape);
    frames(40);
    EXPECT_FALSE(promo->isOpen());
    EXPECT_EQ(unpauses, 2);
    EXPECT_TRUE(HomeController::instance->creditsDialog->isShown());

    // The soundtrack's links open their pages.
    for (const char* name : {"Buy", "Stream", "Artist", "Video"}) {
        const size_t n = engine::Application::openedUrls().size();
        button(name)->press();
        ASSERT_EQ(engine::Application::openedUrls().size(), n + 1) << name;
        // rfind with position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(engine::Application::openedUrls().back().rfind("https://", 0), 0u) << name;
    }
    // Both handlers hold references to this test's local counters, so they are taken off while the
    // counters still exist.
    GameplayEvents::RequestPause.remove(p);
    GameplayEvents::RequestUnpause.remove(u);
}

} // namespace
