// One Defender frame, nothing drawn, with 40 enemies firing and 200 shots in flight: the enemies'
// steps, the shots' steps and the physics engine's contacts between them.
#include <benchmark/benchmark.h>

#include "bench/FigureReporter.h"

#include "engine/core/Application.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/render/RenderSystem.h"
#include "framework/AppModel.h"
#include "framework/DisableFuse.h"
#include "framework/TimeModel.h"
#include "modes/defender/ColorProjectile.h"
#include "modes/defender/GameModeControllerDefender.h"
#include "modes/defender/LevelItemEnemy.h"
#include "play/ColorBall.h"
#include "play/GameControllerPrismhop.h"
#include "playerdata/SettingsModel.h"

using namespace engine;

namespace {

constexpr float kStep = 0.02f;

void BM_DefenderFrame40Enemies200Bullets(benchmark::State& state) {
    Application::init({});
    RenderSystem::drawingEnabled = false;
    TimeModel::Instance().unpause(TimeModel::Channel::All);
    SettingsModel::Instance().invincLevel = SettingsModel::InvincibleLevel::On;
    AppModel::ActiveMode(AppModel::Mode::DefenderEndless);
    AppModel::ActiveDifficulty = GameModeModelTypes::LevelDifficulty::Endless;
    AppModel::ActiveLevel = 0;
    SceneManager::loadScene("game");
    Application::runFrames(30);
    auto* mode = GameModeControllerDefender::instance.get();
    if (!mode || !mode->getActiveBall()) {
        state.SkipWithError("the game scene did not start a Defender endless run");
        Application::shutdown();
        return;
    }
    // Enemies in rows above the ball, each on a schedule of its own.
    const Vec3 base = mode->getActiveBall()->getPosition();
    for (int i = 0; i < 40; ++i) {
        GameObject* go = Templates::instantiate("defender/shooter-1");
        go->transform()->setPosition(base +
                                     Vec3(static_cast<float>(i % 8) - 3.5f, 4.0f + (i / 8) * 1.5f, 0.0f));
    }
    for (LevelItemEnemy* e : LevelItemEnemy::ActiveEnemies)
        e->pauseEnemy(false);
    // Shots going up through them and coming down.
    for (int i = 0; i < 200; ++i) {
        auto* shot =
            mode->spawnPooled(mode->mainFiringSettings.bulletPrefab.get())->getComponent<ColorProjectile>();
        shot->transform()->setPosition(base +
                                       Vec3(static_cast<float>(i % 20) * 0.4f - 4.0f, (i / 20) * 0.8f, 0.0f));
        shot->fireProjectile({0.0f, 1.0f, 0.0f}, 0.5f);
        // Kept in flight for the whole measurement.
        if (auto* fuse = shot->getComponent<DisableFuse>())
            fuse->stopFuse();
    }
    for (auto _ : state)
        Application::frame(kStep);
    state.counters["enemies"] = static_cast<double>(LevelItemEnemy::ActiveEnemies.size());
    Application::shutdown();
}
BENCHMARK(BM_DefenderFrame40Enemies200Bullets)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, {});
}
