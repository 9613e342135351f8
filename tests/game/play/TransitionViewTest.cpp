/*
 * Drives the overlay that covers the screen for scene changes, flashes and reward videos. The
 * calls go through static functions, which look for an overlay in the scene and must also finish
 * when there is none. The first fixture registers empty scenes and resets the static scene names
 * and streak latch; the second builds on it with a scripted video control and counters for the two
 * callbacks. Time passes by running frames, and the counts below assume about 60 to a second.
 */
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Canvas.h"
#include "framework/AppModel.h"
#include "framework/Colors.h"
#include "framework/SmartCanvas.h"
#include "framework/UIParticleMediator.h"
#include "playerdata/Inventory.h"
#include "services/AdModel.h"
#include "stage/TransitionView.h"
#include "support/EngineTest.h"

namespace {

using engine::GameObject;

class TransitionViewTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Scene names and latch are static and would carry over from test to test. Home becomes
        // both the last and the current scene, which is why home is the expected last scene after
        // a first load.
        TransitionView::ChangeSceneSequence(AppModel::HomeScene(), AppModel::HomeScene());
        TransitionView::LatchStreak(false);
        // The builders add nothing, so a test that needs an overlay after a load has to make one
        // itself.
        for (const char* name : {"next-scene", "hopHomeScene", "hopChallengeScene", "other-scene"})
            engine::SceneManager::registerBuilder(name, [](engine::Scene&) {});
    }
    // A screen's canvas with the overlay in it, as every screen scene has.
    TransitionView* makeOverlay() {
        auto* canvas = GameObject::create("Canvas");
        canvas->addComponent<engine::Canvas>();
        GameObject* overlay = engine::Templates::instantiate("transition-view", canvas->transform());
        // The overlay is up only after a frame; by then it has hidden itself.
        frames(1);
        return overlay ? overlay->getComponent<TransitionView>() : nullptr;
    }
    std::string activeScene() { return engine::SceneManager::activeScene()->name(); }
    // Earning something raises this flag and saving lowers it, so a change from true to false
    // marks the save.
    bool savePending() { return Inventory::Instance().needsSave(); }
};

TEST_F(TransitionViewTest, ASceneChangeCoversSavesWaitsFourFrameEndsThenLoads) {
    auto* view = makeOverlay();
    ASSERT_NE(view, nullptr);
    ASSERT_FALSE(view->gameObject()->activeSelf()) << "a new overlay starts hidden";
    // Without something unsaved the moment of the save could not be seen.
    Inventory::Instance().earn(Inventory::Currency::Stars, 2);
    const std::string before = activeScene();

    TransitionView::LoadScene("next-scene", true);
    EXPECT_TRUE(view->gameObject()->activeSelf());
    EXPECT_TRUE(view->canvasGroup->blocksRaycasts);
    // -1 means not seen yet. The limit of 40 frames ends the loop if the scene never loads.
    int savedAt = -1, loadedAt = -1;
    for (int frame = 0; frame < 40 && loadedAt < 0; ++frame) {
        // Read before the frame runs, so that the save is pinned to the very frame in which it
        // happens.
        const bool wasPending = savePending();
        frames(1);
        if (savedAt < 0 && wasPending && !savePending()) {
            savedAt = frame;
            EXPECT_EQ(view->canvasGroup->alpha, 1.0f) << "saved only once the blocker covers the screen";
        }
        if (activeScene() != before)
            loadedAt = frame;
    }
    ASSERT_GE(savedAt, 10) << "the blocker takes its 0.2 s first";
    // If the save falls in frame 11, the ends of frames 11, 12, 13 and 14 are the four waits and
    // the new scene is seen in frame 14.
    EXPECT_EQ(loadedAt, savedAt + 3) << "the frame of the save ends the first of four waits";
    EXPECT_EQ(TransitionView::currentSceneName, "next-scene");
    EXPECT_EQ(TransitionView::lastSceneName, AppModel::HomeScene());
}

TEST_F(TransitionViewTest, AnAnimatedChangeHidesTheInterfaceParticlesFirst) {
    makeOverlay();
    auto* sparkles = GameObject::create("sparkles");
    auto* mediator = GameObject::create("particles")->addComponent<UIParticleMediator>();
    // The systems are listed by hand, so hiding reaches this object and nothing else is needed in
    // the scene.
    mediator->systems.emplace_back(sparkles->addComponent<engine::ParticleSystem>());
    TransitionView::LoadScene("next-scene", false);
    EXPECT_TRUE(sparkles->activeSelf()) << "only an animated change hides them";
    // No frame runs between the call and the check: the particles must be gone at once, before the
    // cover fades in.
    TransitionView::LoadScene("next-scene", true);
    EXPECT_FALSE(sparkles->activeSelf());
    mediator->showAll();
    EXPECT_TRUE(sparkles->activeSelf());
}

