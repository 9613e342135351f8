#pragma once
#include <cstdint>
#include <vector>

#include "engine/ui/EventData.h"
#include "engine/ui/Graphic.h"

namespace engine {

// The colours a widget's target graphic is tinted with in each state, faded over fadeDuration seconds
// of real time.
struct ColorBlock {
    Color normalColor = Color::white();
    Color highlightedColor = Color::from32(245, 245, 245);
    Color pressedColor = Color::from32(200, 200, 200);
    Color selectedColor = Color::from32(245, 245, 245);
    Color disabledColor = Color::from32(200, 200, 200, 128);
    float colorMultiplier = 1.0f;
    float fadeDuration = 0.1f;

    template <class F> static void fields(F& f) {
        f("normalColor", &ColorBlock::normalColor);
        f("highlightedColor", &ColorBlock::highlightedColor);
        f("pressedColor", &ColorBlock::pressedColor);
        f("selectedColor", &ColorBlock::selectedColor);
        f("disabledColor", &ColorBlock::disabledColor);
        f("colorMultiplier", &ColorBlock::colorMultiplier);
        f("fadeDuration", &ColorBlock::fadeDuration);
    }
};

// Base of the widgets the player operates (buttons, toggles, sliders, dropdowns, input fields): whether it
// can be used now (its own flag and every canvas group above), and its state (normal, highlighted under
// the pointer, pressed, selected while it has the focus, disabled), shown as a tint of the target graphic.
class Selectable : public UIBehaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    enum class Transition : int32_t { None = 0, ColorTint = 1 };
    enum class SelectionState : int32_t {
        Normal = 0,
        Highlighted = 1,
        Pressed = 2,
        Selected = 3,
        Disabled = 4
    };

    bool interactable = true;
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    Ref<Graphic> targetGraphic;

    template <class F> static void fields(F& f) {
        f("interactable", &Selectable::interactable);
        f("transition", &Selectable::transition);
        f("colors", &Selectable::colors);
        f("targetGraphic", &Selectable::targetGraphic);
    }

    void setInteractable(bool value);
    // Its own flag and every canvas group above allow it, and it is live.
    bool isInteractable() const;
    SelectionState currentSelectionState() const;
    // Held down by a pointer that is still over it.
    bool isPressed() const;
    bool isHighlighted() const;

    void onPointerDown(PointerEventData& e) override;
    void onPointerUp(PointerEventData& e) override;
    void onPointerEnter(PointerEventData& e) override;
    void onPointerExit(PointerEventData& e) override;

    void onEngineEnable() override;
    void onEngineDisable() override;
    void onFieldsLoaded() override;

    // Brings every live widget's state and tint up to date (groups may have changed); once a frame.
    static void refreshAll();

protected:
    // Applies the state's tint when the state changed (or at once when `instant`).
    void evaluateAndTransition(bool instant);
    virtual void doStateTransition(SelectionState state, bool instant);
    // Input fields keep the selection while edited; other widgets do not take it.
    bool hasSelection() const { return mHasSelection; }
    void setHasSelection(bool value);
    bool mayReactTo(const PointerEventData& e) const {
        return isActiveAndEnabled() && isInteractable() && e.button == PointerEventData::InputButton::Left;
    }

private:
    bool mPointerInside = false;
    bool mPointerDown = false;
    bool mHasSelection = false;
    SelectionState mShown = SelectionState::Normal;
    bool mShownValid = false;
};

} // namespace engine
