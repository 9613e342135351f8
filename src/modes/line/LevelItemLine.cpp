/*
 * Registers both track components, and has the end piece repeat
 * LevelItemEnd::disableStarChildrenAspirations after instance start and after an entry update,
 * each time once the inherited work is done.
 */
#include "modes/line/LevelItemLine.h"

#include "engine/core/ComponentRegistry.h"
#include "levels/LevelItemStart.h"

ENGINE_REGISTER_COMPONENT(LevelItemLine);
ENGINE_REGISTER_COMPONENT(LevelItemEndLine);

void LevelItemEndLine::startInstance() {
    LevelItemLine::startInstance();
    LevelItemEnd::disableStarChildrenAspirations(*this);
}

void LevelItemEndLine::updateFromEntry(const LevelLayoutLoader::ObstacleEntry* entry) {
    LevelItemLine::updateFromEntry(entry);
    LevelItemEnd::disableStarChildrenAspirations(*this);
}
