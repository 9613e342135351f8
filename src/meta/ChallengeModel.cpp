#include "meta/ChallengeModel.h"

#include <ctime>

#include "engine/core/RunScoped.h"
#include "meta/SystemTimeModel.h"
#include "playerdata/AchieveStats.h"

ChallengeModel& ChallengeModel::Instance() {
    static engine::RunScoped<ChallengeModel> instance;
    return instance.get();
}

bool ChallengeModel::isChallengeActive(const ChallengeSlot& slot) const {
    return SystemTimeModel::ValidTime() && !slot.hasCompleted();
}

bool ChallengeModel::isActiveLevel(const ChallengeSlot& slot) {
    return slot.isLevel(AppModel::ActiveMode(), AppModel::ActiveDifficulty, AppModel::ActiveLevel);
}

void ChallengeModel::recordCompletedChallenge() {
    AchieveStats::Instance().increment(AchieveStatsKey::CompleteDailyChallenge, 1);
}

int32_t ChallengeModel::today() {
    if (dateSource)
        return dateSource();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}
