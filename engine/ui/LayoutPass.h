#pragma once
#include <cstdint>

namespace engine {

class RectTransform;

// The interface's layout pass, once a frame before drawing and hit tests. Changes of anchors, pivot or
// size lay their subtree out at once; what can leave a rectangle out of line with its anchors without
// passing through them is marked here and laid out at the next pass: a local position set from outside
// (a tween, game code), a new parent, children added, removed or reordered. A canvas where nothing
// changed costs nothing.
class LayoutPass {
public:
    // Lays out what was marked since the last pass.
    static void run();
    // Forgets everything marked (the engine's shutdown).
    static void reset();
    // How many times a rectangle was placed by its anchors since the last reset (tests, benchmarks).
    static uint64_t layoutCount();

    // The rectangle, or it and everything beneath it, is to be laid out at the next pass.
    static void mark(RectTransform* rect, bool subtree);
    // The rectangle, or it and everything beneath it, was just laid out.
    static void laidOut(RectTransform* rect, bool subtree);
    // The rectangle is going away.
    static void forget(RectTransform* rect);
};

} // namespace engine
