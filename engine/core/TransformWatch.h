#pragma once
// Engine-internal: what a transform tells the interface's layout about its rectangles. Game code never
// includes this header.

namespace engine {
class Transform;
namespace detail {

struct RectTransformWatch {
    // A rectangle's local position was set (by a tween, game code or the layout itself).
    void (*positionSet)(Transform* rect) = nullptr;
    // A rectangle was given another parent (called for the moved one only).
    void (*parentChanged)(Transform* rect) = nullptr;
};

RectTransformWatch& rectTransformWatch();

} // namespace detail
} // namespace engine
