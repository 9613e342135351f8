/*
 * Shows the mode's title with a padded level number, or without one.
 */
#include "screens/ModeTitleView.h"

#include <cstdio>

#include "engine/core/ComponentRegistry.h"
#include "engine/render/TextRenderer.h"
#include "framework/AppModel.h"
#include "levels/GameModeModel.h"

ENGINE_REGISTER_COMPONENT(ModeTitleView);

void ModeTitleView::show(const std::string& text, int level) {
    title = text;
    digits.clear();
    if (!GameModeModel::isEndless(AppModel::ActiveMode()) && level >= 0) {
        char buffer[16];
        // Three digits is a minimum width: level 0 gives "001", 41 gives "042", and 999 gives
        // "1000".
        std::snprintf(buffer, sizeof buffer, "%03d", level + 1);
        digits = buffer;
    }
    if (titleText)
        titleText->text = title;
    if (levelText)
        levelText->text = digits;
    gameObject()->setActive(true);
}
