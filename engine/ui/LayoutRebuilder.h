#pragma once
#include <vector>

namespace engine {

class LayoutController;
class RectTransform;

// Rebuilds marked layouts: a change to an element marks the outermost chain of groups around it (or
// the element's own controllers), and every marked layout is rebuilt once, when the interface next
// lays itself out for drawing or hit tests, however many changes came before.
class LayoutRebuilder {
public:
    // Marks the layout that `rect` belongs to. Changes made by a rebuild itself mark nothing.
    static void markLayoutForRebuild(RectTransform* rect);
    // Rebuilds what is marked, and layouts whose rectangle or parent changed size since they were laid
    // out (a new screen size).
    static void rebuildPending();
    // Lays out the tree under `rect` now (code that must read laid-out sizes at once).
    static void forceRebuildLayoutImmediate(RectTransform* rect);
    static bool isRebuilding();
    // How many layouts were rebuilt in this run of the engine (tests, benchmarks).
    static int rebuildCount();

    static void track(LayoutController* controller);
    static void untrack(LayoutController* controller);
    // Forgets everything marked (the engine's shutdown).
    static void reset();
};

} // namespace engine
