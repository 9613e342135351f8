/*
 * Keeps one process-wide record and wipes it at every set-up, carrying only the set-up count over.
 */
#include "levels/LevelPlayRecord.h"

LevelPlayRecord& LevelPlayRecord::last() {
    static LevelPlayRecord record;
    return record;
}

void LevelPlayRecord::beginSetup(AppModel::Mode mode) {
    LevelPlayRecord& r = last();
    const int setups = r.sceneSetups + 1;
    r = LevelPlayRecord{};
    r.sceneSetups = setups;
    r.mode = mode;
}
