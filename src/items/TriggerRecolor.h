#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "framework/ColorModel.h"

namespace engine {
class SpriteRenderer;
}

// Paints decorations in the ball's colour when the ball touches the zone.
class TriggerRecolor : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::SpriteRenderer>> sprites;

    template <class F> static void fields(F& f) { f("sprites", &TriggerRecolor::sprites); }

    // Each sprite takes the palette colour of the preset, keeping its own alpha.
    void adoptColor(ColorModel::Preset colorType);

    void onTriggerEnter2D(engine::Collider2D* other) override;
    void onCollisionEnter2D(const engine::Collision2D& collision) override;
};
