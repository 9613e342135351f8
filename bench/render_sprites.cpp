// Drawing 2,000 sprites headless (software renderer, 540 x 960): the engine's frame and draw path, and
// the same quads handed to SDL directly.
#include <benchmark/benchmark.h>

#include "bench/FigureReporter.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/render/Backend.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

using namespace engine;

namespace {

constexpr int kSprites = 2000;
constexpr int kSpritePixels = 16;

struct Scene {
    Camera* camera = nullptr;
    std::vector<SpriteRenderer*> sprites;
    std::shared_ptr<Sprite> sprite;
};

// Set inside the scene's initialiser, so main can tell whether a scene exists without calling
// scene(), which would build one just to tear it down.
bool sceneBuilt = false;

// Built on the first call and shared by all the benchmarks here. Each calls it before its timed
// loop, so the setup never enters a figure.
Scene& scene() {
    static Scene s = [] {
        sceneBuilt = true;
        Scene sc;
        GraphicsOptions g;
        g.headless = true;
        g.width = 540;
        g.height = 960;
        Graphics::open(g);
        Application::init({.headless = true});
        auto* camObj = GameObject::create("Main Camera");
        camObj->setTag("MainCamera");
        camObj->transform()->setPosition({0, 0, -10});
        sc.camera = camObj->addComponent<Camera>();
        // A 16-pixel sprite: one world unit covers 960 / (20 tan 30 degrees) pixels at this depth.
        float ppu = 960.0f / (20.0f * std::tan(30.0f * Mathf::Deg2Rad));
        // Four bytes a pixel, 16 * 16 * 4 = 1024 in all, each 255: an opaque white square whose
        // look comes from the renderer's colour.
        std::vector<uint8_t> px(kSpritePixels * kSpritePixels * 4, 255);
        // The density works out at about 960 / 11.55 = 83.1 pixels a unit. The sprite is then
        // about 0.19 units wide and covers about 16 screen pixels, one for each texture pixel.
        sc.sprite =
            Sprite::create(std::make_shared<Texture>(kSpritePixels, kSpritePixels, std::move(px)), ppu);
        // A fixed seed gives the same layout in every run, so figures can be compared. The product
        // wraps modulo 2^32, and the top 24 bits divided by 2^24 give a value from 0 up to but not
        // including 1. The first draw is about 0.0204, which puts the first sprite at x = (0.0204
        // - 0.5) * 6.2, about -2.97.
        uint32_t seed = 12345;
        auto rnd = [&] {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<float>(seed >> 8) / 16777216.0f;
        };
        for (int i = 0; i < kSprites; ++i) {
            auto* go = GameObject::create("s");
            // Centres stay within 3.1 of the middle across and 5.5 up and down. The view at this
            // depth is about 6.5 by 11.5 units, so every sprite lies wholly inside it and none is
            // saved by culling.
            go->transform()->setPosition({(rnd() - 0.5f) * 6.2f, (rnd() - 0.5f) * 11.0f, 0});
            auto* sr = go->addComponent<SpriteRenderer>();
            sr->sprite = sc.sprite;
            sr->color = {rnd(), rnd(), rnd(), 0.9f};
            sc.sprites.push_back(sr);
        }
        // One frame runs here so that work done only on the first frame stays out of the timings.
        Application::runFrames(1);
        return sc;
    }();
    return s;
}

// Times a whole engine frame, updates included, whereas the next benchmark repeats only the draw
// and the finish of the frame.
void BM_EngineFrame2000Sprites(benchmark::State& state) {
    scene();
    for (auto _ : state)
        Application::frame(1.0f / 60.0f);
    state.counters["sprites"] = kSprites;
}

void BM_EngineDraw2000Sprites(benchmark::State& state) {
    scene();
    for (auto _ : state) {
        RenderSystem::drawFrame();
        Graphics::finishFrame();
    }
}

// The same quads, already projected, in one SDL_RenderGeometry call.
void BM_SdlDirect2000Quads(benchmark::State& state) {
    // Projection and vertex building happen once, ahead of the loop, so the timed part holds only
    // SDL's own work.
    Scene& sc = scene();
    RenderView view = RenderView::of(*sc.camera);
    std::vector<SDL_Vertex> verts;
    for (SpriteRenderer* sr : sc.sprites) {
        Rect r = sr->sprite->localRect();
        Vec3 p = sr->transform()->position();
        float x0, y0, x1, y1;
        // World y grows upward and screen y downward, so the top left corner takes yMax and the
        // bottom right takes yMin.
        view.project(p + Vec3{r.xMin(), r.yMax(), 0}, x0, y0);
        view.project(p + Vec3{r.xMax(), r.yMin(), 0}, x1, y1);
        SDL_Color c{sr->color.r8(), sr->color.g8(), sr->color.b8(), sr->color.a8()};
        SDL_Vertex tl{{x0, y0}, c, {0, 0}}, tr{{x1, y0}, c, {1, 0}}, br{{x1, y1}, c, {1, 1}},
            bl{{x0, y1}, c, {0, 1}};
        // Two triangles sharing the diagonal from top left to bottom right make each quad. That is
        // six vertices a sprite, 12,000 in all, and no index list is needed.
        verts.insert(verts.end(), {tl, tr, br, tl, br, bl});
    }
    SDL_Renderer* r = backend::renderer();
    auto* tex = static_cast<SDL_Texture*>(sc.sprite->texture().backendHandle());
    // The sprites have an alpha of 0.9, so blending must be on for SDL to do the same pixel work
    // as the engine path.
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    for (auto _ : state) {
        // The background overwrites the last picture without blending, so each pass starts from
        // the same pixels.
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r, 48, 76, 120, 255);
        SDL_Rect all{0, 0, 540, 960};
        SDL_RenderFillRect(r, &all);
        SDL_RenderGeometry(r, tex, verts.data(), static_cast<int>(verts.size()), nullptr, 0);
        // SDL queues render commands. Without the flush the loop could time the queueing and leave
        // out the drawing.
        SDL_RenderFlush(r);
    }
}

BENCHMARK(BM_EngineFrame2000Sprites)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_EngineDraw2000Sprites)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_SdlDirect2000Quads)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv) {
    const int status = runBenchmarks(argc, argv, [](const FigureReporter& r) {
        double frame = r.ns("BM_EngineFrame2000Sprites") / 1e6, draw = r.ns("BM_EngineDraw2000Sprites") / 1e6;
        double direct = r.ns("BM_SdlDirect2000Quads") / 1e6;
        if (frame > 0)
            std::printf("frame with %d sprites of %d px: %.2f ms (target: under 8 ms)\n", kSprites,
                        kSpritePixels, frame);
        if (draw > 0 && direct > 0)
            std::printf("engine draw path %.2f ms vs SDL directly %.2f ms: %.2fx (target: within 1.5x)\n",
                        draw, direct, draw / direct);
    });
    // The scene lives for the whole run: the engine goes down here, before the exit handlers free the
    // objects it still refers to.
    if (sceneBuilt) {
        // The static scene outlives main, so its sprite reference is dropped by hand while the
        // graphics are still open. Otherwise it would be released only at exit, after
        // Graphics::close().
        scene().sprites.clear();
        scene().sprite.reset();
        Application::shutdown();
        Graphics::close();
    }
    return status;
}
