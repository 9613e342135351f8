#pragma once

namespace engine {
class GameObject;
}
class Collectible;
class ColorBall;

// The receiver every collectible reports to: its spawning and its pick-up.
class ICollectibleDelegate {
public:
    virtual ~ICollectibleDelegate() = default;
    virtual void itemSpawning(Collectible* item) = 0;
    virtual void collectItem(Collectible* item, ColorBall* withBall, engine::GameObject* withPaddle) = 0;
};
