// What the interface toolkit's layouts cost: a column of 200 rows rebuilt after one row changes, and a
// frame of the gallery's pooled list at 540 x 960 while it scrolls, drawn and with nothing drawn. A
// profile of the drawn frame (4.9 ms) puts 88% of it in the software renderer filling pixels, which a
// phone does on its graphics chip; the rest, the canvases' batching and text, is about 0.6 ms. So the
// drawn frame has no target here (a window's renderer: under 4 ms), and the list's own work, rows
// rebound and laid out as it scrolls with nothing drawn, is held to 1 ms.
#include <benchmark/benchmark.h>

#include "bench/FigureReporter.h"

#include <cstdio>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/PooledList.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

// Returns the rect so that calls can be nested: the rect of one call is passed as the parent of
// the next, which is how labels end up under rows and rows under the content.
RectTransform* rect(const std::string& name, Transform* parent, Vec2 size) {
    GameObject* go = GameObject::create(name, parent);
    auto* rt = RectTransform::require(go->transform());
    rt->setSizeDelta(size);
    return rt;
}

// A column of 200 rows, each a panel with a label, fitted to its rows.
void BM_RebuildColumnOf200AfterOneRowChanges(benchmark::State& state) {
    Application::init({});
    Canvas::setScreenSize({1080, 1920});
    Canvas* canvas = GameObject::create("Canvas")->addComponent<Canvas>();
    RectTransform* content = rect("Content", canvas->transform(), {900, 10});
    auto* column = content->gameObject()->addComponent<VerticalLayoutGroup>();
    column->spacing = 12;
    // Rows are left at the height their LayoutElement asks for, so a change to one row's preferred
    // height shows in the column's total.
    column->childForceExpandHeight = false;
    // The content's height follows its rows: 200 rows of 100 with 199 gaps of 12 ask for 22,388
    // units, and 22,428 while one row is 140.
    content->gameObject()->addComponent<ContentSizeFitter>()->verticalFit =
        ContentSizeFitter::FitMode::PreferredSize;
    std::vector<LayoutElement*> rows;
    for (int i = 0; i < 200; ++i) {
        RectTransform* row = rect("Row" + std::to_string(i), content, {10, 10});
        row->gameObject()->addComponent<Image>();
        auto* e = row->gameObject()->addComponent<LayoutElement>();
        e->preferredHeight = 100;
        rows.push_back(e);
        RectTransform* label = rect("Label", row, {0, 0});
        // Anchors at opposite corners with a zero size delta make the label fill its row, whatever
        // height the row takes.
        label->setAnchors({0, 0}, {1, 1});
        label->gameObject()->addComponent<Text>()->text = "Row " + std::to_string(i);
    }
    // The first layout of the whole column happens here, before the count is read and the timing
    // starts.
    Application::runFrames(2);
    int before = LayoutRebuilder::rebuildCount();
    bool tall = false;
    for (auto _ : state) {
        // The height alternates between 140 and 100, so each iteration sets a value that differs
        // from the last one.
        tall = !tall;
        rows[100]->setPreferredHeight(tall ? 140.0f : 100.0f);
        LayoutRebuilder::rebuildPending();
    }
    // The figure means something only if each iteration caused exactly one rebuild, so any other
    // count marks the run as an error.
    if (LayoutRebuilder::rebuildCount() - before != static_cast<int>(state.iterations()))
        state.SkipWithError("not one rebuild per change");
    Application::shutdown();
}

// The gallery each frame while its list scrolls down and back, rows rebound as they go.
// state.range(0): 1 draws every frame, 0 draws nothing.
void BM_GalleryListScrollFrame540(benchmark::State& state) {
    GraphicsOptions g;
    g.headless = true;
    g.width = 540;
    g.height = 960;
    Graphics::open(g);
    Application::init({.headless = true});
    SceneManager::loadScene("ui-gallery");
    SceneManager::processPendingLoads();
    Application::runFrames(2);
    GameObject* listObject = GameObject::find("Gallery Canvas/Frame/List");
    PooledList* list = listObject ? listObject->getComponent<PooledList>() : nullptr;
    if (!list || !list->content) {
        state.SkipWithError("no gallery list");
        Application::shutdown();
        return;
    }
    RenderSystem::drawingEnabled = state.range(0) != 0;
    RectTransform* content = list->content.get();
    float y = 0.0f, step = 37.0f;
    for (auto _ : state) {
        y += step;
        if (y > 9000.0f || y < 0.0f)
            step = -step;
        content->setAnchoredPosition({0, y});
        Application::frame(1.0f / 60.0f);
    }
    RenderSystem::drawingEnabled = true;
    Application::shutdown();
}

} // namespace

BENCHMARK(BM_RebuildColumnOf200AfterOneRowChanges)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GalleryListScrollFrame540)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, [](const FigureReporter& r) {
        double rebuild = r.ns("BM_RebuildColumnOf200AfterOneRowChanges"),
               drawn = r.ns("BM_GalleryListScrollFrame540/1"),
               undrawn = r.ns("BM_GalleryListScrollFrame540/0");
        if (rebuild > 0)
            std::printf("rebuilding a column of 200 rows after one changes: %.3f ms (target < 0.5 ms)\n",
                        rebuild / 1e6);
        if (drawn > 0)
            std::printf("a frame of the gallery list scrolling at 540 x 960, drawn by the software renderer: "
                        "%.3f ms (renderer-bound; a window's renderer: under 4 ms)\n",
                        drawn / 1e6);
        if (undrawn > 0)
            std::printf("the same frame with nothing drawn: %.3f ms (target < 1 ms)\n", undrawn / 1e6);
    });
}
