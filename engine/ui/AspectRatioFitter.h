#pragma once
#include <cstdint>

#include "engine/ui/LayoutController.h"

namespace engine {

// Keeps its rectangle at a width-to-height ratio: one side follows the other, or the rectangle fits
// inside its parent (or covers it) at that ratio, centred on its pivot.
class AspectRatioFitter : public LayoutController {
public:
    enum class AspectMode : int32_t {
        None = 0,
        WidthControlsHeight = 1,
        HeightControlsWidth = 2,
        FitInParent = 3,
        EnvelopeParent = 4,
    };

    AspectMode aspectMode = AspectMode::None;
    // Width over height; kept between 0.001 and 1000.
    float aspectRatio = 1.0f;

    template <class F> static void fields(F& f) {
        f("aspectMode", &AspectRatioFitter::aspectMode);
        f("aspectRatio", &AspectRatioFitter::aspectRatio);
    }

    void setAspectMode(AspectMode mode);
    void setAspectRatio(float ratio);
    // The ratio as used.
    float ratio() const;

    bool controlsSelf() const override { return true; }
    void setLayoutHorizontal() override;
    void setLayoutVertical() override;

private:
    void fitParent();
};

} // namespace engine
