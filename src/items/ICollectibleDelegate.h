#pragma once
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}
class Collectible;
class IColorBall;

// The receiver every collectible reports to: its spawning and its pick-up.
class ICollectibleDelegate {
public:
    // The game controller of the run, when there is one; collectibles report to it before any other.
    static inline engine::Ref<ICollectibleDelegate> runDelegate;

    virtual ~ICollectibleDelegate() = default;
    virtual void itemSpawning(Collectible* item) = 0;
    virtual void collectItem(Collectible* item, IColorBall* withBall, engine::GameObject* withPaddle) = 0;
    // Counts num stars for the item (a scene without scoring only shows and sounds them).
    virtual void collectStar(Collectible* item, int num, bool playFX) = 0;
};
