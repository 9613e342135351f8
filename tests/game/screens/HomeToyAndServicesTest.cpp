/*
 * Runs the brick toy, the popups that depend on services or dates, the star counters, the
 * statistics screen and the clip splash inside a live engine. Some tests wire single components by
 * hand; others load a scene and look its objects up by name. A local game service stands behind
 * sign-in, achievements and scores, and can be scripted to fail or hold its answer, which has to
 * be set before the request is made. Answers and screen changes arrive as frames run, so actions
 * are followed by frames before the checks. Popups, statistics and inventory are shared
 * singletons.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "engine/backend/LocalGameServices.h"
#include "engine/backend/Services.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Graphics.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "framework/AlertDialog.h"
#include "framework/AppModel.h"
#include "framework/Formatter.h"
#include "framework/SmartCanvas.h"
#include "meta/AchievementEarnedView.h"
#include "obstacles/AnimAutoBase.h"
#include "playerdata/AchieveProgress.h"
#include "playerdata/AchieveStats.h"
#include "playerdata/AchievementsModel.h"
#include "playerdata/CustomBallModel.h"
#include "playerdata/GameServicesModel.h"
#include "playerdata/Inventory.h"
#include "playerdata/LeaderboardModel.h"
#include "playerdata/ProgressModel.h"
#include "playerdata/SettingsModel.h"
#include "screens/HomeBrickBounceView.h"
#include "screens/HomeBrickSimpleBrick.h"
#include "screens/HomeController.h"
#include "screens/PopupManager.h"
#include "screens/PrismhopSplashHelper.h"
#include "screens/StatsController.h"
#include "screens/StatsWheelView.h"
#include "support/DrawingOn.h"
#include "support/EngineTest.h"

namespace {

using engine::backend::LocalGameServices;

class HomeToyAndServicesTest : public testsupport::EngineTest {
protected:
    static LocalGameServices& services() { return engine::backend::Services::localGameServices(); }

    // The answer is delivered by a frame, not inside authenticate, hence the frame before the
    // check. A failed assertion here leaves just this helper; the calling test goes on.
    void signIn() {
        services().authenticate(nullptr);
        frames(1);
        ASSERT_TRUE(services().isAuthenticated());
    }

    // Looks through the candidates in the queue, which says nothing about whether one of them is
    // being shown.
    static bool registered(const std::string& id) {
        for (const auto& e : PopupManager::Instance().getEntries())
            if (e.id == id)
                return true;
        return false;
    }

    // A dialog on an object of its own, enough for a controller to show and hide without the home
    // scene.
    static AlertDialog* makeDialog(const std::string& name) {
        auto* go = engine::GameObject::create(name);
        return go->addComponent<AlertDialog>();
    }

    // False while no scene is active, so it can be polled during a load.
    bool isScene(const std::string& name) const {
        return engine::SceneManager::activeScene() && engine::SceneManager::activeScene()->name() == name;
    }
};

// ---- the brick toy ----

TEST_F(HomeToyAndServicesTest, ABrickShowsItsDamageStagesBreaksAndComesBackWhole) {
    // A ball bouncing between a floor and the brick, with a ceiling above it for while it is broken.
    auto* walls = engine::GameObject::create("Walls");
    // The floor is at -1, the ceiling at 4, and the brick, centred on 2 and 0.3 high, has its
    // underside at 1.85. The ball moves straight up and down between them.
    walls->addComponent<engine::EdgeCollider2D>()->setPoints({{-1, -1}, {1, -1}});
    auto* ceiling = engine::GameObject::create("Ceiling");
    ceiling->addComponent<engine::EdgeCollider2D>()->setPoints({{-1, 4}, {1, 4}});

    auto* brickGo = engine::GameObject::create("Brick");
    brickGo->transform()->setPosition({0, 2, 0});
    // Inactive until its fields are filled, so that the brick starts with its hit limit and
    // sprites in place; activating it at the end sets it going.
    brickGo->setActive(false);
    brickGo->addComponent<engine::BoxCollider2D>()->setSize({1.5f, 0.3f});
    auto* renderer = brickGo->addComponent<engine::SpriteRenderer>();
    auto* brick = brickGo->addComponent<HomeBrickSimpleBrick>();
    brick->hitsMax = 3;
    brick->hideUntil = 4.0f;
    brick->sprite = renderer;
    auto whole = std::make_shared<engine::Sprite>();
    auto cracked = std::make_shared<engine::Sprite>();
    // Two sprites for three hits: the first hit moves on to the cracked one, and the second has no
    // further sprite and keeps it.
    brick->breakSprites = {whole, cracked};
    brickGo->setActive(true);

    auto* ballGo = engine::GameObject::create("Ball");
    auto* body = ballGo->addComponent<engine::Rigidbody2D>();
    // No gravity, no friction and full bounce keep the ball at 7 units a second, so it comes back
    // to the brick at a steady pace.
    body->setGravityScale(0.0f);
    auto material = std::make_shared<engine::PhysicsMaterial2D>();
    material->friction = 0.0f;
    material->bounciness = 1.0f;
    auto* circle = ballGo->addComponent<engine::CircleCollider2D>();
    circle->setRadius(0.15f);
    circle->setSharedMaterial(material);
    body->setVelocity({0.0f, 7.0f});

    frames(1);
    ASSERT_EQ(renderer->sprite, whole);
    // The sprite shown after each hit, until the brick breaks.
    std::vector<std::shared_ptr<engine::Sprite>> stages;
    int seen = 0;
    // The ball, 0.15 in radius, meets the brick with its centre at 1.7 and the floor at -0.85. The
    // first hit comes after about 0.24 seconds and the next ones 5.1 / 7 = 0.73 seconds apart, so
    // the third falls near 1.7 seconds, far inside the limit of 600 frames.
    for (int i = 0; i < 600 && !brick->isBroken(); ++i) {
        frames(1);
        // The count is compared after each frame. A jump by two would mean that one contact was
        // counted twice.
        if (brick->hitsTaken != seen) {
            EXPECT_EQ(brick->hitsTaken, seen + 1) << "one hit per contact";
            seen = brick->hitsTaken;
            stages.push_back(renderer->sprite);
        }
    }
    ASSERT_TRUE(brick->isBroken());
    // One sprite for each of the three hits. The third is not compared, since the brick is broken
    // by then.
    ASSERT_EQ(stages.size(), 3u);
    EXPECT_EQ(stages[0], cracked);
    EXPECT_EQ(stages[1], cracked) << "the last stage holds";
    EXPECT_FALSE(brickGo->getComponent<engine::BoxCollider2D>()->enabled());
    EXPECT_FALSE(renderer->enabled());

    // The ball passes the broken brick to the ceiling and back several times without hitting it.
    frames(180);
    // Three seconds have passed since the break, short of the 4 in hideUntil; the 60 frames that
    // follow complete them.
    EXPECT_TRUE(brick->isBroken());
    EXPECT_EQ(brick->hitsTaken, 3);
    frames(60);
    // The count goes back to zero along with the collider, the renderer and the first sprite, so
    // the brick can be broken again from the start.
    EXPECT_EQ(brick->hitsTaken, 0) << "whole again after hideUntil";
    EXPECT_TRUE(brickGo->getComponent<engine::BoxCollider2D>()->enabled());
    EXPECT_TRUE(renderer->enabled());
    EXPECT_EQ(renderer->sprite, whole);
}

TEST_F(HomeToyAndServicesTest, TheHomeToyLaunchesItsBallUpwardsAndHidesItWhileADialogIsUp) {
    ASSERT_TRUE(testsupport::openPhoneScreen());
    // Marked as seen up to a very high version, so that the update dialog stays away; an open
    // dialog would hide the ball.
    SettingsModel::markCheckpointVersion("Update Dialog-seen", 1 << 30);
    engine::SceneManager::loadScene(AppModel::HomeScene());
    frames(2);
    ASSERT_TRUE(isScene(AppModel::HomeScene()));
    auto* toyGo = engine::GameObject::find("Brick Toy");
    ASSERT_TRUE(toyGo);
    auto* toy = toyGo->getComponent<HomeBrickBounceView>();
    ASSERT_TRUE(toy && toy->activeBall);
    auto* body = toy->activeBall->getComponent<engine::Rigidbody2D>();
    ASSERT_TRUE(body);
    // Early enough that no wall has turned it yet.
    const engine::Vec2 v = body->velocity();
    // The length of the velocity is the speed, whatever direction was picked for the launch.
    EXPECT_NEAR(std::hypot(v.x, v.y), toy->launchSpeed, 0.05f);
    EXPECT_GT(v.y, 0.0f);
    // With x given first, atan2 measures the angle from straight up: (0, 7) gives 0 degrees and
    // (7, 7) gives 45. The absolute value allows a lean to either side, and the small margin
    // covers float rounding.
    EXPECT_LE(std::abs(std::atan2(v.x, v.y)) * 180.0f / static_cast<float>(M_PI), toy->launchAngle + 0.01f);

    HomeController* home = HomeController::instance.get();
    ASSERT_TRUE(home);
    auto* sprite = toy->activeBall->getComponent<engine::SpriteRenderer>();
    // The controller hides the sprites registered with it. The toy's ball has to be among them, or
    // it would stay visible under a dialog.
    ASSERT_EQ(home->registeredSprites.size(), 1u);
    EXPECT_EQ(home->registeredSprites[0].get(), sprite);
    frames(70); // past the start's input block
    EXPECT_EQ(sprite->color.a, 1.0f);
    home->viewSettings();
    frames(2);
    // Hiding is done through the colour's alpha, so that is what is read here and not whether the
    // object is active.
    EXPECT_EQ(sprite->color.a, 0.0f) << "hidden under the sound panel";
    home->audioPanel->hide();
    frames(30);
    EXPECT_EQ(sprite->color.a, 1.0f);

    // The prize button pulses while today's spin is free.
    auto* prizeAnim = home->prizeButton->getComponent<AnimAutoBase>();
    ASSERT_TRUE(prizeAnim);
    EXPECT_TRUE(prizeAnim->enabled());
    // One spin taken uses up the free one. The button follows within a frame, without the scene
    // being loaded again.
    ProgressModel::Instance().setCommonProgress(ProgressModel::CommonDataKeys::PrizeSpinsTaken, 1);
    frames(1);
    EXPECT_FALSE(prizeAnim->enabled());
    // This test opened the screen itself and so closes it; the fixture has no TearDown of its own
    // that would.
    engine::Graphics::close();
}

// ---- popups that need the game services or a holiday calendar ----

TEST_F(HomeToyAndServicesTest, TheAchievementEvaluationIsACandidateOnlyWhileSignedIn) {
    {
        // The braces end the capture before the sign-in, so it holds just the lines of the
        // signed-out start.
        engine::LogCapture capture;
        engine::GameObject::create("Home")->addComponent<HomeController>();
        frames(1);
        EXPECT_FALSE(registered("achievement-eval"));
        bool logged = false;
        for (const auto& line : capture.entries())
            logged = logged || line.message == "Not signed in; not registering achievement evaluation";
        EXPECT_TRUE(logged);
    }
    signIn();
    // A new controller is made after the sign-in because candidates are registered in a
    // controller's first frame.
    engine::GameObject::create("Home 2")->addComponent<HomeController>();
    frames(1);
    ASSERT_TRUE(registered("achievement-eval"));
    // At the lowest priority the evaluation gives way to any candidate with a higher one.
    EXPECT_EQ(PopupManager::Instance().getEntries().back().priority, PopupManager::PriorityLowest);
}

TEST_F(HomeToyAndServicesTest, EachAchievementTheServicesConfirmIsAnnouncedOnTheScreenInTurnAndOnce) {
    engine::SceneManager::loadScene(AppModel::HomeScene());
    engine::SceneManager::processPendingLoads();
    frames(2);
    signIn();
    auto& achievements = AchievementsModel::Instance();
    // Taken before evalAchievements to learn what will be announced and in which order. This call
    // leaves the achievements due, or no notice would follow below.
    const auto due = achievements.evaluate(false);
    // Two are needed to see the second notice wait for the first.
    ASSERT_GE(due.size(), 2u);
    // The notice shows its title in capitals, so the expected name is converted too. The cast to
    // unsigned char is needed because toupper is undefined for negative values, which a plain char
    // can hold for bytes beyond ASCII.
    auto upper = [](std::string text) {
        for (char& c : text)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return text;
    };
    achievements.evalAchievements();
    frames(3);
    engine::GameObject* notice = AchievementEarnedView::notice.get();
    ASSERT_NE(notice, nullptr) << "the first confirmation opens the notice";
    ASSERT_TRUE(SmartCanvas::Instance);
    EXPECT_EQ(notice->transform()->parent(), SmartCanvas::Instance->transform());
    auto* view = notice->getComponent<AchievementEarnedView>();
    auto* dialog = notice->getComponent<AlertDialog>();
    ASSERT_TRUE(view && dialog && view->title && view->body);
    EXPECT_TRUE(dialog->isShown());
    EXPECT_EQ(view->title->getText(), upper(due[0]->displayName));
    EXPECT_EQ(view->body->getText(), due[0]->desc);

    // Each stays its time and fades by itself; the next waits until then.
    frames(static_cast<int>(view->shownFor * 60.0f) - 10);
    EXPECT_TRUE(dialog->isShown());
    EXPECT_EQ(view->title->getText(), upper(due[0]->displayName));
    // These 40 frames lead from 10 before the end to 30 after it, enough for the fade and the next
    // opening. The same dialog is used again, with the second title in it.
    frames(40);
    EXPECT_TRUE(dialog->isShown());
    EXPECT_EQ(view->title->getText(), upper(due[1]->displayName));
    // Gives the third and later notices their time plus 30 frames for the fade. The second is
    // already up, and its share is the run after the loop; with exactly two due the loop does
    // nothing.
    for (size_t shown = 2; shown < due.size(); ++shown)
        frames(static_cast<int>(view->shownFor * 60.0f) + 30);
    frames(static_cast<int>(view->shownFor * 60.0f) + 30);
    EXPECT_FALSE(dialog->isShown());
    EXPECT_FALSE(notice->activeSelf());

    // Already confirmed, they go to the services again but are not announced again.
    achievements.evalAchievements();
    frames(30);
    EXPECT_FALSE(notice->activeSelf());
}

TEST_F(HomeToyAndServicesTest, TheHolidayCalendarIsAnnouncedOncePerEventWhileItRuns) {
    using namespace std::chrono;
    engine::Clock::setLocalOffset(hours(0));
    // Noon on this day lies inside the event whose checkpoint is read below, and the zero offset
    // keeps the local date the same.
    engine::Clock::setUtcNow(sys_days{2019y / February / 7} + hours(12));
    auto makeHome = [] {
        HomeController* home = engine::GameObject::create("Home")->addComponent<HomeController>();
        // The dialog has to be set before the first frame, which is when the controller registers
        // its candidates.
        home->datedFeatureDialog = makeDialog("Dated");
        return home;
    };
    makeHome();
    frames(1);
    ASSERT_TRUE(registered("dated-feature-dialog"));
    ASSERT_TRUE(PopupManager::Instance().show());
    frames(70);
    // Showing the popup is what stores this mark, and the mark is what keeps the next controller
    // from offering it again.
    EXPECT_TRUE(SettingsModel::checkCheckpoint("lny2019-popup-shown", false));

    // The test does not empty the queue in between, so the check below needs the first
    // controller's candidate to be gone as well as no new one to be added.
    makeHome();
    frames(1);
    EXPECT_FALSE(registered("dated-feature-dialog")) << "shown once per event";
}

TEST_F(HomeToyAndServicesTest, ThePrivacyPopupAsksUntilConsentIsStored) {
    HomeController* home = engine::GameObject::create("Home")->addComponent<HomeController>();
    home->_privacyDialog = makeDialog("Privacy");
    frames(1);
    EXPECT_FALSE(registered("privacy-popupDialog")) << "the start-up does not ask";
    // Registering just queues the dialog. It stays hidden until show picks it, which the next
    // checks tell apart.
    home->RegisterPrivacyPopup();
    ASSERT_TRUE(registered("privacy-popupDialog"));
    EXPECT_FALSE(home->_privacyDialog->gameObject()->activeSelf());
    ASSERT_TRUE(PopupManager::Instance().show());
    EXPECT_TRUE(home->_privacyDialog->gameObject()->activeSelf());
    home->OnPrivacyConfirm();
    EXPECT_FALSE(home->_privacyDialog->gameObject()->activeSelf());
    // Confirming has to reach the stored preference as well as the value AppModel reports; the
    // stored one is what a later start can find.
    EXPECT_EQ(engine::Preferences::getInt(HomeController::consentStateKey), 1);
    EXPECT_EQ(AppModel::consentState(), AppModel::ConsentState::Granted);

    // Without the reset the entry from the first registration would still be found, and the last
    // check could not tell that the second call added nothing.
    PopupManager::Instance().reset();
    home->RegisterPrivacyPopup();
    EXPECT_FALSE(registered("privacy-popupDialog"));
}

// ---- the star counters of older players ----

TEST_F(HomeToyAndServicesTest, OlderPlayersStartTheirStarCountersFromWhatTheyOwnAndTheirStoreBalls) {
    AchieveStats& stats = AchieveStats::Instance();
    Inventory& inventory = Inventory::Instance();
    // Earns the difference, so the balance is 120 whatever it was before: with 50 stars it would
    // earn 70.
    inventory.earn(Inventory::Currency::Stars, 120 - inventory.getCurrency(Inventory::Currency::Stars));
    ASSERT_EQ(inventory.getCurrency(Inventory::Currency::Stars), 120);
    // Set to zero after earning, so that the accounting meets counters that have recorded nothing,
    // whatever the line above did to them.
    stats.setValue(AchieveStatsKey::StarsEarned, 0);
    stats.setValue(AchieveStatsKey::StarsSpent, 0);

    stats.doSpecialAccounting();
    // Without a catalogue the prices are unknown. The counters must stay at zero, because a value
    // written now would keep the later accounting from running.
    EXPECT_EQ(stats.getInt(AchieveStatsKey::StarsEarned, 0), 0) << "waits for the ball catalogue";

    // This template brings in the ball catalogue that the accounting waits for.
    engine::Templates::instantiate("cosmetic-catalogues");
    ASSERT_TRUE(CustomBallModel::Instance);
    int paid = 0;
    int granted = 0;
    for (const auto* ball :
         CustomBallModel::Instance->getBalls(Inventory::InventoryItem::Availability::Store, false))
        if (ball->cost > 0 && granted < 2) {
            inventory.grantItem(*ball);
            paid += ball->cost;
            ++granted;
        }
    ASSERT_EQ(granted, 2);
    for (const auto* ball :
         CustomBallModel::Instance->getBalls(Inventory::InventoryItem::Availability::Prize, false)) {
        // One prize ball is enough. Whatever its cost field says, it must not appear in either
        // counter.
        inventory.grantItem(*ball); // won, not bought
        break;
    }
    stats.setValue(AchieveStatsKey::StarsEarned, 0);
    stats.setValue(AchieveStatsKey::StarsSpent, 0);
    stats.doSpecialAccounting();
    // Stars earned are those still owned plus those once spent. With two balls at 50 and 80 the
    // counters would read 120 + 130 = 250 earned and 130 spent.
    EXPECT_EQ(stats.getInt(AchieveStatsKey::StarsEarned, 0), 120 + paid);
    EXPECT_EQ(stats.getInt(AchieveStatsKey::StarsSpent, 0), paid);
    // False means there was nothing left to write, so the accounting had already saved its result.
    EXPECT_FALSE(stats.save(false)) << "written at once";

    // Any count of earned stars, even 1, shows that the accounting is done. Running it again must
    // leave both counters alone, or later earnings would be overwritten.
    stats.setValue(AchieveStatsKey::StarsEarned, 1);
    stats.doSpecialAccounting();
    EXPECT_EQ(stats.getInt(AchieveStatsKey::StarsEarned, 0), 1);
    EXPECT_EQ(stats.getInt(AchieveStatsKey::StarsSpent, 0), paid);
}

// ---- the statistics screen ----

TEST_F(HomeToyAndServicesTest, TheAchievementsWheelCountsCompletedAndVisibleAchievements) {
    auto* go = engine::GameObject::create("Stats");
    auto* stats = go->addComponent<StatsController>();
    auto* parent = engine::GameObject::create("Wheels");
    // Starts inactive so that the check below can see updateViews switch the wheel's parent on.
    parent->setActive(false);
    auto* wheelGo = engine::GameObject::create("Wheel", parent->transform());
    auto* wheel = wheelGo->addComponent<StatsWheelView>();
    wheel->fraction =
        engine::GameObject::create("Fraction", wheelGo->transform())->addComponent<engine::Text>();
    stats->achievementsView = wheel;

    const auto& all = AchievementsModel::Instance().getAll();
    std::vector<std::string> hidden, shown;
    // Sorts the ids by their hidden flag; the lists must each hold two or more for the steps
    // below.
    for (const auto& def : all)
        (def.hidden ? hidden : shown).push_back(def.id);
    ASSERT_GE(hidden.size(), 2u);
    ASSERT_GE(shown.size(), 2u);
    const int visible = static_cast<int>(shown.size());

    stats->updateViews();
    EXPECT_TRUE(parent->activeSelf());
    // Hidden achievements are left out of the whole while they are not done, so the total does not
    // give them away.
    EXPECT_EQ(wheel->fraction->text, "0/" + std::to_string(visible));

    // Two visible ones and a hidden one done: the hidden one counts once it is done.
    AchieveProgress::Instance().setComplete(shown[0], false);
    AchieveProgress::Instance().setComplete(shown[1], false);
    AchieveProgress::Instance().setComplete(hidden[0], false);
    stats->updateViews();
    // With 40 visible achievements the text goes from 0/40 to 3/41: the finished hidden one is
    // added to both the count and the whole.
    EXPECT_EQ(wheel->fraction->text, "3/" + std::to_string(visible + 1));
}

TEST_F(HomeToyAndServicesTest, TheStatisticsScreenSignsInAndThenOffersTheStandInViews) {
    ASSERT_TRUE(testsupport::openPhoneScreen());
    // The request is held without an answer until answerHeld is called, which keeps the screen in
    // its signed-out state for as long as the test needs.
    services().script(LocalGameServices::Request::Authenticate, LocalGameServices::Answer::Never);
    // The home screen used the services first, and their silent sign-in did not answer.
    GameServicesModel::Instance().touch();
    // Drops the request made by touch, so that the single one counted below is the screen's own.
    services().clearRecords();
    engine::SceneManager::loadScene(AppModel::StatsScene());
    frames(2);
    ASSERT_EQ(services().recordsOf(LocalGameServices::Request::Authenticate).size(), 1u)
        << "the screen starts a sign-in";
    auto* controller = engine::GameObject::find("Stats")->getComponent<StatsController>();
    ASSERT_TRUE(controller);
    EXPECT_TRUE(controller->signInButton->activeSelf());
    EXPECT_FALSE(controller->achievementsButton->activeSelf());
    EXPECT_FALSE(controller->leaderboardsButton->activeSelf());

    // Without a sign-in the same call opens the prompt in place of the achievements panel; after
    // the sign-in below it opens the panel.
    controller->showAchievements();
    frames(1);
    EXPECT_TRUE(controller->needSignIn->gameObject()->activeSelf());
    EXPECT_NE(controller->needSignInText->text.find("to see your Achievements. (Last attempt: "),
              std::string::npos)
        << controller->needSignInText->text;
    EXPECT_FALSE(controller->fakeAchievementsPanel->gameObject()->activeSelf());

    // Lets the held sign-in succeed; the buttons then get just over a second to change over.
    services().answerHeld(true);
    frames(61);
    EXPECT_FALSE(controller->signInButton->activeSelf());
    EXPECT_TRUE(controller->achievementsButton->activeSelf());
    EXPECT_TRUE(controller->leaderboardsButton->activeSelf());

    controller->showAchievements();
    frames(1);
    EXPECT_TRUE(controller->fakeAchievementsPanel->gameObject()->activeSelf());
    EXPECT_NE(controller->achievementsPanelText->text.find(" unlocked"), std::string::npos);
    // The text before the number and the space after it keep it from matching part of a longer
    // one: " of 40 " is found in neither " of 140 " nor " of 400 ".
    const std::string whole = " of " + Formatter::commaSep(StatsController::countAchievements().second) + " ";
    EXPECT_NE(controller->achievementsPanelText->text.find(whole), std::string::npos)
        << "the panel counts from the wheel's whole: " << controller->achievementsPanelText->text;
    // The panels read what the service holds through its requests.
    const LeaderboardModel::EndlessDef& board = LeaderboardModel::Instance().getAll().front();
    // Reported under the service's own id, while the panel lists it under the board's display
    // name, so the check also covers the mapping between the two.
    services().reportScore(GameServicesModel::Instance().leaderboardNativeId(board.id), 1234, nullptr);
    frames(1);
    controller->showLeaderboards();
    frames(1);
    EXPECT_TRUE(controller->fakeLeaderboardsPanel->gameObject()->activeSelf());
    EXPECT_NE(controller->leaderboardsPanelText->text.find(board.displayName + ": 1,234"), std::string::npos)
        << controller->leaderboardsPanelText->text;
    // The request in the records shows that the panel asked the service for its scores.
    EXPECT_FALSE(services().recordsOf(LocalGameServices::Request::LoadBestScore).empty());
    engine::Graphics::close();
}

// The list of a stand-in panel: the scroll view around its text.
engine::ScrollRect* listScroll(engine::Text* text) {
    // Searches upwards from the text, since the scroll view encloses it. Null stays null, so the
    // caller's assertion can report it.
    return text ? text->gameObject()->getComponentInParent<engine::ScrollRect>() : nullptr;
}

// The middle of a scroll view's viewport on the screen.
engine::Vec2 middleOf(engine::ScrollRect* scroll) {
    engine::Vec3 c[4];
    scroll->viewport->getWorldCorners(c);
    return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
}

// Wheel notches over the list until it stops; whether its last line came into the viewport.
bool scrollsToItsEnd(engine::ScrollRect* scroll) {
    // Scrolls on until a pass leaves the position unchanged, which means the end. A list of 1000
    // units in a view of 300 would stop at 700. Starting from -1 lets the first pass run for a
    // list resting at 0.
    for (float before = -1.0f; scroll->content->anchoredPosition().y != before;) {
        before = scroll->content->anchoredPosition().y;
        // A negative y moves towards the rows below. The pointer is placed over the viewport so
        // that this list receives the wheel.
        engine::EventSystem::current().scroll(middleOf(scroll), {0, -4});
        engine::Application::runFrames(1);
    }
    engine::Vec3 content[4], view[4];
    scroll->content->getWorldCorners(content);
    scroll->viewport->getWorldCorners(view);
    // Corner 0 is at the bottom. The last line is in view once the content's lower edge has risen
    // to the viewport's, with one unit allowed for rounding.
    return content[0].y >= view[0].y - 1.0f;
}

TEST_F(HomeToyAndServicesTest, TheStandInPanelsListEveryAchievementAndBoardInListsThatScroll) {
    testsupport::DrawingOff drawingOff;
    ASSERT_TRUE(testsupport::openPhoneScreen());
    signIn();
    const auto& all = AchievementsModel::Instance().getAll();
    const AchievementsModel::Def* unlocked = nullptr;
    const AchievementsModel::Def* secret = nullptr;
    for (const auto& def : all) {
        // An empty native id means the service has no counterpart to report progress to, so such
        // an achievement cannot be unlocked here.
        if (!def.hidden && !unlocked && !GameServicesModel::Instance().achievementNativeId(def.id).empty())
            unlocked = &def;
        if (def.hidden && !secret)
            secret = &def;
    }
    ASSERT_TRUE(unlocked && secret);
    // Reported as complete before the screen loads, so the list shows exactly one unlocked
    // achievement.
    services().reportProgress(GameServicesModel::Instance().achievementNativeId(unlocked->id), 100.0,
                              nullptr);
    engine::SceneManager::loadScene(AppModel::StatsScene());
    frames(5);
    auto* controller = engine::GameObject::find("Stats")->getComponent<StatsController>();
    ASSERT_TRUE(controller && controller->achievementsButton->activeSelf());

    controller->showAchievements();
    frames(20);
    const std::string list = controller->achievementsPanelText->text;
    for (const auto& def : all)
        if (!def.hidden) {
            const std::string row = "<b>" + def.displayName + "</b>  ";
            const size_t at = list.find(row);
            ASSERT_NE(at, std::string::npos) << def.displayName << " is not listed";
            // The 14 characters are the length of the colour tag compared with. It directly
            // follows the name and its two spaces just in the unlocked row.
            const bool done = list.compare(at + row.size(), 14, "<color=#FAE100") == 0;
            // Comparing addresses works because both point into the same list, which is held by
            // reference.
            EXPECT_EQ(done, &def == unlocked) << def.displayName;
        }
    // The bold tags around the name keep it from matching inside a longer one.
    EXPECT_EQ(list.find("<b>" + secret->displayName + "</b>"), std::string::npos)
        << "a hidden achievement stays hidden until it is unlocked";
    // Searching backwards from position 0 can match at the very start and nowhere else, so this
    // asks whether the text begins with the count.
    EXPECT_EQ(
        list.rfind("1 of " + Formatter::commaSep(StatsController::countAchievements().second) + " unlocked",
                   0),
        0u)
        << list.substr(0, 40);

    engine::ScrollRect* scroll = listScroll(controller->achievementsPanelText.get());
    ASSERT_TRUE(scroll && scroll->content && scroll->viewport);
    // More than three viewports of rows, so reaching the last one below takes real scrolling.
    EXPECT_GT(scroll->content->rect().height, scroll->viewport->rect().height * 3) << "the list is long";
    const float top = scroll->content->anchoredPosition().y;
    engine::EventSystem::current().scroll(middleOf(scroll), {0, -1});
    frames(1);
    EXPECT_GT(scroll->content->anchoredPosition().y, top + 60.0f) << "a wheel notch shows the rows below";
    EXPECT_TRUE(scrollsToItsEnd(scroll)) << "the last achievement can be reached";
    // Closed before the other panel opens, so that it does not lie over the second list and take
    // the wheel.
    controller->fakeAchievementsPanel->exitOK();
    frames(20);

    controller->showLeaderboards();
    frames(20);
    const std::string boards = controller->leaderboardsPanelText->text;
    EXPECT_NE(boards.find(LeaderboardModel::Instance().getAll().back().displayName + ": "), std::string::npos)
        << boards;
    scroll = listScroll(controller->leaderboardsPanelText.get());
    ASSERT_TRUE(scroll && scroll->content && scroll->viewport);
    EXPECT_TRUE(scrollsToItsEnd(scroll)) << "the last board can be reached";
    engine::Graphics::close();
}

// A sign-in from the button that fails tells the player why, and that the account is signed in from
// the settings panel.
TEST_F(HomeToyAndServicesTest, AFailedSignInFromTheButtonSaysWhyAndWhereToSignIn) {
    testsupport::DrawingOff drawingOff;
    ASSERT_TRUE(testsupport::openPhoneScreen());
    // The scripted answer and the part of the message that must explain it.
    struct Case {
        LocalGameServices::Answer answer;
        const char* why;
    };
    // Two ways to fail: the service refuses at once, or it stays silent until the time limit runs
    // out. The player must be given a different reason for each.
    for (const Case& c : {Case{LocalGameServices::Answer::Fail, "no account is signed in"},
                          Case{LocalGameServices::Answer::Never, "did not answer"}}) {
        SCOPED_TRACE(c.why);
        services().script(LocalGameServices::Request::Authenticate, c.answer);
        // Shortened to one second so that the 70 frames after the press, about 1.17 seconds,
        // outlast it.
        GameServicesModel::Instance().replyTimeoutSeconds = 1.0f;
        engine::SceneManager::loadScene(AppModel::StatsScene());
        frames(5);
        auto* controller = engine::GameObject::find("Stats")->getComponent<StatsController>();
        ASSERT_TRUE(controller && controller->signInButton->activeSelf());
        EXPECT_FALSE(controller->needSignIn->gameObject()->activeSelf())
            << "the screen's own sign-in fails without a word";

        // From here the player has asked for the sign-in, so a failure has to be explained, unlike
        // that of the attempt the screen made by itself.
        engine::Button* button = controller->signInButton->getComponent<engine::Button>();
        ASSERT_TRUE(button);
        button->press();
        frames(70);
        ASSERT_TRUE(controller->needSignIn->gameObject()->activeSelf());
        const std::string text = controller->needSignInText->text;
        EXPECT_NE(text.find(c.why), std::string::npos) << text;
        // Where to sign in has to be named for both kinds of failure.
        EXPECT_NE(text.find("SETTINGS on the home screen"), std::string::npos) << text;
    }
    engine::Graphics::close();
}

// ---- the clip splash ----

TEST_F(HomeToyAndServicesTest, TheClipSplashHandsOverOnlyOnceItsClipHasPlayed) {
    engine::SceneManager::loadScene("hopSplashClipScene");
    frames(2);
    auto* helperGo = engine::GameObject::find("Splash Helper");
    ASSERT_TRUE(helperGo);
    auto* helper = helperGo->getComponent<PrismhopSplashHelper>();
    ASSERT_TRUE(helper);
    // Read from the helper so that the limits below follow the clip if its length changes.
    const float clip = helper->clipLength();
    // A clip this short would make the check weak, as a hand-over that ignored it could then fall
    // near the same time.
    ASSERT_GT(clip, 0.5f);
    EXPECT_EQ(AppModel::ActiveMode(), AppModel::Mode::ClassicEndless);
    // The home scene has long finished loading; it waits for the 0.1 s lead-in, the clip and the
    // 0.1 s margin.
    int frame = 2;
    // The counter began at 2 for the frames already run, so it holds the time since the load. The
    // limit of 600 ends the loop after ten seconds if no hand-over comes.
    while (!isScene(AppModel::HomeScene()) && frame < 600) {
        frames(1);
        ++frame;
    }
    ASSERT_TRUE(isScene(AppModel::HomeScene()));
    const float handedOver = frame / 60.0f;
    // For a clip of 2 seconds the wait is 0.1 + 2 + 0.1 = 2.2 seconds, and a hand-over from 2.1 to
    // 2.5 is accepted, which leaves room for whole frames and the scene change.
    EXPECT_GE(handedOver, clip + 0.1f);
    EXPECT_LE(handedOver, clip + 0.5f);
}

} // namespace
