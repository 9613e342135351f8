/*
 * Writes a tier's name in capitals and tints its background images, reporting a missing image
 * without stopping.
 */
#include "screens/GameLevelGroupView.h"

#include <algorithm>
#include <cctype>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"

ENGINE_REGISTER_COMPONENT(GameLevelGroupView);
ENGINE_REGISTER_COMPONENT(LevelSelectGroupHeader);

void GameLevelGroupView::show(const std::string& text, engine::Color color) {
    if (titleLabel) {
        std::string upper = text;
        // toupper is undefined for negative values, which a plain char can hold, so each byte
        // passes through unsigned char.
        std::transform(upper.begin(), upper.end(), upper.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        titleLabel->setText(upper);
    }
    for (auto& image : backgroundImages) {
        if (image)
            image->color = color;
        else
            engine::Log::error("ERROR - missing background image in " + gameObject()->name());
    }
}