TEST_F(TransitionViewTest, ASceneChangeWithoutAnOverlayStillHappens) {
    Inventory::Instance().earn(Inventory::Currency::Stars, 2);
    // With nothing to fade in there is no cover to wait for, so the save happens inside the call
    // and the frame waits begin straight away.
    TransitionView::LoadScene("next-scene", true);
    EXPECT_FALSE(savePending()) << "saved at once";
    frames(3);
    EXPECT_NE(activeScene(), "next-scene") << "after four frame ends, as with an overlay";
    frames(1);
    EXPECT_EQ(activeScene(), "next-scene");
}

TEST_F(TransitionViewTest, AnUnanimatedChangeUnderAHiddenOverlayStillHappens) {
    // The overlay is inactive when the change starts, so the waiting must not depend on that
    // object being active.
    makeOverlay();
    TransitionView::LoadScene("next-scene", false);
    frames(3);
    EXPECT_NE(activeScene(), "next-scene");
    frames(1);
    EXPECT_EQ(activeScene(), "next-scene");
}

TEST_F(TransitionViewTest, SceneNamesAndTheStreakLatch) {
    TransitionView::LoadScene("other-scene", false);
    // The first call made home the last scene. Shifting the names again on a reload would make the
    // scene its own predecessor, and going back would lead nowhere.
    TransitionView::LoadScene("other-scene", false);
    EXPECT_EQ(TransitionView::lastSceneName, AppModel::HomeScene()) << "reloading the current scene";

    // With an argument the call sets the latch; without one it reads it.
    TransitionView::LatchStreak(true);
    TransitionView::LoadScene("next-scene", false);
    EXPECT_TRUE(TransitionView::LatchStreak()) << "any other scene leaves the latch";
    for (const std::string& clearing : {AppModel::HomeScene(), AppModel::ChallengeScene()}) {
        // Set again in each round, because the round before has cleared it.
        TransitionView::LatchStreak(true);
        TransitionView::LoadScene(clearing, false);
        EXPECT_FALSE(TransitionView::LatchStreak()) << clearing;
    }
}

TEST_F(TransitionViewTest, JumpToTheStreakChallengeAndBack) {
    auto* view = makeOverlay();
    // Leaves a colour of the test's own on the overlay. It is read after 60 frames, when the fade
    // is over and the colour no longer changes.
    TransitionView::showFlash(engine::Color(0.2f, 0.4f, 0.6f, 1.0f));
    frames(60);
    const engine::Color overlayColor = view->image->color;
    // Neither name is home, so home as the last scene below can only come from the jump itself.
    TransitionView::ChangeSceneSequence("other-scene", "next-scene");
    TransitionView::JumpToDCStreak();
    EXPECT_EQ(TransitionView::currentSceneName, AppModel::ChallengeScene());
    EXPECT_EQ(TransitionView::lastSceneName, AppModel::HomeScene());
    EXPECT_EQ(view->image->color, overlayColor) << "the blocker keeps the overlay's colour";
    // Enough for the 0.2 s of covering, about 12 frames, and the four waits after it.
    frames(30);
    ASSERT_EQ(activeScene(), AppModel::ChallengeScene());

    // The old overlay went with its scene. The new one must take the default grey, not the colour
    // of the one before.
    auto* next = makeOverlay();
    ASSERT_NE(next, nullptr);
    TransitionView::LoadLastScene(true);
    EXPECT_EQ(next->image->color, Colors::hopGray());
    frames(30);
    EXPECT_EQ(activeScene(), AppModel::HomeScene());
}

TEST_F(TransitionViewTest, AFlashNeverBlocksTouchesAndFadesOut) {
    auto* view = makeOverlay();
    TransitionView::showFlash(Colors::hopBlue());
    // Checked after each frame, since blocking for even one would swallow a touch.
    for (int i = 0; i < 50; ++i) {
        frames(1);
        EXPECT_FALSE(view->canvasGroup->blocksRaycasts);
    }
    // The flash ends by turning transparent, not by switching the object off.
    EXPECT_TRUE(view->gameObject()->activeSelf());
    EXPECT_NEAR(view->image->color.a, 0.0f, 1e-5f);
}

