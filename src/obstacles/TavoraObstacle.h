#pragma once
#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/ColorModel.h"

class IGameControllerDelegate;
namespace engine {
class Collider2D;
}

// The small colour-testing trigger of the Tavora mode: a sprite and the colour test without the kill
// colour; every failed test is logged.
class TavoraObstacle : public engine::Behaviour {
public:
    ColorModel::Preset colorType = ColorModel::Preset::None;
    engine::Ref<engine::SpriteRenderer> sprite;
    engine::Ref<IGameControllerDelegate> gameDelegate;

    template <class F> static void fields(F& f) {
        f("colorType", &TavoraObstacle::colorType);
        f("sprite", &TavoraObstacle::sprite);
    }

    void start() override;
    void onTriggerEnter2D(engine::Collider2D* other) override;
    void setColor(ColorModel::Preset preset);
    void reset() {}
};
