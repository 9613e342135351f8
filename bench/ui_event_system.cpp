// What the interface costs per pointer event and per frame on a busy screen: 500 elements in nested
// panels (a store or level grid), raycast at a point, tapped, laid out for a new screen size and drawn.
#include <benchmark/benchmark.h>

#include "bench/FigureReporter.h"

#include <cstdio>
#include <string>

#include "engine/core/Application.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

constexpr int kPanels = 20;
constexpr int kPerPanel = 24; // 20 panels x (1 + 24) images = 500 graphics

RectTransform* rect(const std::string& name, Transform* parent, Vec2 pos, Vec2 size) {
    GameObject* go = GameObject::create(name, parent);
    auto* rt = RectTransform::require(go->transform());
    rt->setSizeDelta(size);
    rt->setAnchoredPosition(pos);
    return rt;
}

// A grid of panels, each a backdrop with buttons that have labels every fourth one.
Canvas* buildScreen() {
    Canvas::setScreenSize({1080, 1920});
    Canvas* canvas = GameObject::create("Canvas")->addComponent<Canvas>();
    for (int p = 0; p < kPanels; ++p) {
        Vec2 at{-400.0f + 200.0f * static_cast<float>(p % 5), -750.0f + 380.0f * static_cast<float>(p / 5)};
        RectTransform* panel = rect("Panel" + std::to_string(p), canvas->transform(), at, {190, 370});
        panel->gameObject()->addComponent<Image>();
        for (int i = 0; i < kPerPanel; ++i) {
            Vec2 cell{-70.0f + 45.0f * static_cast<float>(i % 4),
                      -150.0f + 55.0f * static_cast<float>(i / 4)};
            RectTransform* b = rect("Button" + std::to_string(i), panel, cell, {40, 50});
            if (i % 4 == 0) {
                auto* t = b->gameObject()->addComponent<Text>();
                t->text = std::to_string(i);
                t->fontSize = 30;
            } else {
                b->gameObject()->addComponent<Image>();
            }
            b->gameObject()->addComponent<Button>();
        }
    }
    return canvas;
}

void BM_RaycastAll500(benchmark::State& state) {
    Application::init({});
    buildScreen();
    std::vector<RaycastResult> hits;
    for (auto _ : state) {
        EventSystem::current().raycastAll({540 - 400 + 5, 960 - 750 + 5}, hits);
        benchmark::DoNotOptimize(hits.data());
    }
    Application::shutdown();
}

void BM_TapAButton500(benchmark::State& state) {
    Application::init({});
    buildScreen();
    int clicks = 0;
    for (Button* b : findObjectsOfType<Button>())
        b->onClick.addListener([&] { ++clicks; });
    Vec2 p{540 - 400 - 70 + 45, 960 - 750 - 150};
    for (auto _ : state) {
        EventSystem::current().pointerDown(0, p);
        EventSystem::current().pointerUp(0, p);
    }
    if (clicks == 0)
        state.SkipWithError("the tap hit no button");
    Application::shutdown();
}

void BM_LayoutForNewScreen500(benchmark::State& state) {
    Application::init({});
    Canvas* canvas = buildScreen();
    bool tall = false;
    for (auto _ : state) {
        tall = !tall;
        Canvas::setScreenSize(tall ? Vec2{1080, 2340} : Vec2{1080, 1920});
        canvas->updateLayout();
    }
    Application::shutdown();
}

// A frame of the player loop with the screen up and one finger resting on it, without drawing.
void BM_PlayerLoopFrame500(benchmark::State& state) {
    Application::init({});
    buildScreen();
    EventSystem::current().pointerDown(0, {200, 300});
    Application::runFrames(2);
    for (auto _ : state)
        Application::frame(1.0f / 60.0f);
    Application::shutdown();
}

void BM_DrawFrame500(benchmark::State& state) {
    Application::init({});
    GraphicsOptions g;
    g.headless = true;
    g.width = 540;
    g.height = 960;
    Graphics::open(g);
    buildScreen();
    Canvas::clearScreenSize();
    Application::runFrames(2);
    for (auto _ : state)
        RenderSystem::drawFrame();
    Application::shutdown();
}

} // namespace

BENCHMARK(BM_RaycastAll500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TapAButton500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LayoutForNewScreen500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlayerLoopFrame500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawFrame500)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, [](const FigureReporter& r) {
        // A frame re-checks every pointer and may take several events: each must be a small share of 16 ms.
        double raycast = r.ns("BM_RaycastAll500"), tap = r.ns("BM_TapAButton500"),
               frame = r.ns("BM_PlayerLoopFrame500");
        if (raycast > 0)
            std::printf("raycast over 500 graphics: %.3f ms (target < 0.1 ms)\n", raycast / 1e6);
        if (tap > 0)
            std::printf("tap (press and release) over 500 graphics: %.3f ms (target < 0.3 ms)\n", tap / 1e6);
        if (frame > 0)
            std::printf("player loop frame with 500 widgets: %.3f ms (target < 0.5 ms)\n", frame / 1e6);
    });
}
