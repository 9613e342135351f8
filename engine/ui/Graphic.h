#pragma once
#include "engine/anim/ColorTarget.h"
#include "engine/math/Color.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class Canvas;
class Texture;

// What the interface's drawing pass hands each graphic: the alpha of its canvas groups and how many
// screen pixels one canvas unit covers (texts are rasterised at that size).
struct UIDrawContext {
    float groupAlpha = 1.0f;
    float pixelsPerUnit = 1.0f;
};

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

    void onEngineEnable() override;
    void onEngineDisable() override;

    // Whether a pointer at this screen point lands on the graphic (inside its rectangle as laid out:
    // the event system lays the canvases out before it asks).

    virtual bool raycast(Vec2 screenPoint) const;

    // The colour the pass draws with: colour times tint, its alpha times the groups' alpha.
    Color drawColor(float groupAlpha) const;
    // Draws the graphic in `color`, moved by `offset` canvas units in its own plane (outlines draw it
    // four times offset behind itself).
    virtual void draw(const UIDrawContext& ctx, Color color, Vec2 offset) const {}

    // Steps every running tint fade (the interface system calls this once a frame).
    static void stepFades(float deltaTime, float unscaledDeltaTime);
    static void dropFades();

protected:
    // A textured (or, without a texture, solid) quad over a rectangle of the graphic's local space.
    // Snapped, its corners go to whole screen pixels, so that pieces drawn side by side (a sliced
    // image) meet without a seam.
    void drawLocalQuad(const Rect& local, Vec2 offset, const Texture* texture, const Rect& uv, Color color,
                       bool snapToPixels = false) const;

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
