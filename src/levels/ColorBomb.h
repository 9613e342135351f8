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

// The bomb power-up's blast: a circle grows from the body's position and every brick it finds is
// reported to the mode at each pass, a shielded one once per blast. The mode returns the object to
// its pool.
class ColorBomb : public engine::Behaviour {
public:
    ICollideGameDelegate* gameDelegate = nullptr;
    engine::Ref<engine::Rigidbody2D> mRB;
    engine::Ref<engine::Collider2D> mColBomb;
    engine::Ref<engine::GameObject> explosionParent;
    float explodeRadius = 2.0f;
    float explosionSpeed = 0.05f;
    float explosionDelay = 0.5f;
    float explosionRad = 0.0f;
    engine::Ref<ObstacleDamageModel> damageModel;
    std::vector<LevelItemBrick*> ignoredBricks;
    static inline std::array<engine::Ref<engine::Collider2D>, 16> explodeResults{};

    template <class F> static void fields(F& f) {
        f("mRB", &ColorBomb::mRB);
        f("mColBomb", &ColorBomb::mColBomb);
        f("explosionParent", &ColorBomb::explosionParent);
        f("explodeRadius", &ColorBomb::explodeRadius);
        f("explosionSpeed", &ColorBomb::explosionSpeed);
        f("explosionDelay", &ColorBomb::explosionDelay);
        f("damageModel", &ColorBomb::damageModel);
    }

    void onDisable() override;
    void explode(ICollideGameDelegate* newDel);
    // Radius back to 0 and no brick ignored.
    void resetComponents();
    // Passes made by the running blast, for its sound and the tests.
    int passes() const { return mPasses; }

    // Reports the brick of each of the first hits results, skipping the ignored ones; a shielded
    // brick is ignored from then on. Shared by every blast.
    static void reportHits(const engine::Ref<engine::Collider2D>* results, int hits,
                           ICollideGameDelegate* del, ObstacleDamageModel* dmg,
                           std::vector<LevelItemBrick*>& ignored);

private:
    engine::Routine bombRoutine();
    int mPasses = 0;
};
