/*
 * Chooses the item manager afresh on each call, layout model before editor fallback.
 */
#include "levels/ILevelItemManager.h"

#include "levels/LevelLayoutModel.h"

ILevelItemManager* ILevelItemManager::current() {
    if (LevelLayoutModel* model = LevelLayoutModel::Instance.get())
        return model;
    return editorFallback.get();
}
