/*
 * Spends a schedule row's repeats: a canSpawn that answers true has already taken one off, so it
 * is asked after the other conditions.
 */
#include "levels/EndlessScheduleEntries.h"

bool EndlessStarScheduleEntry::canSpawn() {
    if (remaining <= 0)
        return false;
    --remaining;
    return true;
}

void EndlessObstacleScheduleEntry::refresh() {
    starModMetOrExceeded = false;
    itemModMetOrExceeded = false;
    remaining = repeats;
}

bool EndlessObstacleScheduleEntry::canSpawn() {
    if (!starModMetOrExceeded || !itemModMetOrExceeded || remaining <= 0)
        return false;
    --remaining;
    return true;
}
