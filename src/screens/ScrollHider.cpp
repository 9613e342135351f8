/*
 * Switches objects between opaque and transparent by whether they lie in the visible span of a
 * scroll's content. Setup stores that span in shared bounds, so it has to run again after the
 * scroll moves before HideObject can give a current answer.
 */
#include "screens/ScrollHider.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/RunScoped.h"
#include "screens/Scroll.h"

ENGINE_REGISTER_COMPONENT(ScrollHider);

void ScrollHider::Setup() {
    givenScroll = gameObject()->getComponent<Scroll>();
    if (!givenScroll || !givenScroll->content || !givenScroll->viewport)
        return;
    const float viewport = givenScroll->viewport->rect().height;
    contentTop =
        (1.0f - givenScroll->verticalNormalizedPosition()) * (givenScroll->content->rect().height - viewport);
    contentBottom = contentTop + viewport;
}

bool ScrollHider::HideObject(engine::GameObject*, engine::CanvasGroup* group, float position, float height) {
    const float p = std::fabs(position);
    // One edge strictly inside is enough: with bounds 200 and 700, position -150 and height 100
    // give edges 150 and 250, so the object shows.
    const bool visible =
        (contentTop < p + height && p + height < contentBottom) || (contentTop < p && p < contentBottom);
    const float alpha = visible ? 1.0f : 0.0f;
    if (group && group->alpha != alpha)
        group->alpha = alpha;
    return visible;
}

ENGINE_RESET_EACH_RUN(ScrollHider) {
    ScrollHider::contentTop = 0.0f;
    ScrollHider::contentBottom = 0.0f;
}
