/*
 * Turns pointer, focus and enable events into one of five states and fades the target graphic to
 * that state's tint. The handlers record a flag and call evaluateAndTransition, which works the
 * state out afresh and passes it to doStateTransition when it differs from the one last shown. A
 * shared list of enabled widgets lets refreshAll pick up changes that raise no event here, such as
 * a canvas group above being switched off.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>

#include "engine/ui/CanvasGroup.h"

namespace engine {
namespace {
// Holds raw pointers, so an entry stays valid only because onEngineDisable takes it out again.
std::vector<Selectable*>& live() {
    static std::vector<Selectable*> v;
    return v;
}
} // namespace

void Selectable::onEngineEnable() {
    UIBehaviour::onEngineEnable();
    live().push_back(this);
    if (!targetGraphic)
        targetGraphic = getComponent<Graphic>();
    // Instant, so the widget appears in its tint instead of fading into it.
    evaluateAndTransition(true);
}

void Selectable::onEngineDisable() {
    auto& v = live();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    // A press, hover or focus cut short by disabling must not still count when the widget comes
    // back.
    mPointerInside = mPointerDown = mHasSelection = false;
    mShownValid = false;
    if (Graphic* g = targetGraphic.get(); g && transition == Transition::ColorTint)
        g->crossFadeColor(colors.normalColor * colors.colorMultiplier, 0.0f, true);
}

void Selectable::onFieldsLoaded() {
    // Loaded colours can differ while the state stays the same; forgetting the shown state makes
    // the next evaluation apply them.
    mShownValid = false;
}

void Selectable::setInteractable(bool value) {
    if (interactable == value)
        return;
    interactable = value;
    evaluateAndTransition(false);
}

bool Selectable::isInteractable() const {
    return interactable && CanvasGroup::stateAt(transform()).interactable;
}

// The order of the tests is the priority. A held button whose pointer slides off becomes Selected
// or Normal, and is Pressed again when the pointer returns, because mPointerDown stays set.
Selectable::SelectionState Selectable::currentSelectionState() const {
    if (!isInteractable())
        return SelectionState::Disabled;
    if (mPointerDown && mPointerInside)
        return SelectionState::Pressed;
    if (mHasSelection)
        return SelectionState::Selected;
    if (mPointerInside)
        return SelectionState::Highlighted;
    return SelectionState::Normal;
}

bool Selectable::isPressed() const {
    return isActiveAndEnabled() && isInteractable() && mPointerDown && mPointerInside;
}

bool Selectable::isHighlighted() const {
    return isActiveAndEnabled() && isInteractable() && mPointerInside;
}

void Selectable::setHasSelection(bool value) {
    mHasSelection = value;
    evaluateAndTransition(false);
}

void Selectable::evaluateAndTransition(bool instant) {
    if (!isActiveAndEnabled())
        return;
    SelectionState s = currentSelectionState();
    // An instant call goes through even for an unchanged state, which reapplies the tint.
    if (mShownValid && s == mShown && !instant)
        return;
    mShown = s;
    mShownValid = true;
    doStateTransition(s, instant);
}

void Selectable::doStateTransition(SelectionState state, bool instant) {
    if (transition != Transition::ColorTint)
        return;
    Graphic* g = targetGraphic.get();
    if (!g)
        return;
    Color c = colors.normalColor;
    switch (state) {
    case SelectionState::Highlighted:
        c = colors.highlightedColor;
        break;
    case SelectionState::Pressed:
        c = colors.pressedColor;
        break;
    case SelectionState::Selected:
        c = colors.selectedColor;
        break;
    case SelectionState::Disabled:
        c = colors.disabledColor;
        break;
    case SelectionState::Normal:
        break;
    }
    g->crossFadeColor(c * colors.colorMultiplier, instant ? 0.0f : colors.fadeDuration, true);
}

void Selectable::onPointerDown(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left)
        return;
    mPointerDown = true;
    evaluateAndTransition(false);
}

void Selectable::onPointerUp(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left)
        return;
    mPointerDown = false;
    evaluateAndTransition(false);
}

void Selectable::onPointerEnter(PointerEventData&) {
    mPointerInside = true;
    evaluateAndTransition(false);
}

void Selectable::onPointerExit(PointerEventData&) {
    mPointerInside = false;
    evaluateAndTransition(false);
}

void Selectable::refreshAll() {
    // Walks a copy, since a transition may enable or disable widgets and so change the list; each
    // reference is tested before use.
    std::vector<Ref<Selectable>> all(live().begin(), live().end());
    for (auto& s : all)
        if (s)
            s->evaluateAndTransition(false);
}

} // namespace engine
