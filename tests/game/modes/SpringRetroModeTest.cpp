/*
 * Runs the spring and retro modes, level and endless, through the same tap checks, so that each
 * shows its own controller type, its own tap sound and an upward jump. The fixture's loader
 * chooses the environment and the level before the scene comes up. Its sound lookup then casts the
 * running controller to either type and reads that type's audio set. A second test covers the
 * other side, a tap the ball refuses.
 */
#include "game/play/GameRunFixture.h"

#include "audio/ModeAudioModel.h"
#include "engine/audio/AudioSource.h"
#include "framework/AppModelData.h"
#include "modes/classic/GameModeControllerRetro.h"
#include "modes/classic/GameModeControllerSpring.h"

namespace runtest {
namespace {

using Tier = GameModeModelTypes::LevelDifficulty;

class SpringRetroModeTest : public GameRunTest {
protected:
    // The mode's level (or endless run) in the game scene, while debug features are allowed.
    void loadMode(Mode m) {
        AppModelData::Instance().setEnvironment(AppModelData::Environment::Sandbox);
        selectLevel(m, Tier::Easy, 0);
        loadGame();
    }
    // The controller's own tap sound, whichever of the two it is.
    engine::AudioSource* tapSound() {
        // Null stands for a controller of neither type as well as for one without a sound set, so
        // callers assert on the result before they use it.
        if (auto* s = dynamic_cast<GameModeControllerSpring*>(mode()))
            return s->audioModel ? s->audioModel->tapBall.get() : nullptr;
        if (auto* r = dynamic_cast<GameModeControllerRetro*>(mode()))
            return r->audioModel ? r->audioModel->tapBall.get() : nullptr;
        return nullptr;
    }
};

TEST_F(SpringRetroModeTest, EachModeClimbsWithItsOwnTapSoundAndPlainStars) {
    for (const Mode m : {Mode::Spring, Mode::SpringEndless, Mode::Retro, Mode::RetroEndless}) {
        // Each pass loads the scene anew, so the controller and the sound are fetched again inside
        // the loop.
        SCOPED_TRACE(AppModel::ModeEnumName(m));
        loadMode(m);
        ASSERT_NE(mode(), nullptr);
        const bool spring = m == Mode::Spring || m == Mode::SpringEndless;
        EXPECT_EQ(dynamic_cast<GameModeControllerSpring*>(mode()) != nullptr, spring);
        EXPECT_EQ(dynamic_cast<GameModeControllerRetro*>(mode()) != nullptr, !spring);
        engine::AudioSource* sound = tapSound();
        ASSERT_NE(sound, nullptr) << "the mode's template gives it its sound set";
        EXPECT_NE(sound->clip, nullptr);
        // Silence before the tap is what lets the later check prove that the tap started the
        // sound.
        EXPECT_FALSE(sound->isPlaying());

        const float before = ball()->transform()->position().y;
        tap();
        EXPECT_TRUE(sound->isPlaying()) << "an accepted tap sounds";
        frames(10);
        EXPECT_GT(ball()->transform()->position().y, before) << "the tap jumps the ball straight up";

        EXPECT_FALSE(starUnderSureSchedule()->itemOverride) << "a star of count 1 stays plain";
    }
}

TEST_F(SpringRetroModeTest, ARefusedTapPlaysNoSound) {
    loadMode(Mode::Spring);
    engine::AudioSource* sound = tapSound();
    ASSERT_NE(sound, nullptr);
    // A ball being moved to a point refuses the tap.
    ball()->moveTo(nullptr, ball()->transform()->position() + engine::Vec3{0.0f, 3.0f, 0.0f}, 2.0f,
                   ColorBall::BallState::Ballistic, false);
    ASSERT_EQ(ball()->state, ColorBall::BallState::MovingToPoint);
    EXPECT_FALSE(mode()->tapStart(engine::Vec2{0.0f, 0.0f}));
    EXPECT_FALSE(sound->isPlaying());
}

} // namespace
} // namespace runtest
