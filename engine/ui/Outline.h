#pragma once
#include "engine/math/Color.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

// Draws its object's graphic again behind it, offset in four directions in the effect colour, so a label
// or icon reads on any background.
class Outline : public UIBehaviour {
public:
    Color effectColor{0.0f, 0.0f, 0.0f, 0.5f};
    // Offset in canvas units (x right, y up); drawn at (+x, +y), (+x, -y), (-x, +y) and (-x, -y).
    Vec2 effectDistance{1.0f, -1.0f};
    // The effect's alpha is multiplied by the graphic's.
    bool useGraphicAlpha = true;

    void onEngineEnable() override;
    void onEngineDisable() override;

    template <class F> static void fields(F& f) {
        f("effectColor", &Outline::effectColor);
        f("effectDistance", &Outline::effectDistance);
        f("useGraphicAlpha", &Outline::useGraphicAlpha);
    }
};

} // namespace engine
