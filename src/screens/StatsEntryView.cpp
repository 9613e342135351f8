/*
 * Writes one key, value and icon set into a row, hiding the parts that were not given.
 */
#include "screens/StatsEntryView.h"

#include "engine/core/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(StatsEntryView);

namespace {

// Without a sprite the image is disabled and keeps its old one.
void showIcon(engine::Image* image, std::shared_ptr<engine::Sprite> sprite) {
    if (!image)
        return;
    image->setEnabled(sprite != nullptr);
    if (sprite)
        image->sprite = std::move(sprite);
}

} // namespace

void StatsEntryView::show(const std::string& key, const std::optional<std::string>& value,
                          std::shared_ptr<engine::Sprite> icon1, std::shared_ptr<engine::Sprite> icon2,
                          std::shared_ptr<engine::Sprite> icon3) {
    if (statKey)
        statKey->text = key;
    if (statValue) {
        // A missing value disables the text, whereas an empty string leaves it enabled.
        statValue->setEnabled(value.has_value());
        if (value)
            statValue->text = *value;
    }
    showIcon(iconImage1.get(), std::move(icon1));
    showIcon(iconImage2.get(), std::move(icon2));
    showIcon(iconImage3.get(), std::move(icon3));
}
