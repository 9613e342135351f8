#pragma once
#include "engine/math/Rect.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

// Clips everything beneath it to its rectangle, for drawing and for pointers (scroll views' viewports):
// an item scrolled out of view is neither seen nor tapped.
class RectMask2D : public UIBehaviour {
public:
    // The rectangle's extent on screen (the bounds of its corners).
    Rect screenRect() const;

    void onEngineEnable() override;
    void onEngineDisable() override;
};

} // namespace engine
