/*
 * Checks the element's position each frame and switches the children only when the result differs
 * from isVisible, which show keeps in step. Without a camera, update does nothing and the children
 * stay as awake left them, shown.
 */
#include "framework/BannerViewDisabler.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/render/Screen.h"
#include "framework/Extensions.h"

ENGINE_REGISTER_COMPONENT(BannerViewDisabler);

void BannerViewDisabler::awake() {
    mRect = dynamic_cast<engine::RectTransform*>(transform());
    if (engine::GameObject* tagged = engine::GameObject::findWithTag("UI Camera"))
        cameraUI = tagged->getComponentInChildren<engine::Camera>(true);
    // A list filled in beforehand is kept. Otherwise the direct children present now are taken, so
    // ones added later are not switched.
    if (children.empty())
        for (engine::Transform* child : transform()->children())
            children.emplace_back(child->gameObject());
    show(true);
}

void BannerViewDisabler::update() {
    if (!cameraUI)
        return;
    const bool visible = gameObject()->activeInHierarchy() && onScreen();
    if (visible && !isVisible)
        show(true);
    else if (!visible && isVisible)
        show(false);
}

bool BannerViewDisabler::onScreen() const {
    if (!mRect)
        return false;
    engine::Vec3 corners[4];
    mRect->getWorldCorners(corners);
    const float height = static_cast<float>(engine::Screen::height());
    // One corner with y from 0 to the screen height is enough; x is not looked at, so moving
    // sideways alone does not count as leaving.
    for (const engine::Vec3& corner : corners) {
        const float y = cameraUI->worldToScreenPoint(corner).y;
        if (y >= 0.0f && y <= height)
            return true;
    }
    return false;
}

void BannerViewDisabler::show(bool visible) {
    isVisible = visible;
    for (auto& child : children) {
        if (visible)
            Extensions::Activate(child);
        else
            Extensions::Deactivate(child);
    }
}
