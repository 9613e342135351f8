#pragma once
#include <cstdint>
#include <initializer_list>

// The physics and rendering layers that play refers to by number, and the masks that physics
// queries take (bit n for layer n).
//
// Which layers meet in the physics world (set as each run starts, collisionMask below):
// - PhysicsFX and BoundaryFX meet each other only: effects bounce off the see-through view edges,
//   while the ball, obstacles and paddles pass through both.
// - BallCollideOnly meets the ball only (GameBalls, and Player for a ball still on its template's
//   layer).
// - Obstacles do not meet Obstacles: the coloured parts and the pickups that fall or sit among them
//   answer only the ball, the paddles (GamePaddles) and the physical obstacles (PhysicalObstacles),
//   so a level of overlapping stars costs one contact per star and ball, not one per pair of stars.
// - Every other pair meets: the ball (GameBalls) meets the walls (Boundary), the obstacles, the
//   paddles, the physical obstacles and other balls; paddles and physical obstacles meet the ball,
//   the walls and the obstacles.
class LayerModel {
public:
    enum Presets : int32_t {
        Default = 0,
        TransparentFX = 1,
        IgnoreRaycast = 2,
        Water = 4,
        UI = 5,
        Player = 8,
        Boundary = 9,
        Sky = 10,
        SkyGlare = 11,
        PhysicsFX = 13,
        GameBalls = 14,
        Obstacles = 15,
        UIOverride = 16,
        GamePaddles = 17,
        BoundaryFX = 18,
        PhysicalObstacles = 19,
        BallCollideOnly = 20,
    };

    // Layers 0 to 27.
    static constexpr uint32_t All = 0x0FFFFFFFu;

    static constexpr uint32_t MaskIn(int layer) { return 1u << (static_cast<uint32_t>(layer) & 31u); }
    static constexpr uint32_t MaskOut(uint32_t mask, std::initializer_list<int> layers) {
        for (int layer : layers)
            mask &= ~MaskIn(layer);
        return mask;
    }
    static constexpr uint32_t MaskOut(uint32_t mask, int layer) { return mask & ~MaskIn(layer); }
    static constexpr uint32_t MaskOut(uint32_t mask, int a, int b) { return MaskOut(mask, {a, b}); }
    static constexpr uint32_t MaskOut(uint32_t mask, int a, int b, int c) { return MaskOut(mask, {a, b, c}); }
    static constexpr uint32_t MaskOut(uint32_t mask, int a, int b, int c, int d) {
        return MaskOut(mask, {a, b, c, d});
    }

    // The layers that colliders on `layer` meet (symmetric: a meets b exactly when b meets a).
    static constexpr uint32_t collisionMask(int layer) {
        constexpr uint32_t effects = (1u << PhysicsFX) | (1u << BoundaryFX);
        constexpr uint32_t balls = (1u << GameBalls) | (1u << Player);
        constexpr uint32_t everyLayer = 0xFFFFFFFFu;
        const uint32_t self = MaskIn(layer);
        if (self & effects)
            return effects;
        if (layer == BallCollideOnly)
            return balls;
        uint32_t mask = everyLayer & ~effects & ~MaskIn(BallCollideOnly);
        if (self & balls)
            mask |= MaskIn(BallCollideOnly);
        if (layer == Obstacles)
            mask &= ~MaskIn(Obstacles);
        return mask;
    }
    // Puts collisionMask of every layer into the physics world's matrix.
    static void applyCollisionMatrix();
};
