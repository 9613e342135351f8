#pragma once
#include <vector>

#include "engine/math/Rect.h"

namespace engine {

class Canvas;
class Graphic;

// One graphic as the interface draws and hit-tests it: with its groups' alpha and pointer blocking, and
// the screen rectangle its masks clip it to.
struct CanvasElement {
    Graphic* graphic = nullptr;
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
    std::vector<CanvasElement> elements;

    // Every live canvas's batch, lowest sorting order first (ties keep the order the canvases went live),
    // after laying out the root canvases for the current screen.
    static void collect(std::vector<CanvasBatch>& out);
};

} // namespace engine
