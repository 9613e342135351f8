#pragma once
#include <array>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {
class Collider2D;
class Rigidbody2D;
} // namespace engine
class ICollideGameDelegate;
class LevelItemBrick;
class ObstacleDamageModel;

// The laser power-up's blast: a horizontal beam, a vertical one or both grow from the body's position
// up to 16 units, reporting every brick they cross to the mode at each pass, a shielded one once per
// blast. The mode returns the object to its pool.
class ColorLaser : public engine::Behaviour {
public:
    static constexpr float kMaxLength = 16.0f;

    ICollideGameDelegate* gameDelegate = nullptr;
    engine::Ref<engine::Rigidbody2D> mRB;
    bool verticalExplosion = false;
    bool horizontalExplosion = false;
    float laserSpeed = 0.5f;
    float laserDelay = 0.5f;
    engine::Ref<ObstacleDamageModel> damageModel;
    static inline std::array<engine::Ref<engine::Collider2D>, 16> explodeResults{};
    float laserLength = 0.0f;
    std::vector<LevelItemBrick*> ignoredBricks;

    template <class F> static void fields(F& f) {
        f("mRB", &ColorLaser::mRB);
        f("verticalExplosion", &ColorLaser::verticalExplosion);
        f("horizontalExplosion", &ColorLaser::horizontalExplosion);
        f("laserSpeed", &ColorLaser::laserSpeed);
        f("laserDelay", &ColorLaser::laserDelay);
        f("damageModel", &ColorLaser::damageModel);
    }

    void onDisable() override;
    void explode(ICollideGameDelegate* newDel);
    void resetComponents();
    int passes() const { return mPasses; }

private:
    engine::Routine laserRoutine(bool horizontal, bool vertical);
    int mPasses = 0;
};
