#pragma once
#include "modes/freedom/GameModeControllerFreedomFamily.h"

class ProjectileSpawner;

// The freedom climb under a night sky: a projectile spawner fires decorative background objects from
// the screen edges at random intervals while the game is not paused.
class GameModeControllerHalloween : public GameModeControllerFreedomFamily {
public:
    engine::Ref<ProjectileSpawner> backgroundObjectSpawner;
    bool useBackgroundObjectSpawner = false;
    // Set once the firing routine runs; it then lasts as long as the controller.
    bool spawningObjects = false;
    bool isPaused = false;

    template <class F> static void fields(F& f) {
        GameModeControllerFreedomFamily::fields(f);
        f("backgroundObjectSpawner", &GameModeControllerHalloween::backgroundObjectSpawner);
        f("useBackgroundObjectSpawner", &GameModeControllerHalloween::useBackgroundObjectSpawner);
    }

    void start() override;
    void pause() override;
    void unpause() override;

    // Waits min..max seconds (drawn anew each time), then fires unless paused; again and again.
    engine::Routine spawnBackgroundObjects(float min, float max);
    // Sky objects more than skyMargin outside the view go back to the spawner's pool; nothing else
    // ends their flight, and a long run would keep every one it ever fired.
    void clearFlownSkyObjects();
    float skyMargin = 3.0f;
};
