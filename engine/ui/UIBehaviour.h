#pragma once
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// Base of the interface components: they live on rectangle transforms, and one is swapped in for a plain
// transform when the component first goes live (objects built by hand need no extra step).
class UIBehaviour : public Behaviour {
public:
    RectTransform* rectTransform() const { return RectTransform::cast(transform()); }

    void onEngineEnable() override { RectTransform::require(this); }
};

} // namespace engine
