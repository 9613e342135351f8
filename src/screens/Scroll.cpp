/*
 * Moves content vertically inside a viewport. Drag and wheel steps go through pushOffset, which
 * records each step and applies it at once; a release averages the recorded steps into a velocity
 * that the late update then spends frame by frame. These movements share OffsetContent, which
 * clamps the position and notifies listeners, while setting the normalized position clamps by
 * itself and notifies only when the value changed.
 */
#include "screens/Scroll.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Canvas.h"

ENGINE_REGISTER_COMPONENT(Scroll);

void Scroll::awake() {
    // The root of the hierarchy is the canvas the pointer positions are converted into.
    engine::Transform* root = transform();
    while (root->parent())
        root = root->parent();
    canvasRect = engine::RectTransform::cast(root);
}

void Scroll::onEnable() {
    ManagedUpdateController::RegisterLateUpdate(this);
}

void Scroll::onDisable() {
    ManagedUpdateController::UnregisterLateUpdate(this);
}

void Scroll::onDestroy() {
    // Repeats the removal done on disabling, so the update controller keeps no pointer to a
    // destroyed object.
    ManagedUpdateController::UnregisterLateUpdate(this);
}

float Scroll::contentPosition() const {
    return content ? content->localPosition().y : 0.0f;
}

float Scroll::CaculateDeltaSize() const {
    if (!content || !viewport)
        return 0.0f;
    return std::max(0.0f, content->rect().height - viewport->rect().height);
}

float Scroll::verticalNormalizedPosition() const {
    const float d = CaculateDeltaSize();
    // The test avoids a division by zero when the content fits. With content 1500 high in a
    // viewport of 500 the range is 1000, so an offset of 250 gives 0.75.
    return d == 0.0f ? 0.0f : 1.0f - contentPosition() / d;
}

void Scroll::verticalNormalizedPosition(float value) {
    if (!content)
        return;
    const float before = verticalNormalizedPosition();
    value = std::clamp(value, 0.0f, 1.0f);
    const engine::Vec3 p = content->localPosition();
    content->setLocalPosition({p.x, std::max(0.0f, (1.0f - value) * CaculateDeltaSize()), p.z});
    if (verticalNormalizedPosition() != before)
        onValueChanged.invokeFrom(this);
}

void Scroll::OffsetContent(float step) {
    if (content) {
        const engine::Vec3 p = content->localPosition();
        // Limits the offset to the scrollable range: at 950 of 1000, a step of 100 stops at 1000.
        const float y = std::max(0.0f, std::min(CaculateDeltaSize(), p.y + step));
        if (y != p.y)
            content->setLocalPosition({p.x, y, p.z});
    }
    // Raised even when the content did not move, so listeners also hear of a size change.
    onValueChanged.invokeFrom(this);
}

engine::Vec2 Scroll::toCanvas(engine::Vec2 screen) const {
    const engine::Vec2 pixels = engine::Canvas::screenSize();
    // At least one pixel, so a screen size of 0 can't cause a division by zero.
    const float w = std::max(1.0f, pixels.x);
    const float h = std::max(1.0f, pixels.y);
    const engine::Rect canvas = canvasRect ? canvasRect->rect() : engine::Rect(0.0f, 0.0f, w, h);
    return {screen.x / w * canvas.width, screen.y / h * canvas.height};
}

void Scroll::pushOffset(float step) {
    offsets.push_back(step);
    // Drops the oldest step beyond the window: with 4 averaged, the fifth pushes out the first. A
    // window of 0 keeps none, yet the step still moves the content.
    if (static_cast<int>(offsets.size()) > std::max(0, offsetsAveraged))
        offsets.erase(offsets.begin());
    OffsetContent(step);
}

void Scroll::pointerDown(engine::Vec2 screen) {
    // A new press stops a running fling.
    velocity = 0.0f;
    dragCoordinates.clear();
    offsets.clear();
    dragCoordinates.push_back(toCanvas(screen));
    mInGesture = true;
}

void Scroll::drag(engine::Vec2 screen) {
    dragCoordinates.push_back(toCanvas(screen));
    // A single point has nothing to be compared with and only serves as the start of the next
    // step.
    if (dragCoordinates.size() < 2)
        return;
    const size_t n = dragCoordinates.size();
    pushOffset(dragCoordinates[n - 1].y - dragCoordinates[n - 2].y);
}

void Scroll::pointerUp(engine::Vec2 screen) {
    // The release point counts as a last step, so lifting the finger without moving adds a 0 that
    // slows the fling.
    drag(screen);
    // Always over the full window of steps, also when fewer were recorded.
    float sum = 0.0f;
    for (float step : offsets)
        sum += step;
    // Steps of 10, 20 and 0 with a window of 4 give 30 / 4 = 7.5.
    velocity = offsetsAveraged > 0 ? sum / static_cast<float>(offsetsAveraged) : 0.0f;
    dragCoordinates.clear();
    offsets.clear();
    mInGesture = false;
}

void Scroll::wheel(engine::Vec2 step) {
    pushOffset(toCanvas(step).y * scrollSensitivity);
}

void Scroll::onInitializePotentialDrag(engine::PointerEventData& e) {
    // Offered on every press beneath the scroll, the buttons' included.
    pointerDown(e.position);
}

void Scroll::onDrag(engine::PointerEventData& e) {
    drag(e.position);
}

void Scroll::onEndDrag(engine::PointerEventData& e) {
    if (mInGesture)
        pointerUp(e.position);
}

void Scroll::onScroll(engine::PointerEventData& e) {
    // A notch away from the player shows what lies above, as a finger drawing the list down does.
    pushOffset(-e.scrollDelta.y * wheelNotch * scrollSensitivity);
}

void Scroll::ManagedLateUpdate() {
    if (viewport && content) {
        const engine::Rect v = viewport->rect();
        const engine::Rect c = content->rect();
        // Without a fling, a changed size leads to a step of 0, which brings the content back
        // within its new range.
        if (v != viewportOld || c != contentOld) {
            viewportOld = v;
            contentOld = c;
            changesMade = true;
        }
    }
    if (velocity != 0.0f) {
        changesMade = true;
        const float sign = velocity > 0.0f ? 1.0f : -1.0f;
        // Rounding down lets the fling reach exactly 0: at the default rate a velocity of 10
        // becomes 8, and 1 becomes 0.
        velocity = sign * std::floor(std::fabs(velocity) * (1.0f - decelration));
        offset = velocity;
    }
    if (changesMade) {
        OffsetContent(offset);
        changesMade = false;
        offset = 0.0f;
    }
}
