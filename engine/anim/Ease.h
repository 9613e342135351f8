#pragma once
#include <cstdint>

namespace engine {

// The tweening package's easing shapes (the usual Penner set): each maps progress 0..1 to eased
// progress, starting at 0 and ending at 1; Back and Elastic overshoot on the way.
enum class Ease : int32_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// Eased progress; t is clamped to 0..1.
float applyEase(Ease ease, float t);

} // namespace engine
