#include "engine/ui/Text.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Text);

TextLayout Text::layout(const TextLayout::Measure& measure) const {
    TextLayout::Settings s;
    s.alignment = alignment;
    s.horizontalOverflow = horizontalOverflow;
    s.verticalOverflow = verticalOverflow;
    s.lineHeight = static_cast<float>(std::max(1, fontSize)) * std::max(0.0f, lineSpacing);
    RectTransform* rt = rectTransform();
    return TextLayout::build(text, rt ? rt->rect() : Rect{}, s, measure);
}

} // namespace engine
