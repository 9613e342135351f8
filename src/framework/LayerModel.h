#pragma once
#include <cstdint>
#include <initializer_list>

// The physics and rendering layers that play refers to by number, and the masks that physics
// queries take (bit n for layer n).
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
};
