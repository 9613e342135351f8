/*
 * Sends left clicks and clicks from code through press(), which drops them while the button is
 * disabled or not interactable.
 */
#include "engine/ui/Button.h"

#include "engine/core/ComponentRegistry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Button);

void Button::onPointerClick(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left)
        return;
    press();
}

void Button::press() {
    if (!isActiveAndEnabled() || !isInteractable())
        return;
    onClick.invokeFrom(this);
}

} // namespace engine
