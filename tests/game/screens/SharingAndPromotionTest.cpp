/*
 * Checks what leaves the game: shared screenshots with their texts, and web pages opened from the
 * promotion. A share disables its button, asks for a capture, hands the picture to the share sheet
 * once the file is written, then frees the button and shows a notice. That takes several frames,
 * so the tests run some between the press and the checks. The local share sheet and the list of
 * opened addresses record what was sent, and tests compare counts before and after where earlier
 * entries may remain.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/backend/Services.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/render/Graphics.h"
#include "engine/ui/Button.h"
#include "screens/GameSummaryViewPrismhop.h"
#include "services/RemoteConfigData.h"
#include "services/SharingController.h"
#include "services/WebViewController.h"
#include "support/DrawingOn.h"
#include "support/EngineTest.h"

namespace {

const engine::backend::LocalShareSheet& sheet() {
    return engine::backend::Services::localShareSheet();
}

class SharingTest : public testsupport::EngineTest {};

TEST_F(SharingTest, TheSummaryTextFollowsTheRunsResult) {
    auto* s = engine::GameObject::create("summary")->addComponent<SharingController>();
    struct Case {
        bool success, endless;
        const char* a;
        const char* b;
    };
    const Case cases[] = {
        {false, false, "I can't beat CLASSIC level 12! Help! #prismhop",
         "CLASSIC level 12 is driving me crazy! #prismhop"},
        {true, false, "I just beat CLASSIC level 12! Can you? #prismhop",
         "Bet you can\u2019t beat CLASSIC level 12! #prismhop"},
        {false, true, "No one can top my CLASSIC Endless score! #prismhop",
         "It ain\u2019t easy being the best #prismhop"},
    };
    for (const Case& c : cases) {
        s->setSummaryInfo(c.success, "CLASSIC", 12, c.endless);
        for (int i = 0; i < 20; ++i) {
            const std::string text = s->summaryText();
            EXPECT_TRUE(text == c.a || text == c.b) << text;
        }
    }
}

class SharingSceneTest : public SharingTest {
protected:
    // A capture needs drawn frames. As a member this switch takes effect before SetUp and lasts
    // until the fixture is destroyed, after TearDown.
    testsupport::DrawingOn drawing;
    void SetUp() override {
        SharingTest::SetUp();
        ASSERT_TRUE(testsupport::openPhoneScreen());
        engine::SceneManager::loadScene("hopStatsScene");
        frames(10);
        sharing = engine::findObjectOfType<SharingController>();
        ASSERT_TRUE(sharing && sharing->shareButton);
    }
    void TearDown() override {
        engine::Graphics::close();
        SharingTest::TearDown();
    }
    SharingController* sharing = nullptr;
};

// Each share captures a picture of its own and sends it once it is written; the button is off meanwhile.
TEST_F(SharingSceneTest, TheStatisticsScreenSharesAFreshScreenshotEachTime) {
    sharing->shareButton->press();
    // Checked before any frame runs: the press itself turns the button off, so a second press
    // cannot start another capture.
    EXPECT_FALSE(sharing->shareButton->interactable);
    frames(10);
    ASSERT_EQ(sheet().shared().size(), 1u);
    // A copy, because the next share adds to the list and the first file's name is still needed
    // then.
    const auto first = sheet().shared().back();
    EXPECT_EQ(first.subject, "Prismhop");
    EXPECT_TRUE(first.text == "Check out my awesome Prismhop stats! #prismhop" ||
                first.text == "Think you have better stats than me? #prismhop");
    EXPECT_TRUE(std::filesystem::exists(first.file));
    EXPECT_TRUE(sharing->shareButton->interactable);

    // Called directly this time; the method behind the button must give the same result.
    sharing->shareStatsScreen();
    frames(10);
    ASSERT_EQ(sheet().shared().size(), 2u);
    // A name of its own for each picture keeps the new capture from being mistaken for the old
    // file, which is removed.
    EXPECT_NE(sheet().shared().back().file, first.file);
    EXPECT_TRUE(std::filesystem::exists(sheet().shared().back().file));
    EXPECT_FALSE(std::filesystem::exists(first.file)) << "the earlier picture is cleared away";
}

// The player sees where the picture went, for a while, on the screen itself: on the statistics screen
// and on a run's summary.
TEST_F(SharingSceneTest, SharingSaysWhatItSaved) {
    engine::GameObject* canvas = engine::GameObject::find("Canvas");
    ASSERT_TRUE(canvas);
    engine::GameObject* summary = engine::Templates::instantiate("hud/game-summary", canvas->transform());
    ASSERT_TRUE(summary);
    auto* onSummary = summary->getComponent<SharingController>();
    ASSERT_TRUE(onSummary);
    // Up, and shared at once without waiting for the summary to take input.
    summary->setActive(true);
    onSummary->onSummary = false;
    // The same steps for both controllers. They share one sheet, so each pass counts from what is
    // already there.
    for (SharingController* s : {sharing, onSummary}) {
        SCOPED_TRACE(s->gameObject()->name());
        ASSERT_TRUE(s->notice && s->noticeText);
        EXPECT_FALSE(s->notice->activeInHierarchy());
        const size_t before = sheet().shared().size();
        s->shareButton->press();
        frames(10);
        ASSERT_EQ(sheet().shared().size(), before + 1);
        EXPECT_TRUE(s->notice->activeInHierarchy());
        EXPECT_NE(s->noticeText->text.find(sheet().shared().back().file), std::string::npos)
            << s->noticeText->text;
        // Waiting needs no pictures.
        testsupport::DrawingOff drawingOff;
        // Ten frames of slack beyond the notice's time. Drawing is off just until the end of this
        // pass, so the next controller's capture is drawn again.
        frames(static_cast<int>(SharingController::kNoticeSeconds * 60.0f) + 10);
        EXPECT_FALSE(s->notice->activeInHierarchy()) << "the notice goes after a while";
    }
}

TEST_F(SharingTest, ACaptureThatNeverAppearsGivesTheButtonBack) {
    // Nothing is drawn without a screen, so no capture is ever written.
    auto* go = engine::GameObject::create("stats share");
    auto* button = go->addComponent<engine::Button>();
    auto* s = go->addComponent<SharingController>();
    // No template fills in the fields here, so the button is wired by hand. With onSummary false
    // the share does not depend on a summary view.
    s->shareButton = button;
    s->onSummary = false;
    s->shareStatsScreen();
    // One second, still inside the timeout, so the button has to be off.
    frames(60);
    EXPECT_FALSE(button->interactable);
    // With the 60 frames already run, this ends one and a half seconds past the timeout.
    frames(static_cast<int>(SharingController::kCaptureTimeout * 60.0f) + 30);
    EXPECT_TRUE(button->interactable);
    EXPECT_TRUE(sheet().shared().empty());
}

TEST_F(SharingTest, TheSummaryDoesNotShareWhileItTakesNoInput) {
    auto* go = engine::GameObject::create("summary");
    auto* view = go->addComponent<GameSummaryViewPrismhop>();
    auto* s = go->addComponent<SharingController>();
    view->SetInteractable(false);
    // The empty sheet proves little by itself, since without a screen no capture would be written
    // anyway. The log tells whether one was asked for, so it has to be listening before the share.
    engine::LogCapture log;
    s->shareSummaryScreen();
    frames(30);
    EXPECT_TRUE(sheet().shared().empty());
    for (const auto& e : log.entries())
        EXPECT_EQ(e.message.find("Screenshot at"), std::string::npos) << "no capture was asked";
}

TEST(WebViewControllerTest, OnlySecurePagesOnAllowedHostsOpen) {
    // The list is passed in, so this check needs neither the engine nor the remote settings.
    const std::vector<std::string> hosts = {"www.prismhop.example", "play.google.com"};
    struct Case {
        const char* url;
        bool allowed;
    };
    // The host must match an entry as a whole: a longer name that begins with an allowed one
    // fails, and so does an allowed name that appears just in the query. Plain http, a user name
    // before the host and an explicit port are refused too. A missing path is fine.
    const Case cases[] = {
        {"https://www.prismhop.example/", true},
        {"https://play.google.com/store/apps/details?id=x", true},
        {"https://www.prismhop.example", true},
        {"http://www.prismhop.example/", false},
        {"https://www.prismhop.example.evil.test/", false},
        {"https://evil.test/?www.prismhop.example", false},
        {"https://user@www.prismhop.example/", false},
        {"https://www.prismhop.example:8443/", false},
        {"javascript:alert(1)", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WebViewController::allowedPage(c.url, hosts), c.allowed) << c.url;
}

// The home screen's promotion control opens the remote page, or the built-in one without it.
TEST_F(SharingTest, ThePromotionOpensTheRemotePageOrTheBuiltInOne) {
    struct Case {
        const char* remote;
        const char* opened;
    };
    // An empty remote address falls back to the built-in page. An address on a host that is not
    // allowed opens nothing at all, which nullptr stands for, and does not fall back.
    const Case cases[] = {
        {"", "https://www.prismhop.example/"},
        {"https://play.google.com/store/apps/details?id=com.prismhop.next",
         "https://play.google.com/store/apps/details?id=com.prismhop.next"},
        {"https://elsewhere.test/", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remote);
        // Set before the component is made and its first frame runs, so it is in place whenever
        // the component reads it.
        RemoteConfigData::Instance().appUrl = c.remote;
        auto* promo = engine::GameObject::create("promotion")->addComponent<WebViewController>();
        frames(1);
        // The list of opened addresses grows from case to case, so each is judged by the
        // difference.
        const size_t before = engine::Application::openedUrls().size();
        promo->OnShowWebsite();
        if (c.opened) {
            ASSERT_EQ(engine::Application::openedUrls().size(), before + 1);
            EXPECT_EQ(engine::Application::openedUrls().back(), c.opened);
        } else {
            EXPECT_EQ(engine::Application::openedUrls().size(), before);
        }
    }
}

} // namespace
