#pragma once
#include "game/play/GameRunFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <locale>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "framework/AlertDialog.h"
#include "framework/AppModelData.h"
#include "game/modes/ScriptedRun.h"
#include "levels/LevelItemBrick.h"
#include "modes/brick/GameModeControllerBrick.h"
#include "modes/brickgrid/GameModeControllerBrickGrid.h"
#include "modes/rebound/GameModeControllerRebound.h"
#include "play/ColorPaddle.h"
#include "stage/PrismhopCamera.h"

namespace runtest {

// What sets the brick-grid modes (Brick, Brick 2, Ricochet, Rebound, Valentines) apart where their
// rules are shared.
struct BrickGridMode {
    const char* name;
    Mode mode;
    // The tier of the level the runs load: Ricochet has only the debug table's hard level.
    GameModeModelTypes::LevelDifficulty tier;
    // The mode's template and catalogue: modes/<files>-mode, catalogs/<files>.
    const char* files;
    // Shipped levels by tier, and the bricks each has at least.
    size_t easy, medium, hard;
    int minBricks;
    // The kept input script whose held finger moves the paddle through the level the runs load; none
    // for a mode whose kept run is only tapped.
    const char* keptRun;
    // How often a retiming player moves the finger, in frames, and for how long it may play.
    int followEvery;
    int retimeSeconds;
    // Whether each tier asks more bricks than the one before: the median rises tier by tier, every hard
    // level is busier than the easy median, and no medium level is busier than the sparsest hard one.
    bool tiersGrowBusier = false;
};

inline void PrintTo(const BrickGridMode& kind, std::ostream* os) {
    *os << kind.name;
}

using GridTier = GameModeModelTypes::LevelDifficulty;

inline const BrickGridMode kBrickMode{
    "Brick", Mode::Brick, GridTier::Easy, "brick", 24, 36, 40, 6, "modes/BRICK-finish.input", 6, 240, true};
inline const BrickGridMode kBrick2Mode{
    "Brick2", Mode::Brick2, GridTier::Easy, "brick2", 20, 20, 20, 6, "modes/BRICK2-finish.input", 6,
    240,      true};
inline const BrickGridMode kRicochetMode{
    "Ricochet", Mode::Ricochet, GridTier::Hard, "ricochet", 0, 0, 1, 6, "modes/RICOCHET-finish.input", 6,
    300};
inline const BrickGridMode kReboundMode{
    "Rebound", Mode::Rebound, GridTier::Easy, "rebound", 24, 36, 40, 0, "modes/REBOUND-finish.input", 4, 480};
inline const BrickGridMode kValentinesMode{
    "Valentines", Mode::Valentines, GridTier::Easy, "valentines", 16, 16, 18, 1, nullptr, 0, 0};

inline std::string gridModeName(const ::testing::TestParamInfo<BrickGridMode>& info) {
    return info.param.name;
}

class BrickGridModeTest : public GameRunTest {
protected:
    using Status = scriptedrun::Status;
    using Tier = GameModeModelTypes::LevelDifficulty;
    using P = ColorModel::Preset;
    using Type = Collectible::Type;
    struct Move {
        int frame;
        float x;
    };

    void SetUp() override {
        GameRunTest::SetUp();
        aim(kBrickMode);
    }
    // The mode, tier and first level the next load plays.
    void aim(const BrickGridMode& kind) {
        mKind = &kind;
        // Ricochet's only level is in the debug table.
        if (kind.mode == Mode::Ricochet)
            AppModelData::Instance().setEnvironment(AppModelData::Environment::Sandbox);
        selectLevel(kind.mode, kind.tier, 0);
        AppModel::ActiveDisplayLevel = 0;
    }
    const BrickGridMode& kind() const { return *mKind; }

    GameModeControllerBrickGrid* grid() const { return dynamic_cast<GameModeControllerBrickGrid*>(mode()); }
    GameModeControllerBrick* brick() const { return dynamic_cast<GameModeControllerBrick*>(mode()); }
    GameModeControllerRebound* duel() const { return dynamic_cast<GameModeControllerRebound*>(mode()); }
    ColorPaddle* paddle() const { return brick() ? brick()->paddle() : nullptr; }

    // The bricks that count toward the level.
    std::vector<LevelItemBrick*> counted() const {
        std::vector<LevelItemBrick*> out;
        for (LevelItem* item : LevelItem::ActiveItems)
            if (auto* b = dynamic_cast<LevelItemBrick*>(item); b && !b->isBoundary && !b->isInternalBoundary)
                out.push_back(b);
        return out;
    }
    LevelItemBrick* firstCounted() const {
        auto all = counted();
        return all.empty() ? nullptr : all.front();
    }

    // The screen point over a world point on the play plane.
    engine::Vec2 screenOf(engine::Vec3 world) const {
        const engine::Vec3 s = PrismhopCamera::instance->WorldToScreen(world);
        return {s.x, s.y};
    }

    // ---- the paddle's finger ----

    static int slotsFilled(const std::vector<int>& v) {
        return static_cast<int>(std::count(v.begin(), v.end(), 1));
    }
    static bool rowFull(const std::vector<int>& v) {
        return !v.empty() && slotsFilled(v) == static_cast<int>(v.size());
    }
    // A duel is lost with the opponent's row full and won with the player's.
    Status status() const {
        GameModeControllerRebound* d = duel();
        if (deaths > 0 || (d && rowFull(d->scoreCountAI)))
            return Status::Lost;
        if (mode()->gameDone || (d && (rowFull(d->scoreCountPlayer) || game->gameDone)))
            return Status::Won;
        return Status::Going;
    }

