#pragma once
#include <vector>

#include "engine/math/Rect.h"

namespace engine {

class Canvas;
class Graphic;
class Renderer;

// One graphic as the interface draws and hit-tests it: with its groups' alpha and pointer blocking, and
// the screen rectangle its masks clip it to. A renderer that draws on canvases (particles) is an element
// of its own, drawn in place but never hit: its graphic is null.
struct CanvasElement {
    Graphic* graphic = nullptr;
    Renderer* renderer = nullptr;
    float groupAlpha = 1.0f;
    bool blocksRaycasts = true;
    bool clipped = false;
    Rect clip;
};

// The graphics of one canvas in drawing order (depth first, children after their parent and in sibling
// order). A canvas below another draws with it unless it overrides the sorting.
struct CanvasBatch {
    Canvas* canvas = nullptr;
    int sortingOrder = 0;
    // The canvas's place in the scenes' order, which breaks ties of sorting order.
    std::vector<int> sceneOrder;
    std::vector<CanvasElement> elements;

    // Every shown canvas's batch, lowest sorting order first (ties in scene order, the same however
    // often the canvases were switched off and on), after laying out the root canvases for the screen.
    static void collect(std::vector<CanvasBatch>& out);
};

} // namespace engine
