#pragma once
#include "game/play/GameRunFixture.h"

#include <ostream>
#include <vector>

#include "levels/LevelItemLaunch.h"
#include "levels/LevelLayoutModel.h"
#include "modes/aimed/GameModeControllerAimed.h"

namespace runtest {

// What sets the aimed modes (launch and mini-golf) apart where their rules are shared.
struct AimedMode {
    const char* name;
    Mode levels;
    Mode endless;
    // The ball's state while a shot is under way.
    ColorBall::BallState shot;
    // Mini-golf shoots on the tap that puts the tutorial away; launch only puts it away.
    bool tutorialTapShoots;
    // Mini-golf hides the ball that a continue seated until the continue shows it.
    bool hiddenUntilShown;
    // The first level's second stretch brings a switcher.
    bool secondStretchSwitches;
};

inline void PrintTo(const AimedMode& kind, std::ostream* os) {
    *os << kind.name;
}

inline const AimedMode kLaunchMode{
    "Launch", Mode::Launch, Mode::LaunchEndless, ColorBall::BallState::MovingToPoint, false, false, true};
inline const AimedMode kMiniGolfMode{
    "MiniGolf", Mode::MiniGolf, Mode::MiniGolfEndless, ColorBall::BallState::Thrusting, true, true, false};

class AimedModeTest : public GameRunTest {
protected:
    using Tier = GameModeModelTypes::LevelDifficulty;

    void loadAimed(const AimedMode& kind, int level = 0, bool endless = false, Tier tier = Tier::Easy) {
        mKind = &kind;
        ASSERT_NO_FATAL_FAILURE(loadModeLevel(aimed, endless ? kind.endless : kind.levels,
                                              endless ? Tier::Endless : tier, level));
        frames(2);
        if (!kind.tutorialTapShoots && dismissTutorial && aimed->tutorialParent &&
            aimed->tutorialParent->activeInHierarchy()) {
            EXPECT_FALSE(aimed->tapStart(Vec2{}));
            frames(30);
        }
    }
    // The course's stretches, the end of a mini-golf course among them.
    std::vector<LevelItemLaunch*> stretches() const {
        std::vector<LevelItemLaunch*> out;
        LevelLayoutModel* items = LevelLayoutModel::Instance.get();
        for (LevelItem* it = items->getNextItem(nullptr); it; it = items->getNextItem(it))
            if (auto* l = dynamic_cast<LevelItemLaunch*>(it))
                out.push_back(l);
        return out;
    }
    // Shoots and waits until the ball rests again (or the run ends), passing every obstacle.
    void shootSafely() {
        ball()->invincibleTimer = 10.0f;
        ASSERT_TRUE(aimed->tapStart(Vec2{}));
        for (int i = 0; i < 400 && ball()->state == mKind->shot && !aimed->gameDone; ++i)
            frames(1);
        frames(2);
    }
    // Reaches the first node, shoots at the second stretch and continues from there mid-shot.
    void continueOnTheSecondStretch() {
        const auto items = stretches();
        ASSERT_GE(items.size(), 2u);
        shootSafely();
        ball()->invincibleTimer = 10.0f;
        ASSERT_TRUE(aimed->tapStart(Vec2{}));
        frames(10);
        ASSERT_EQ(aimed->lastTarget.get(), items[1]);
        aimed->continueGame(items[1]);
    }

    bool dismissTutorial = true;
    GameModeControllerAimed* aimed = nullptr;

private:
    const AimedMode* mKind = nullptr;
};

} // namespace runtest
