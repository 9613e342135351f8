// One frame of a running run in the game scene: a hopping ball among 12 hand-placed level items of
// four coloured parts each (physics step, frame and after-frame passes; nothing is drawn).
#include <benchmark/benchmark.h>

#include "bench/FigureReporter.h"

#include <cstdio>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/RenderSystem.h"
#include "framework/AppModel.h"
#include "framework/LayerModel.h"
#include "levels/LevelItem.h"
#include "obstacles/ColorObstacle.h"
#include "play/ColorBall.h"
#include "play/GameControllerPrismhop.h"
#include "play/GameModeController.h"
#include "playerdata/SettingsModel.h"

using namespace engine;

namespace {

constexpr int kItems = 12;

// The rows stand 0.6 apart, from y = -2.0 for item 0 to -2.0 + 0.6 * 11 = 4.6 for item 11, so the
// ball meets them as it hops upward from its start.
void placeItems(GameObject* parent) {
    const ColorModel::Preset colors[] = {ColorModel::Preset::Blue, ColorModel::Preset::Gold,
                                         ColorModel::Preset::Pink, ColorModel::Preset::Purple};
    for (int i = 0; i < kItems; ++i) {
        GameObject* item = GameObject::create("item", parent->transform());
        item->transform()->setPosition({0.0f, -2.0f + 0.6f * static_cast<float>(i), 0.0f});
        item->addComponent<LevelItem>();
        for (int p = 0; p < 4; ++p) {
            // Parts centre on x = -1.5, -0.5, 0.5 and 1.5. At 0.9 wide they leave gaps of 0.1, and
            // each row holds one part of each colour.
            GameObject* part = GameObject::create("part", item->transform());
            part->setLayer(LayerModel::Obstacles);
            part->transform()->setLocalPosition({-1.5f + static_cast<float>(p), 0.0f, 0.0f});
            auto* box = part->addComponent<BoxCollider2D>();
            box->setSize({0.9f, 0.15f});
            // As triggers the boxes report contacts without pushing the ball back, so it can pass
            // through all twelve rows.
            box->setIsTrigger(true);
            part->addComponent<ColorObstacle>()->colorType = colors[p];
        }
    }
}

void BM_RunFrame(benchmark::State& state) {
    Application::init({});
    RenderSystem::drawingEnabled = false;
    // Invincible, so that the ball keeps hopping through the parts without ending the run.
    SettingsModel::Instance().invincLevel = SettingsModel::InvincibleLevel::On;
    AppModel::ActiveMode(AppModel::Mode::ClassicChallenge);
    SceneManager::loadScene("game");
    // These frames give the loaded scene time to start its run. The controller and its active mode
    // are read only afterwards, and either may still be null.
    Application::runFrames(30);
    GameControllerPrismhop* game = GameControllerPrismhop::instance.get();
    if (!game || !game->activeMode) {
        state.SkipWithError("the game scene did not start a run");
        RenderSystem::drawingEnabled = true;
        Application::shutdown();
        return;
    }
    placeItems(game->obstacleParent.get());
    ColorBall* ball = game->activeMode->getActiveBall();
    // The height is read before any frame moves the ball with the items in place, and it serves as
    // the floor that the hops return to.
    const float startY = ball->getPosition().y;
    Application::frame(0.02f);
    for (auto _ : state) {
        // A tap comes only when the ball is at most 0.5 above its start height and not rising.
        // With a start at y = -2.0, that means falling or still at -1.5 or lower. Once a tap sends
        // it up, the velocity test holds back further taps until it falls again.
        if (ball->getPosition().y <= startY + 0.5f && ball->getVelocity().y <= 0.0f)
            game->tapStart(Vec2{270.0f, 400.0f});
        // One physics step per frame.
        Application::frame(0.02f);
        // The compiler must assume that memory was read and written here, so stores made by the
        // frame cannot be optimised away.
        benchmark::ClobberMemory();
    }
    // These settings are global to the process and the benchmark repeats five times, so they are
    // put back before the engine goes down.
    SettingsModel::Instance().invincLevel = SettingsModel::InvincibleLevel::Off;
    RenderSystem::drawingEnabled = true;
    Application::shutdown();
}
BENCHMARK(BM_RunFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ComputeStatistics("min", fastest);

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, [](const FigureReporter& r) {
        if (double ns = r.ns("BM_RunFrame"); ns > 0)
            std::printf("one frame of a running run, 12 level items: %.3f ms (target < 1 ms)\n", ns / 1e6);
    });
}
