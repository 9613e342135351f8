#pragma once
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"

class Scroll;

// Records which band of a scroll view's content is visible, so that list items can be faded in while
// they are inside it and out while they are not.
class ScrollHider : public engine::Behaviour {
public:
    engine::Ref<Scroll> givenScroll;
    static inline float contentTop = 0.0f;
    static inline float contentBottom = 0.0f;

    template <class F> static void fields(F&) {}

    void awake() override { Setup(); }
    void Setup();
    // Alpha 1 and true for an item in the band, alpha 0 and false otherwise.
    static bool HideObject(engine::GameObject* object, engine::CanvasGroup* group, float position,
                           float height);
};
