#pragma once
#include <cstdint>

#include "engine/ui/LayoutController.h"

namespace engine {

// Sizes its own rectangle to its layout sizes on each axis it fits (a scroll view's content to its
// rows, a label to its text), keeping the anchors.
class ContentSizeFitter : public LayoutController {
public:
    enum class FitMode : int32_t { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    template <class F> static void fields(F& f) {
        f("horizontalFit", &ContentSizeFitter::horizontalFit);
        f("verticalFit", &ContentSizeFitter::verticalFit);
    }

    bool controlsSelf() const override { return true; }
    void setLayoutHorizontal() override { fit(0); }
    void setLayoutVertical() override { fit(1); }

private:
    void fit(int axis);
};

} // namespace engine
