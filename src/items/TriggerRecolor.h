#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "framework/ColorModel.h"

namespace engine {
class SpriteRenderer;
}
class AnimAutoPulse;
class SpriteRecolor;

// Paints decorations in the ball's colour when the ball touches the zone.
class TriggerRecolor : public engine::Behaviour {
public:
    std::vector<engine::Ref<AnimAutoPulse>> animObjs;
    std::vector<engine::Ref<SpriteRecolor>> spriteRecolors;
    std::vector<engine::Ref<engine::SpriteRenderer>> sprites;

    template <class F> static void fields(F& f) {
        f("animObjs", &TriggerRecolor::animObjs);
        f("spriteRecolors", &TriggerRecolor::spriteRecolors);
        f("sprites", &TriggerRecolor::sprites);
    }

    // The pulses and recolourable sprites take the preset; each plain sprite takes its palette colour,
    // keeping its own alpha.
    void adoptColor(ColorModel::Preset colorType);

    void onTriggerEnter2D(engine::Collider2D* other) override;
    void onCollisionEnter2D(const engine::Collision2D& collision) override;
};
