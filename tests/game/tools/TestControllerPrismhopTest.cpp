/*
 * Loads the physics test scene into the engine without drawing and plays it frame by frame,
 * checking its run loop, its debug panels and its layout. The fixture picks a game mode, loads the
 * scene and keeps its controller; the tests then call the controller or move the pointer, and let
 * frames pass for the effect to show. Time is counted in frames, sixty to a second. The Lucky
 * fixture reuses all of this and changes only the mode.
 */
#include <gtest/gtest.h>

#include "audio/PrismhopAudioModel.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Assets.h"
#include "engine/core/LoadingSettings.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/AppModel.h"
#include "levels/Collectible.h"
#include "modes/lucky/GameModeControllerLucky.h"
#include "play/ColorBall.h"
#include "play/GameModeController.h"
#include "support/EngineTest.h"
#include "tools/debug/BallTestController.h"
#include "tools/debug/MusicTestController.h"
#include "tools/debug/OptimizationTesting.h"
#include "tools/debug/PlayerTesting.h"
#include "tools/debug/TestControllerPrismhop.h"

namespace {

// The physics test scene as the home screen's test button opens it.
class TestControllerPrismhopTest : public testsupport::EngineTest {
protected:
    // The mode is set before the scene loads because the scene builds what that mode needs as it
    // starts. The controller is looked up only after three frames, when the scene has had time to
    // start; the first test asserts that it was found.
    void SetUp() override {
        EngineTest::SetUp();
        engine::RenderSystem::drawingEnabled = false;
        AppModel::ActiveMode(sceneMode());
        engine::SceneManager::loadScene(AppModel::PhysicsTestScene());
        frames(3);
        controller = TestControllerPrismhop::instance.get();
    }
    // The drawing switch is static and outlives this fixture, so it is turned back on here, or
    // later tests in the same process would run without drawing.
    void TearDown() override {
        engine::RenderSystem::drawingEnabled = true;
        EngineTest::TearDown();
    }
    // Overridden to run the same scene in another mode. SetUp calls it, not the constructor, so
    // the derived version is the one that answers.
    virtual AppModel::Mode sceneMode() const { return AppModel::Mode::ClassicChallenge; }
    // Asks the mode for its ball on every call instead of keeping a pointer, because a restart
    // brings a new ball. Gives null when no mode is running; the controller itself must not be
    // null.
    ColorBall* ball() const {
        return controller->activeMode ? controller->activeMode->getActiveBall() : nullptr;
    }

    TestControllerPrismhop* controller = nullptr;
};

TEST_F(TestControllerPrismhopTest, TheSceneRunsTheModeAndRestartsAfterADeath) {
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(controller->activeMode.get(), nullptr);
    ASSERT_NE(ball(), nullptr);
    EXPECT_EQ(controller->runsBegun(), 1);
    ASSERT_NE(controller->ballTester.get(), nullptr);
    EXPECT_EQ(controller->ballTester->activeBall.get(), ball()) << "the panel measures the run's ball";
    ASSERT_TRUE(controller->tapStart(engine::Vec2{}));
    frames(10);
    controller->hitObstacle(ball(), nullptr);
    EXPECT_TRUE(controller->gameDone) << "an obstacle kills the ball";
    // With sixty frames to a second, 50 frames after the death are still short of the one-second
    // wait, and the 15 after them bring the count to 65, just past it.
    frames(50);
    EXPECT_EQ(controller->runsBegun(), 1) << "the next run waits a second";
    frames(15);
    EXPECT_EQ(controller->runsBegun(), 2);
    EXPECT_FALSE(controller->gameDone);
    EXPECT_NE(ball(), nullptr) << "with a ball of its own";
}

TEST_F(TestControllerPrismhopTest, AKillPartKillsEvenAnInvincibleBall) {
    ASSERT_NE(ball(), nullptr);
    ball()->setInvincible(100.0f);
    // No frame passes between the two hits, so both meet the same invincible ball and only the
    // kind of hit can explain the different outcomes.
    controller->hitObstacle(ball(), nullptr);
    EXPECT_FALSE(controller->gameDone) << "an obstacle spares the invincible ball";
    controller->hitKill(ball(), nullptr);
    EXPECT_TRUE(controller->gameDone);
    frames(61);
    EXPECT_EQ(controller->runsBegun(), 2);
    EXPECT_FALSE(controller->gameDone);
}

TEST_F(TestControllerPrismhopTest, OnlyAnAcceptedTapStartsAMeasurement) {
    BallTestController* panel = controller->ballTester.get();
    ASSERT_NE(panel, nullptr);
    controller->togglePause();
    EXPECT_FALSE(controller->tapStart(engine::Vec2{}));
    EXPECT_EQ(panel->jumpStage, BallTestController::JumpStage::Rest) << "a refused tap measures nothing";
    controller->togglePause();
    ASSERT_TRUE(controller->tapStart(engine::Vec2{}));
    EXPECT_EQ(panel->jumpStage, BallTestController::JumpStage::Rise);
    // Stops after 300 frames, five seconds, so a jump that never ends fails the check below and
    // does not hang the test.
    for (int i = 0; i < 5 * 60 && panel->jumpStage != BallTestController::JumpStage::Rest; ++i)
        frames(1);
    EXPECT_EQ(panel->jumpStage, BallTestController::JumpStage::Rest) << "the jump ends below its start";
    ASSERT_TRUE(panel->jumpDistLabel);
    // std::stof reads the number at the start of the label and throws if there is none.
    EXPECT_GT(std::stof(panel->jumpDistLabel->text), 0.5f) << "the label keeps the top of the jump";
}

} // namespace

