// One Brick frame, nothing drawn, with 120 bricks, three balls sliding among them and a power-up
// falling: the balls' sweeps against the bricks, the break queue's pass and the physics engine.
#include <benchmark/benchmark.h>

#include "bench/FigureReporter.h"

#include "engine/core/Application.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/render/RenderSystem.h"
#include "framework/AppModel.h"
#include "framework/DisableFuse.h"
#include "framework/TimeModel.h"
#include "levels/LevelItemBrick.h"
#include "levels/LevelItemStart.h"
#include "modes/brick/GameModeControllerBrick.h"
#include "obstacles/ColorObstacle.h"
#include "play/ColorBall.h"
#include "playerdata/SettingsModel.h"

using namespace engine;

namespace {

// Game time each timed frame advances, so the amount of play measured doesn't depend on how fast
// the machine runs.
constexpr float kStep = 0.02f;

// Starts an Easy Brick level, adds the wall and two more balls to it, then times whole application
// frames; all the setup runs before the timed loop.
void BM_BrickFrame120Bricks3Balls(benchmark::State& state) {
    Application::init({});
    RenderSystem::drawingEnabled = false;
    TimeModel::Instance().unpause(TimeModel::Channel::All);
    AppModel::ActiveMode(AppModel::Mode::Brick);
    AppModel::ActiveDifficulty = GameModeModelTypes::LevelDifficulty::Easy;
    AppModel::ActiveLevel = 0;
    SceneManager::loadScene("game");
    Application::runFrames(30);
    auto* mode = GameModeControllerBrick::instance.get();
    // All three are dereferenced further down, so a level that did not start ends here as a
    // reported error, with the application still shut down.
    if (!mode || !mode->getActiveBall() || !mode->startItem) {
        state.SkipWithError("the game scene did not start a Brick level");
        Application::shutdown();
        return;
    }
    // The balls stay in play for the whole measurement.
    for (auto* kill : mode->startItem->gameObject()->getComponentsInChildren<ColorObstacle>(true))
        kill->gameObject()->setActive(false);
    // A wall of bricks that take every hit and never break: 8 columns by 15 rows.
    for (int i = 0; i < 120; ++i) {
        GameObject* go = Templates::instantiate("brick/brick-4");
        // Columns run from x -3.325 to 3.325 (7 * 0.95 - 3.325), centred on 0; rows from y 2.6 to
        // 8.48 (14 * 0.42 + 2.6), just under the power-up's spawn height of 9.
        go->transform()->setPosition(
            Vec3(static_cast<float>(i % 8) * 0.95f - 3.325f, 2.6f + static_cast<float>(i / 8) * 0.42f, 0.0f));
        auto* b = go->getComponent<LevelItemBrick>();
        b->hitsMax = 1 << 30;
        b->colorType = ColorModel::Preset::Purple;
    }
    Application::runFrames(1);
    mode->reset();
    // The vector has length 1 (0.36 + 0.64). With the two launches below, this ball makes up the
    // three.
    mode->getActiveBall()->slideTo(Vec2{0.6f, 0.8f});
    mode->launchNewBall({-1.0f, 0.5f, 0.0f}, ColorModel::Preset::Blue, true);
    mode->launchNewBall({1.0f, 0.5f, 0.0f}, ColorModel::Preset::Gold, false);
    GameObject* powerup = nullptr;
    for (auto _ : state) {
        // Null on the first pass, so the first power-up is spawned here too; a later one replaces
        // it once it is inactive, with the clock stopped so that spawning isn't timed.
        if (!powerup || !powerup->activeInHierarchy()) {
            state.PauseTiming();
            powerup = mode->spawnPowerup(Collectible::Type::BrickPowerupGrow, {0.0f, 9.0f, 0.0f});
            state.ResumeTiming();
        }
        Application::frame(kStep);
    }
    // Read before the shutdown, while the mode is still there; they show the counts the mode
    // really held.
    state.counters["bricks"] = static_cast<double>(mode->bricksMax);
    state.counters["balls"] = static_cast<double>(mode->activeBalls.size());
    Application::shutdown();
}
BENCHMARK(BM_BrickFrame120Bricks3Balls)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    // With an empty printer the reporter stops after its table of fastest and median times.
    return runBenchmarks(argc, argv, {});
}