TEST_F(TransitionViewTest, TheBlockerHidesWithoutAnOverlayQuietly) {
    TransitionView::HideBlocker();
    TransitionView::showFlash(Colors::hopBlue());
    // With no overlay there is nowhere to keep the flash colour, so the default comes back.
    EXPECT_EQ(TransitionView::GetColor(), Colors::hopGray());
    bool shown = false;
    // The callback must run before the call returns, or whoever waits for the cover would wait for
    // ever.
    TransitionView::ShowBlocker(Colors::hopBlue(), [&] { shown = true; });
    EXPECT_TRUE(shown);
}

} // namespace

namespace {

// Stands in for the advert service: records what is asked and answers when the test says so.
class ScriptedVideos : public IRewardedVideoControl {
public:
    // Being ready at all times lets a request go through to the showing; how it ends is left to
    // the test.
    bool isReady() override { return true; }
    void load() override { ++loads; }
    void show(const std::string& placement) override { shown.push_back(placement); }
    int loads = 0;
    // Placements in the order they were asked for.
    std::vector<std::string> shown;
};

class RewardVideoTest : public TransitionViewTest {
protected:
    void SetUp() override {
        TransitionViewTest::SetUp();
        // The control is a member, so it stays in place for all the requests a test makes.
        AdModel::Instance().setRewardedControl(&videos);
        canvasObject = GameObject::create("Canvas");
        canvasObject->addComponent<engine::Canvas>();
        canvasObject->addComponent<SmartCanvas>();
        view = engine::Templates::instantiate("transition-view", canvasObject->transform())
                   ->getComponent<TransitionView>();
        frames(1);
    }
    // Runs until the blocker covers the screen and the video has been asked for.
    void requestVideo(engine::Object* requester = nullptr) {
        // Counted from the current size, so that a test can ask for more than one video.
        const size_t before = videos.shown.size();
        TransitionView::ShowRewardVideo(
            "continue", requester, [this] { ++rewards; }, [this] { ++failures; });
        frames(1);
        EXPECT_EQ(videos.shown.size(), before) << "not before the screen is covered";
        frames(30);
        ASSERT_EQ(videos.shown.size(), before + 1);
        EXPECT_EQ(videos.shown.back(), "continue");
    }
    AdModel& ads() { return AdModel::Instance(); }
    // The advert answers a frame after something of the screen has gone; neither callback may run.
    void answerAfterLeaving(bool rewarded) {
        // Gives the destruction made just before the call a frame to take effect.
        frames(1);
        if (rewarded)
            ads().rewardVideoRewarded("Coins", 1);
        else
            ads().rewardVideoFailed();
        // Compared with zero and not with an earlier count, so this helper suits only tests in
        // which no callback has run yet.
        EXPECT_EQ(rewards, 0);
        EXPECT_EQ(failures, 0);
    }
    // Looks under both names, as an instantiated copy may carry the clone suffix.
    bool noticeShown() {
        return canvasObject->transform()->find("ad-fail-fill(Clone)") ||
               canvasObject->transform()->find("ad-fail-fill");
    }