namespace {

template <class T> T* componentOn(const std::string& path) {
    engine::GameObject* go = engine::GameObject::find(path);
    return go ? go->getComponent<T>() : nullptr;
}

engine::Vec2 screenOf(engine::Vec3 world) {
    const engine::Vec3 p = engine::Camera::main()->worldToScreenPoint(world);
    return {p.x, p.y};
}

} // namespace

// The scene's own buttons (BACK, STRESS, MUSIC) stand below the run's score row, clear of the score
// and the pause button.
TEST_F(TestControllerPrismhopTest, TheScenesButtonsStandBelowTheScoreRow) {
    // Builds an upright rectangle from two opposite corners: corner 0 at (10, 20) and corner 2 at
    // (110, 60) give x 10, y 20, width 100 and height 40. The cast is unchecked, so the object
    // must carry a RectTransform.
    auto box = [](engine::GameObject* go) {
        engine::Vec3 c[4];
        static_cast<engine::RectTransform*>(go->transform())->getWorldCorners(c);
        return engine::Rect{c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
    };
    engine::GameObject* canvas = engine::GameObject::find("Canvas");
    ASSERT_TRUE(canvas);
    engine::GameObject* row = engine::GameObject::find("Shifter");
    ASSERT_TRUE(row && row->transform()->find("Pause Button")) << "no score row";
    const engine::Rect score = box(row);
    // Heights grow upwards, so a button is below the row when its top is no higher than the row's
    // bottom; touching edges pass.
    for (const char* name : {"Back Button", "Stress Button", "Music Button"}) {
        engine::Transform* button = canvas->transform()->find(name);
        ASSERT_TRUE(button && button->gameObject()->getComponent<engine::Button>()) << name;
        EXPECT_LE(box(button->gameObject()).yMax(), score.yMin()) << name << " stands in the score row";
    }
}

TEST_F(TestControllerPrismhopTest, TheMusicPanelLabelsItsSongsAndPlaysThemAfterAQuarterSecondTwice) {
    engine::GameObject* canvas = engine::GameObject::find("Canvas");
    ASSERT_NE(canvas, nullptr);
    engine::Transform* panelAt = canvas->transform()->find("Music Test Panel");
    ASSERT_NE(panelAt, nullptr);
    engine::GameObject* panel = panelAt->gameObject();
    EXPECT_FALSE(panel->activeSelf()) << "the panel waits for its button";
    panel->setActive(true);
    frames(1);
    auto* music = panel->getComponent<MusicTestController>();
    ASSERT_NE(music, nullptr);
    ASSERT_NE(music->source.get(), nullptr);
    EXPECT_EQ(music->ButtonLabel1->text, "music-main 172kB");
    EXPECT_EQ(music->ButtonLabel3->text, "music-bonus 129kB");
    EXPECT_EQ(music->ButtonLabel5->text, "musicbox-finish 51kB");
    auto tap = engine::Assets::load<engine::AudioClip>("sounds/button-tap.wav");
    ASSERT_NE(tap, nullptr);
    EXPECT_EQ(MusicTestController::labelFor(*tap), "button-tap") << "a clip the table does not know";

    music->Play2();
    // A quarter second is 15 frames: after 10 the source is still silent, after 20 it has been
    // started, and after 40 both quarter-second delays, 30 frames in all, are over and its time
    // has moved on.
    frames(10);
    EXPECT_FALSE(music->source->isPlaying()) << "the source is quiet for the first quarter second";
    frames(10);
    EXPECT_EQ(music->source->clip, music->Clip2);
    EXPECT_TRUE(music->source->isPlaying());
    frames(20);
    EXPECT_GT(music->source->time(), 0.0f) << "and then plays after its own quarter second";
    music->Shush();
    EXPECT_FALSE(music->source->isPlaying());
}

TEST_F(TestControllerPrismhopTest, TheDragObjectFollowsThePointerKeepingWhereItWasGrabbed) {
    auto* drag = componentOn<PlayerTesting>("Drag Me");
    ASSERT_NE(drag, nullptr);
    controller->inputPause(); // the finger should not launch the ball, which the camera would follow
    const engine::Vec3 start = drag->transform()->position();
    // The press lands off the centre on purpose: grabbed dead centre, an object that jumped to the
    // pointer would look the same as one that kept its offset.
    engine::Input::pointerDown(1, screenOf(start) + engine::Vec2(24.0f, -16.0f));
    frames(1);
    EXPECT_GT(drag->offset.magnitude(), 0.15f) << "grabbed off its centre";
    EXPECT_LT(drag->offset.magnitude(), 0.45f) << "within its collider";
    EXPECT_NEAR(drag->offset.z, 0.0f, 1e-4f);
    // The offset runs from the grabbed point to the object's centre. With the object at x 1.0 and
    // the grab at 1.25 it is -0.25, so a pointer moved by 1.5 to 2.75 puts the object at 2.5,
    // exactly 1.5 further.
    const engine::Vec3 grabbedAt = start - drag->offset;
    engine::Input::pointerMove(1, screenOf(grabbedAt + engine::Vec3(1.5f, 2.0f, 0.0f)));
    frames(2);
    const engine::Vec3 moved = drag->transform()->position();
    // Within a pixel or two: the pointer lands on whole pixels.
    EXPECT_NEAR(moved.x, start.x + 1.5f, 0.05f);
    EXPECT_NEAR(moved.y, start.y + 2.0f, 0.05f);
    EXPECT_NEAR(moved.z, start.z, 1e-4f) << "it stays on its plane";
    engine::Input::pointerUp(1, screenOf(moved));
    frames(1);
    engine::Input::pointerDown(1, screenOf(moved + engine::Vec3(2.0f, 0.0f, 0.0f)));
    frames(1);
    engine::Input::pointerMove(1, screenOf(moved + engine::Vec3(2.0f, -2.0f, 0.0f)));
    frames(2);
    EXPECT_NEAR(drag->transform()->position().x, moved.x, 1e-4f) << "a press beside it does not grab it";
    EXPECT_NEAR(drag->transform()->position().y, moved.y, 1e-4f);
}

TEST_F(TestControllerPrismhopTest, TheSceneSetsTheLoadingSettings) {
    ASSERT_NE(componentOn<OptimizationTesting>("Loading Settings"), nullptr);
    EXPECT_EQ(engine::LoadingSettings::asyncUploadTimeSlice, 4);
    EXPECT_EQ(engine::LoadingSettings::asyncUploadBufferSize, 16);
    EXPECT_TRUE(engine::LoadingSettings::asyncUploadPersistentBuffer);
    EXPECT_EQ(engine::LoadingSettings::backgroundLoadingPriority, engine::ThreadPriority::Low);
}

namespace {

class TestSceneLuckyTest : public TestControllerPrismhopTest {
protected:
    AppModel::Mode sceneMode() const override { return AppModel::Mode::Lucky; }
};

// Nothing is counted in the test scene, but a clover leaf or a full clover still shows and sounds as
// the star it is worth.
TEST_F(TestSceneLuckyTest, TheLuckyModePlaysThereAndItsCloverPiecesCollectAsStars) {
    ASSERT_NE(dynamic_cast<GameModeControllerLucky*>(controller->activeMode.get()), nullptr);
    EXPECT_FALSE(engine::Templates::isBuilt("modes/classic-mode")) << "the scene builds only its mode's";
    ASSERT_NE(ball(), nullptr);
    engine::AudioSource* star = controller->audioModel->collectStar.get();
    ASSERT_NE(star, nullptr);
    for (const Collectible::Type type : {Collectible::Type::KeyPiece, Collectible::Type::Unlockable}) {
        SCOPED_TRACE(static_cast<int>(type));
        auto* go = engine::GameObject::create("clover piece");
        auto* piece = go->addComponent<Collectible>();
        piece->type = type;
        frames(1);
        // Silences the sound left from the previous type, which could otherwise satisfy the check
        // on its own.
        star->stop();
        controller->collectItem(piece, ball(), nullptr);
        EXPECT_TRUE(star->isPlaying());
    }
}

} // namespace
