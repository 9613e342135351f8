#pragma once
#include "engine/anim/ColorTarget.h"
#include "engine/math/Color.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class Canvas;

// Base of what the interface draws (images, texts): a colour, whether it catches pointers, and the tint
// that widget transitions fade over the colour (kept apart, so tweens of the colour and a button's
// pressed tint do not fight).
class Graphic : public UIBehaviour, public IColorTarget {
public:
    Color color = Color::white();
    bool raycastTarget = true;

    template <class F> static void fields(F& f) {
        f("color", &Graphic::color);
        f("raycastTarget", &Graphic::raycastTarget);
    }

    // Tweens and animations recolour and fade graphics through these.
    Color getColor() const override { return color; }
    void setColor(Color c) override { color = c; }

    // The nearest live canvas above (or on) this object.
    Canvas* canvas() const;

    // The transition tint, multiplied into the colour when drawn.
    Color tint() const { return mTint; }
    // Fades the tint to `target` over `duration` seconds (real time when ignoreTimeScale); useAlpha false
    // keeps the tint's alpha. A duration of 0 or an inactive object sets it at once.
    void crossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha = true);
    void crossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    bool isFading() const { return mFading; }

    // Whether a pointer at this screen point lands on the graphic (inside its rectangle).
    virtual bool raycast(Vec2 screenPoint) const;

    // Steps every running tint fade (the interface system calls this once a frame).
    static void stepFades(float deltaTime, float unscaledDeltaTime);
    static void dropFades();

private:
    void step(float dt);

    Color mTint = Color::white();
    Color mFadeFrom;
    Color mFadeTo;
    float mFadeElapsed = 0.0f;
    float mFadeDuration = 0.0f;
    bool mFadeUnscaled = true;
    bool mFading = false;
};

} // namespace engine
