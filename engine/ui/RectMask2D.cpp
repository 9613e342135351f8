/*
 * Registers an enabled mask in its object's UI node list and takes it out on disable, and reports
 * the masked area as upright screen bounds computed afresh on each call.
 */
#include "engine/ui/RectMask2D.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/UINodes.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(RectMask2D);

void RectMask2D::onEngineEnable() {
    UIBehaviour::onEngineEnable();
    UINodes::add(gameObject(), this, &UINode::masks);
}

void RectMask2D::onEngineDisable() {
    UINodes::remove(gameObject(), this, &UINode::masks);
}

Rect RectMask2D::screenRect() const {
    RectTransform* rt = rectTransform();
    if (!rt)
        return {};
    Vec3 c[4];
    rt->getWorldCorners(c);
    // Rotation or negative scale can put any corner leftmost or lowest, so all four are compared.
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, c[i].x);
        x1 = std::max(x1, c[i].x);
        y0 = std::min(y0, c[i].y);
        y1 = std::max(y1, c[i].y);
    }
    return Rect::minMax(x0, y0, x1, y1);
}

} // namespace engine
