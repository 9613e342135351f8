#include "meta/ChallengeSlot.h"

#include "meta/ChallengeModel.h"

void ChallengeSlot::setProgress(int count) {
    const int32_t today = ChallengeModel::today();
    if (activeDate != today) {
        activeDate = today;
        progress = 0;
        completed = false;
    }
    if (count > progress)
        progress = count;
    if (progress >= total)
        completed = true;
}

bool ChallengeSlot::hasCompleted() const {
    return completed && activeDate == ChallengeModel::today();
}