    ScriptedVideos videos;
    GameObject* canvasObject = nullptr;
    TransitionView* view = nullptr;
    int rewards = 0;
    int failures = 0;
};

TEST_F(RewardVideoTest, ARewardUncoversTheScreenAndPays) {
    engine::LogCapture log;
    requestVideo();
    EXPECT_TRUE(view->canvasGroup->blocksRaycasts);
    ads().rewardVideoRewarded("Coins", 1);
    // The reward is paid inside the answer itself, while uncovering the screen takes the frames
    // that follow.
    EXPECT_EQ(rewards, 1);
    frames(30);
    EXPECT_FALSE(view->gameObject()->activeSelf());
    bool logged = false;
    // The message joins the amount and name from the network with the placement, so both must get
    // through unchanged.
    for (const auto& e : log.entries())
        logged |=
            e.message == "Showed reward video with network reward: 1 Coins - giving continue reward now.";
    EXPECT_TRUE(logged);
}

TEST_F(RewardVideoTest, AQuickFailureShowsTheNoticeALateOneDoesNot) {
    requestVideo();
    // The answer comes well within 3 s of the showing, which counts as a quick failure.
    ads().rewardVideoFailed();
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(videos.loads, 1) << "a new video is asked for";
    EXPECT_TRUE(noticeShown());

    // More than 3 s pass, so the first notice is gone and cannot be mistaken for a second one.
    frames(200);
    requestVideo();
    frames(200); // past 3 s of real time
    ads().rewardVideoFailed();
    EXPECT_EQ(failures, 2);
    int notices = 0;
    // Goes by part of the name, which covers copies with and without the suffix.
    for (auto* child : canvasObject->transform()->children())
        notices += child->gameObject()->name().find("ad-fail-fill") != std::string::npos;
    EXPECT_EQ(notices, 0) << "the first notice has gone and no second one came";
}

TEST_F(RewardVideoTest, AVideoThatNeverAnswersDoesNotBlockForGood) {
    engine::LogCapture quiet;
    // The timeout is static, so it is put back for the tests that follow. Three seconds keep the
    // number of frames small.
    const float timeout = TransitionView::rewardVideoTimeout;
    TransitionView::rewardVideoTimeout = 3.0f;
    requestVideo();
    engine::Application::notifyPause(true);
    // 300 frames are about 5 s, longer than the timeout, so a clock that ran on during the pause
    // would have given up here.
    frames(300);
    EXPECT_EQ(failures, 0) << "time in the background, where the video plays, does not count";
    engine::Application::notifyPause(false);
    // The 3 s of the timeout and one more second for the blocker to come down.
    frames(3 * 60 + 60);
    TransitionView::rewardVideoTimeout = timeout;
    EXPECT_EQ(failures, 1) << "given up as failed";
    EXPECT_FALSE(view->gameObject()->activeSelf());
    EXPECT_FALSE(view->canvasGroup->blocksRaycasts);
    // The request was closed by the timeout, so neither kind of answer may reach a callback a
    // second time.
    ads().rewardVideoRewarded("Coins", 1);
    ads().rewardVideoFailed();
    EXPECT_EQ(rewards, 0) << "a late answer changes nothing";
    EXPECT_EQ(failures, 1);
}

TEST_F(RewardVideoTest, AnAnswerAfterTheScreensOverlayHasGoneReachesNoCallback) {
    // Both kinds of answer are tried, since each has its own way to the callbacks.
    for (const bool rewarded : {true, false}) {
        SCOPED_TRACE(rewarded);
        requestVideo();
        // The scene goes, and its overlay with it, while the video is out.
        engine::destroy(view->gameObject());
        answerAfterLeaving(rewarded);
        EXPECT_FALSE(noticeShown()) << "no notice over the next screen";
        // The old pointer went with the destroyed overlay, so the next round needs a new overlay
        // and a new pointer.
        view = engine::Templates::instantiate("transition-view", canvasObject->transform())
                   ->getComponent<TransitionView>();
        frames(1);
    }
}

TEST_F(RewardVideoTest, AnAnswerAfterTheRequesterHasGoneStillUncoversTheScreen) {
    for (const bool rewarded : {true, false}) {
        SCOPED_TRACE(rewarded);
        // Made anew in each round, so the count of one below belongs to that round's answer.
        engine::LogCapture log;
        GameObject* popup = GameObject::create("Popup", canvasObject->transform());
        // Passing the popup ties the callbacks to its life; the other tests pass null and have no
        // requester to lose.
        requestVideo(popup);
        // The popup that asked goes while the video is out; the screen and its overlay stay.
        engine::destroy(popup);
        answerAfterLeaving(rewarded);
        frames(30);
        EXPECT_FALSE(view->canvasGroup->blocksRaycasts) << "the blocker came down";
        EXPECT_EQ(log.countContaining("Reward video answered after its screen closed: continue"), 1);
        // More than 3 s, so that the next request starts from a settled screen.
        frames(200);
    }
}

TEST_F(RewardVideoTest, WithoutAnAdvertServiceTheRequestFailsAtOnce) {
    // A missing control must take the same way out as a failed video: callback, notice and
    // uncovered screen. Otherwise the player would stay behind the blocker.
    ads().setRewardedControl(nullptr);
    TransitionView::ShowRewardVideo(
        "continue", nullptr, [this] { ++rewards; }, [this] { ++failures; });
    frames(30);
    EXPECT_EQ(failures, 1);
    EXPECT_TRUE(noticeShown());
    frames(30);
    EXPECT_FALSE(view->gameObject()->activeSelf()) << "the blocker is gone";
}

} // namespace
