#pragma once
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

// A widget that runs its click event when tapped or clicked (pressed and released over it, without the
// press turning into a drag), while it is interactable.
class Button : public Selectable, public IPointerClickHandler {
public:
    UIEvent<> onClick;

    template <class F> static void fields(F& f) {
        Selectable::fields(f);
        f("onClick", &Button::onClick);
    }

    void onPointerClick(PointerEventData& e) override;
    // Clicks the button from code, as a tap would (nothing when it is not interactable).
    void press();
};

} // namespace engine