    // Where a retiming player puts the finger this frame, if it moves it: under the lowest ball coming
    // down, off centre so the bounce heads for the nearest standing brick, or in a duel away from the
    // opponent (and a little aside while a ball waits, which serves).
    std::optional<float> follow(float fingerX) const {
        ColorBall* low = nullptr;
        for (const auto& b : mode()->activeBalls)
            if (b && b->getVelocity().y < 0.0f && (!low || b->getPosition().y < low->getPosition().y))
                low = b.get();
        if (GameModeControllerRebound* d = duel()) {
            const bool resting = !d->activeBalls.empty() && d->activeBalls.front() &&
                                 d->activeBalls.front()->getState() == ColorBall::BallState::Resting;
            if (!low && !resting)
                return std::nullopt;
            const engine::Vec3 at = low ? low->getPosition() : paddle()->transform()->position();
            const float lean = duelLean();
            const float away = d->aiPaddle->transform()->position().x > at.x ? lean : -lean;
            const float x = std::round(screenOf(at + engine::Vec3{away, 0, 0}).x + (resting ? 30.0f : 0.0f));
            if (std::fabs(x - fingerX) < 1.0f)
                return std::nullopt;
            return x;
        }
        if (!low)
            return std::nullopt;
        const engine::Vec3 at = low->getPosition();
        float aim = 0.0f, best = 1e9f;
        for (LevelItemBrick* b : counted())
            if (brick()->isActiveBrick(b) && std::fabs(b->getBrickPosition().x - at.x) < best) {
                best = std::fabs(b->getBrickPosition().x - at.x);
                aim = b->getBrickPosition().x;
            }
        const float lean = std::clamp((aim - at.x) / 5.0f, -0.7f, 0.7f);
        return std::round(screenOf(at - engine::Vec3{lean, 0, 0}).x);
    }

    // How far beside the ball, away from the other paddle, the duel's retiming player holds its
    // paddle (world units): PRISMHOP_MODES_RETIME_LEAN tries another where the usual finds no win.
    static float duelLean() {
        if (const char* lean = std::getenv("PRISMHOP_MODES_RETIME_LEAN"))
            return std::strtof(lean, nullptr);
        return 0.55f;
    }

    // Holds a finger on the paddle's line and plays the moves; with `retime` the finger follows the
    // ball every followEvery frames instead. The finger's lines, as a kept script keeps them, are left
    // in fingerLines.
    void play(const std::vector<Move>& moves, bool retime, int maxFrames) {
        const float y = std::round(screenOf(paddle()->transform()->position()).y);
        fingerLines.clear();
        size_t next = 0;
        engine::Vec2 finger = {std::round(screenOf(paddle()->transform()->position()).x), y};
        // A later duel shows its scoring rules, which take the first touch and serve nothing: a tap
        // puts them away, and the finger goes down once they have gone.
        if (GameModeControllerRebound* d = duel(); d && d->scoringTutorial && d->scoringTutorial->isShown()) {
            put("tap", finger);
            engine::Input::pointerDown(1, finger);
            frames(1);
            engine::Input::pointerUp(1, finger);
            frames(60);
        }
        put("down", finger);
        engine::Input::pointerDown(1, finger);
        frames(1);
        for (int f = 1; f <= maxFrames && status() == Status::Going; ++f) {
            if (retime && f % kind().followEvery == 0)
                if (const std::optional<float> x = follow(finger.x)) {
                    finger = {*x, y};
                    put("move", finger);
                    engine::Input::pointerMove(1, finger);
                }
            for (; !retime && next < moves.size() && moves[next].frame == f; ++next) {
                finger = {moves[next].x, y};
                engine::Input::pointerMove(1, finger);
            }
            frames(1);
        }
        engine::Input::pointerUp(1, finger);
        frames(1);
    }

    // Replays the mode's kept script (a finger held on the paddle's line that moves) as the game
    // program does, to the end of its level and the summary. When the game's timing changed,
    // PRISMHOP_MODES_RETIME=1 lets a player who keeps the paddle under the ball find the moves again
    // and writes them to the working folder, to be copied over the fixture.
    void finishWithKeptRun() {
        const std::string fixture = kind().keptRun;
        if (std::getenv("PRISMHOP_MODES_RETIME")) {
            play({}, true, 60 * kind().retimeSeconds);
            ASSERT_EQ(status(), Status::Won)
                << "following the ball did not finish the level: " << grid()->bricksRemain << " bricks left";
            scriptedrun::writeKept(fixture, fingerLines, 0);
            return;
        }
        scriptedrun::playKeptScript(
            fixture, 600, [this] { return status(); }, [this] { frames(1); });
        EXPECT_EQ(deaths, 0);
        ASSERT_EQ(status(), Status::Won) << "if the game's timing changed, re-time (PRISMHOP_MODES_RETIME=1)";
        seconds(2.0f);
        EXPECT_TRUE(game->gameSummaryView->isShowing());
        EXPECT_EQ(summaryView(game)->didWinLabel->text, "COMPLETED");
    }

    // The finger's lines of the last play, each at the frame it plays on counted from the scene's
    // load, in screen pixels ("down screen 270 133").
    std::vector<std::pair<int, std::string>> fingerLines;

private:
    void put(const char* action, engine::Vec2 at) {
        std::ostringstream line;
        line.imbue(std::locale::classic());
        line << action << " screen " << at.x << " " << at.y;
        fingerLines.emplace_back(static_cast<int>(engine::Time::frameCount()) + 1, line.str());
    }

    const BrickGridMode* mKind = nullptr;
};

} // namespace runtest
