/*
 * Plays through the home screen's rating prompt and checks what each answer leads to: a high
 * rating opens the store page, a low one opens a feedback dialog, and both routes end in a
 * thank-you dialog that grants stars once. The fixture loads the home scene and keeps pointers to
 * its controller and prompt; each test then answers and steps frames, as the effects arrive after
 * delays. Results are read from shared state: the star balance, the opened addresses, the
 * analytics records and a stored checkpoint.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/backend/LocalAnalytics.h"
#include "engine/backend/Services.h"
#include "engine/core/Application.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Graphics.h"
#include "engine/ui/Image.h"
#include "framework/AppModel.h"
#include "game/services/UnthinnedInstall.h"
#include "playerdata/AchieveStats.h"
#include "playerdata/GameModeModel.h"
#include "playerdata/Inventory.h"
#include "playerdata/SettingsModel.h"
#include "screens/HomeController.h"
#include "screens/ReviewDialog.h"
#include "services/Analytics.h"
#include "support/EngineTest.h"

namespace {

// The home scene's review prompt with its feedback and thank-you dialogs, as a player meets them.
class ReviewPromptTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(testsupport::openPhoneScreen());
        useUnthinnedInstall();
        // Analytics are started before the scene loads, so that the answers given later reach the
        // records lastResponse() searches.
        Analytics::Init();
        Analytics::InitBackendPart(true, "Available");
        // Stored before the load, so the home screen finds the update dialog already marked as
        // seen for the newest build.
        SettingsModel::markCheckpointVersion("Update Dialog-seen",
                                             GameModeModel::Settings().newestBuildNumber);
        engine::SceneManager::loadScene(AppModel::HomeScene());
        frames(30);
        home = HomeController::instance.get();
        ASSERT_TRUE(home);
        // The cast gives null if the home screen holds another kind of dialog. A fatal assertion
        // in SetUp keeps the test body from running, so the tests use these pointers without
        // checking them again.
        prompt = dynamic_cast<ReviewDialog*>(home->reviewDialog());
        ASSERT_TRUE(prompt && prompt->feedbackDialog && prompt->gratitudeDialog);
        ASSERT_EQ(prompt->stars.size(), 5u);
    }
    void TearDown() override {
        engine::Graphics::close();
        EngineTest::TearDown();
    }
    // The prompt as the home screen opens it, after its second of blocked input.
    void openPrompt() {
        home->showReviewDialogClick();
        // 90 frames are 1.5 seconds at 60 a second, which leaves half a second beyond the blocked
        // input.
        frames(90);
        ASSERT_TRUE(prompt->isShown());
    }
    // Adding a half rounds to the nearest frame, so a product that lands a hair under 108 gives
    // 108 and not 107.
    void seconds(float s) { frames(static_cast<int>(s * 60.0f + 0.5f)); }
    // Searches from the newest record back and returns the first parameter of the latest answer,
    // or an empty string if there is none. That parameter has to hold a string, as std::get throws
    // on another type.
    static std::string lastResponse() {
        for (auto it = engine::backend::Services::localAnalytics().records().rbegin();
             it != engine::backend::Services::localAnalytics().records().rend(); ++it)
            if (it->name == "ReviewPrompt" && !it->parameters.empty())
                return std::get<std::string>(it->parameters[0].value);
        return {};
    }
    static bool checkpoint() { return SettingsModel::checkCheckpoint("review-dialog-shown", false); }
    static int stars() { return Inventory::Instance().getCurrency(Inventory::Currency::Stars); }

    HomeController* home = nullptr;
    ReviewDialog* prompt = nullptr;
};

TEST_F(ReviewPromptTest, FourStarsSendThePlayerToTheStoreThenThankThemWithStars) {
    openPrompt();
    const int before = stars();
    // Compared as a difference, since the list may already hold addresses.
    const size_t urls = engine::Application::openedUrls().size();
    prompt->Rate4Star();
    // For four stars, indices 0 to 3 show closedStar and index 4 shows openStar.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(prompt->stars[static_cast<size_t>(i)]->sprite,
                  i < 4 ? prompt->closedStar : prompt->openStar)
            << i;
    EXPECT_EQ(lastResponse(), "4star");
    EXPECT_TRUE(AchieveStats::Instance().getDirect("reviewPrompt"));
    // Brackets the delay before the store opens: nothing after 12 frames, exactly one address
    // after 18.
    seconds(0.2f);
    EXPECT_EQ(engine::Application::openedUrls().size(), urls);
    seconds(0.1f);
    ASSERT_EQ(engine::Application::openedUrls().size(), urls + 1);
    EXPECT_EQ(engine::Application::openedUrls().back(), AppModel::ReviewUrl());
    seconds(2.0f);
    EXPECT_TRUE(prompt->gratitudeDialog->isShown());
    // The grant passes through starMultiplier, so the raw reviewStarsGranted need not equal the
    // change in balance.
    EXPECT_EQ(stars() - before, Inventory::starMultiplier(home->reviewStarsGranted));
    frames(10);
    EXPECT_TRUE(checkpoint()) << "the prompt closed with OK";
    seconds(3.1f);
    EXPECT_FALSE(prompt->gratitudeDialog->isShown()) << "the thanks close by themselves";

    // Asked again from the home screen, the player sees the dialog for an answer already given.
    home->showReviewDialogClick();
    frames(30);
    EXPECT_TRUE(home->reviewCompletedDialog->isShown());
    EXPECT_FALSE(prompt->isShown());
}

TEST_F(ReviewPromptTest, AnUnhappyAnswerAsksForFeedbackAndThanksThePlayerEvenWithoutIt) {
    openPrompt();
    const int before = stars();
    prompt->Rate2Star();
    EXPECT_EQ(lastResponse(), "2star");
    frames(30);
    EXPECT_FALSE(prompt->isShown());
    ReviewDialog* feedback = prompt->feedbackDialog.get();
    EXPECT_TRUE(feedback->isShown());
    EXPECT_FALSE(checkpoint());

    feedback->noFeedback();
    frames(5);
    EXPECT_FALSE(feedback->isShown()) << "closed at once";
    // The thanks follow about two seconds after the refusal: still hidden after 5 + 108 frames,
    // shown 18 frames later.
    seconds(1.8f);
    EXPECT_FALSE(prompt->gratitudeDialog->isShown());
    seconds(0.3f);
    EXPECT_TRUE(prompt->gratitudeDialog->isShown());
    EXPECT_EQ(stars() - before, Inventory::starMultiplier(home->reviewStarsGranted));
    EXPECT_FALSE(checkpoint()) << "answered through the feedback dialog: asked again another time";

    // Asked again, the player is thanked again but paid only the once.
    seconds(3.5f);
    // By now the first thanks have had time to close by themselves; were they still open, the
    // isShown() check further down could pass on the old dialog.
    const int paid = stars();
    openPrompt();
    prompt->Rate1Star();
    frames(30);
    prompt->feedbackDialog->noFeedback();
    seconds(2.2f);
    EXPECT_TRUE(prompt->gratitudeDialog->isShown());
    // The checkpoint is still unset at this point, so it cannot be what prevents a second payment.
    EXPECT_EQ(stars(), paid);
}

TEST_F(ReviewPromptTest, WritingToUsOpensTheSupportMail) {
    openPrompt();
    prompt->Grumpy();
    EXPECT_EQ(lastResponse(), "grumpy");
    frames(30);
    const size_t urls = engine::Application::openedUrls().size();
    prompt->feedbackDialog->submitFeedback();
    seconds(0.3f);
    ASSERT_EQ(engine::Application::openedUrls().size(), urls + 1);
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test; a mismatch gives npos.
    EXPECT_EQ(engine::Application::openedUrls().back().rfind("mailto:", 0), 0u);
}

} // namespace
