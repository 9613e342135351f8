/*
 * Keeps graphics registered with their UI node while enabled, fades their tint over time and turns
 * local rectangles into screen quads. A cross fade records its start, target and clock on the
 * graphic and enters it in a shared list; stepFades advances that list and drops finished or
 * destroyed entries. drawColor then picks up whatever tint the fade has reached.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Time.h"
#include "engine/render/Draw.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UINodes.h"

namespace engine {
namespace {
std::vector<Ref<Graphic>>& fading() {
    static std::vector<Ref<Graphic>> v;
    return v;
}
} // namespace

void Graphic::onEngineEnable() {
    UIBehaviour::onEngineEnable();
    UINodes::add(gameObject(), this, &UINode::graphics);
}

void Graphic::onEngineDisable() {
    UINodes::remove(gameObject(), this, &UINode::graphics);
}

Canvas* Graphic::canvas() const {
    // The climb starts at the object itself and passes over canvases that are disabled.
    for (Transform* t = transform(); t; t = t->parent())
        if (const UINode* n = UINodes::find(t->gameObject()))
            for (Canvas* c : n->canvases)
                if (c->isActiveAndEnabled())
                    return c;
    return nullptr;
}

void Graphic::crossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha) {
    if (!useAlpha)
        target.a = mTint.a;
    // Besides setting the tint at once, this keeps a zero duration from reaching the division in
    // step.
    if (duration <= 0.0f || !isActiveAndEnabled()) {
        mTint = target;
        mFading = false;
        return;
    }
    // Starting from the present tint lets a new fade take over a running one without a jump.
    mFadeFrom = mTint;
    mFadeTo = target;
    mFadeElapsed = 0.0f;
    mFadeDuration = duration;
    mFadeUnscaled = ignoreTimeScale;
    if (!mFading)
        fading().emplace_back(this);
    mFading = true;
}

void Graphic::crossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    // The colour channels aim at their present values, so a colour fade in progress stops where it
    // is and only alpha moves on.
    crossFadeColor(mTint.withAlpha(alpha), duration, ignoreTimeScale, true);
}

void Graphic::step(float dt) {
    mFadeElapsed += dt;
    // Within kSlack of the end, t becomes exactly 1, so the fade lands on its target and finishes.
    // A fade of 0.2 seconds is at t = 0.25 after 0.05.
    float t = mFadeElapsed + Time::kSlack >= mFadeDuration
                  ? 1.0f
                  : std::clamp(mFadeElapsed / mFadeDuration, 0.0f, 1.0f);
    mTint = Color::lerpUnclamped(mFadeFrom, mFadeTo, t);
    if (t >= 1.0f)
        mFading = false;
}

void Graphic::stepFades(float deltaTime, float unscaledDeltaTime) {
    auto& v = fading();
    // Steps may start new fades; only the ones present now are stepped.
    size_t n = v.size();
    // Indices stay valid if the list grows and reallocates during the loop; erasing waits until it
    // is over.
    for (size_t i = 0; i < n; ++i) {
        Graphic* g = v[i].get();
        if (g && g->mFading)
            g->step(g->mFadeUnscaled ? unscaledDeltaTime : deltaTime);
    }
    v.erase(std::remove_if(v.begin(), v.end(), [](const Ref<Graphic>& r) { return !r || !r->mFading; }),
            v.end());
}

void Graphic::dropFades() {
    fading().clear();
}

Color Graphic::drawColor(float groupAlpha) const {
    // A colour alpha of 0.8, a tint alpha of 0.5 and a group alpha of 0.5 draw at 0.2.
    Color c = color * mTint;
    c.a *= groupAlpha;
    return c;
}

void Graphic::drawLocalQuad(const Rect& local, Vec2 offset, const Texture* texture, const Rect& uv, Color c,
                            bool snapToPixels) const {
    const Mat4& m = transform()->localToWorldMatrix();
    Vec2 corners[4];
    const Vec2 at[4] = {{local.xMin(), local.yMin()},
                        {local.xMax(), local.yMin()},
                        {local.xMax(), local.yMax()},
                        {local.xMin(), local.yMax()}};
    for (int i = 0; i < 4; ++i) {
        // The offset is added before the transform, so it turns and scales with the graphic.
        corners[i] = m.multiplyPoint3x4(Vec3(at[i] + offset)).xy();
        // Nonsense sizes or positions from outside draw nothing.
        if (!std::isfinite(corners[i].x) || !std::isfinite(corners[i].y))
            return;
        if (snapToPixels)
            corners[i] = {std::round(corners[i].x), std::round(corners[i].y)};
    }

    // An opaque fill needs no blending, which the software renderer does a pixel at a time.
    Draw::quad(texture, corners, uv, c, !texture && c.a >= 1.0f ? BlendMode::Opaque : BlendMode::Alpha);
}

bool Graphic::raycast(Vec2 screenPoint) const {

    RectTransform* rt = rectTransform();
    return rt && rt->hitTest(screenPoint);
}

} // namespace engine
