#pragma once

namespace engine {
class Collision2D;
}
class IColorBall;
class LevelItemPlatformerBlock;

// Where a platformer block reports the ball's contacts; the mode decides what a contact does.
class IInteractableBlockGameDelegate {
public:
    virtual ~IInteractableBlockGameDelegate() = default;
    virtual void ballHitBlock(IColorBall* ball, LevelItemPlatformerBlock* item,
                              const engine::Collision2D& collision) = 0;
};
