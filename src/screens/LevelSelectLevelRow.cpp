/*
 * Hides a row's buttons and brings them back one slot at a time.
 */
#include "screens/LevelSelectLevelRow.h"

#include "engine/core/ComponentRegistry.h"
#include "screens/LevelSelectLevelView.h"

ENGINE_REGISTER_COMPONENT(LevelSelectLevelRow);

// Empty slots are skipped.
void LevelSelectLevelRow::clear() {
    for (auto& view : levelViews)
        if (view)
            view->hide();
}

// Only activates the object; the caller still has to call setLevel() to undo hide().
LevelSelectLevelView* LevelSelectLevelRow::activateSlot(int slot) {
    if (slot < 0 || slot >= static_cast<int>(levelViews.size()) || !levelViews[static_cast<size_t>(slot)])
        return nullptr;
    LevelSelectLevelView* view = levelViews[static_cast<size_t>(slot)].get();
    view->gameObject()->setActive(true);
    return view;
}
