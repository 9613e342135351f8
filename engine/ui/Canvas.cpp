/*
 * Fits root canvases to the screen and works out nesting, scale and draw order from the canvases
 * above. A canvas is listed on its object's node from awake to destruction, so the walks up the
 * parents also see disabled ones, but in the live list only while enabled. Enabling a root lays it
 * out at once: updateLayout() poses and sizes the root rectangle first, then lays out the subtree
 * against that size.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/ComponentRegistry.h"
#include "engine/render/Screen.h"
#include "engine/ui/UINodes.h"
#include "engine/ui/UISystem.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Canvas);

namespace {
std::vector<Canvas*>& live() {
    static std::vector<Canvas*> v;
    return v;
}
std::optional<Vec2>& screenOverride() {
    static std::optional<Vec2> v;
    return v;
}
// An object without a node gives a shared empty list, so callers can loop over the result without
// a check.
const std::vector<Canvas*>& canvasesOn(const Transform* t) {
    static const std::vector<Canvas*> none;
    const UINode* n = UINodes::find(t->gameObject());
    return n ? n->canvases : none;
}
} // namespace

void Canvas::awake() {
    UINodes::add(gameObject(), this, &UINode::canvases);
}

void Canvas::onDestroy() {
    UINodes::remove(gameObject(), this, &UINode::canvases);
}

Vec2 Canvas::screenSize() {
    if (screenOverride())
        return *screenOverride();
    // At least one pixel a side, so the logarithms in computeScaleFactor() stay finite.
    return {static_cast<float>(std::max(1, Screen::width())),
            static_cast<float>(std::max(1, Screen::height()))};
}

void Canvas::setScreenSize(Vec2 pixels) {
    // The order of the arguments matters: std::max returns its first one when the second is NaN,
    // so a NaN side becomes 1 as well.
    screenOverride() = Vec2{std::max(1.0f, pixels.x), std::max(1.0f, pixels.y)};
}

void Canvas::clearScreenSize() {
    screenOverride().reset();
}

const std::vector<Canvas*>& Canvas::liveCanvases() {
    return live();
}

void Canvas::onEngineEnable() {
    UIBehaviour::onEngineEnable();
    detail::ensureUISystem();
    live().push_back(this);
    if (isRootCanvas())
        updateLayout();
}

void Canvas::onEngineDisable() {
    auto& v = live();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

// A canvas stays nested while a canvas above it is disabled: the disabled one hides it, it does not
// make it a root that covers the screen.
bool Canvas::isRootCanvas() const {
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (!canvasesOn(t).empty())
            return false;
    return true;
}

bool Canvas::isHidden() const {
    if (!isActiveAndEnabled())
        return true;
    for (Transform* t = transform()->parent(); t; t = t->parent())
        for (Canvas* c : canvasesOn(t))
            if (!c->enabled())
                return true;
    return false;
}

Canvas* Canvas::rootCanvas() const {
    Canvas* top = const_cast<Canvas*>(this);
    for (Transform* t = transform()->parent(); t; t = t->parent())
        for (Canvas* c : canvasesOn(t))
            top = c;
    return top;
}

float Canvas::computeScaleFactor(Vec2 screen) const {
    // Designer values that make no scale (zero or negative sizes) fall back to pixels as they are.
    auto usable = [](float s) { return std::isfinite(s) && s > 1e-4f && s < 1e4f; };
    if (uiScaleMode == ScaleMode::ConstantPixelSize)
        return usable(constantScaleFactor) ? constantScaleFactor : 1.0f;
    // Written as negated comparisons so that NaN is refused too.
    if (!(referenceResolution.x > 0.0f) || !(referenceResolution.y > 0.0f))
        return 1.0f;
    float match = std::isfinite(matchWidthOrHeight) ? std::clamp(matchWidthOrHeight, 0.0f, 1.0f) : 0.0f;
    float logW = std::log2(screen.x / referenceResolution.x);
    float logH = std::log2(screen.y / referenceResolution.y);
    // Blended in logarithms so that doubling one side and halving the other cancel out. With a
    // reference of 800 by 600, a screen of 1600 by 300 and match 0.5, the logs are 1 and -1 and
    // the scale is 1; a plain average of 2 and 0.5 would give 1.25.
    float s = std::exp2(logW + (logH - logW) * match);
    return usable(s) ? s : 1.0f;
}

float Canvas::scaleFactor() const {
    // The root's settings decide; those of a nested canvas have no effect on its scale.
    const Canvas* root = rootCanvas();
    return root->computeScaleFactor(screenSize());
}

int Canvas::renderOrder() const {
    if (overrideSorting || isRootCanvas())
        return sortingOrder;
    for (Transform* t = transform()->parent(); t; t = t->parent())
        for (Canvas* c : canvasesOn(t))
            if (c->overrideSorting || c->isRootCanvas())
                return c->sortingOrder;
    return sortingOrder;
}

void Canvas::updateLayout() {
    fitScreen();
    if (RectTransform* rt = rectTransform())
        rt->layoutSubtree();
}

void Canvas::fitScreen() {
    RectTransform* rt = rectTransform();
    if (!rt)
        return;
    if (!isRootCanvas())
        return;
    Vec2 screen = screenSize();
    float s = computeScaleFactor(screen);
    // The root rectangle is the screen: world units under it are screen pixels, whatever plain
    // transforms above it do, so the pose it needs in the world is undone through its parent's.
    Quat rotation = Quat::identity();
    Vec3 scale{s, s, 1.0f};
    Vec2 centre = screen * 0.5f;
    if (Transform* parent = rt->parent()) {
        // The present world depth is fed in because under a tilted parent the local x and y depend
        // on it; only those two are taken from the result.
        Vec3 world{centre.x, centre.y, parent->transformPoint(rt->localPosition()).z};
        Vec3 local = parent->inverseTransformPoint(world);
        Vec3 ps = parent->lossyScale();
        // A parent axis scaled to almost nothing can't be undone, so the value is kept undivided
        // rather than becoming infinite.
        auto div = [](float a, float b) { return std::fabs(b) > 1e-12f ? a / b : a; };
        rotation = parent->rotation().inverse();
        scale = {div(s, ps.x), div(s, ps.y), div(1.0f, ps.z)};
        centre = local.xy();
    }
    if (rt->localRotation() != rotation)
        rt->setLocalRotation(rotation);
    if (rt->localScale() != scale)
        rt->setLocalScale(scale);
    rt->setAnchors(Vec2::zero(), Vec2::zero());
    rt->setPivot({0.5f, 0.5f});
    // Both anchors are at one point, so the size delta is the size itself. At scale 2 a 1920 by
    // 1080 screen gives 960 by 540 units, which the scale brings back to the full screen.
    // computeScaleFactor() never returns zero, so the division holds.
    rt->setSizeDelta(screen / s);
    if (rt->anchoredPosition() != centre)
        rt->setAnchoredPosition(centre);
}

} // namespace engine
