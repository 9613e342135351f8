#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Vec2.h"
#include "framework/ColorModel.h"

namespace engine {
class Rigidbody2D;
}
class IGameControllerDelegate;
class LevelItem;

// The colour of a coloured obstacle part: a ball of the same colour may cross it; any other ball is
// reported to the game controller.
class ColorObstacle : public engine::Behaviour {
public:
    ColorModel::Preset colorType = ColorModel::Preset::None;

    template <class F> static void fields(F& f) { f("colorType", &ColorObstacle::colorType); }

    // The nearest level item at or above the part, and the receiver of its hits.
    engine::Ref<LevelItem> itemParent;
    engine::Ref<IGameControllerDelegate> gameDelegate;

    // The enabled coloured parts.
    static inline std::vector<engine::Ref<ColorObstacle>> ActiveObstacles;
    // The part's body, if any, and its state remembered by pause.
    engine::Ref<engine::Rigidbody2D> mRB;
    engine::Vec2 pauseVelocity;
    float pauseAngular = 0.0f;
    bool pauseKinematic = false;
    bool paused = false;

    void onEnable() override;
    void onDisable() override;
    void start() override;
    void onTriggerEnter2D(engine::Collider2D* other) override;

    // Freezes the part's body while the game is paused; unpause gives it back its motion.
    void pause();
    void unpause();
    static void pauseAll();
    static void unpauseAll();
};
