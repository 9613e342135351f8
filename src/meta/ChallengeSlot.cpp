/*
 * Keeps one challenge's daily state in ProgressModel as a count and four timestamps: active,
 * completed, rewarded and unlocked. A flag holds when its stamp falls on the current reference
 * day, so flags lapse at UTC midnight without being cleared. Progress calls first roll a stale
 * slot over, then update the count, and complete the slot once the total is reached.
 */
#include "meta/ChallengeSlot.h"

#include <algorithm>

#include "framework/AppModel.h"
#include "meta/AdventModel.h"
#include "meta/ChallengeModel.h"
#include "playerdata/GameModeModel.h"
#include "playerdata/ProgressModel.h"

namespace {

using namespace std::chrono;

ProgressModel& progress() {
    return ProgressModel::Instance();
}

} // namespace

// The keys are built from name, since id has been moved from; members are initialised in
// declaration order, so name must be declared before them.
ChallengeSlot::ChallengeSlot(std::string desc, std::string id, RewardFunction rewardFn, int total,
                             bool advent, bool lockable)
    : name(std::move(id)), description(std::move(desc)), completionKey(name + "-completed"),
      rewardedKey(name + "-rewarded"), unlockedKey(name + "-unlocked"), countsForAdvent(advent),
      activeKey(name + "-active"), countKey(name + "-count"), progressTotal(total),
      getReward(std::move(rewardFn)), defaultTimestamp(sys_days{2019y / January / 1}),
      unlockWithAd(lockable) {}

// A key that was never written reads as the default day, which means "not done".
ChallengeSlot::DateTime ChallengeSlot::readTime(const std::string& key) const {
    return progress().getCommonProgressTimestamp(key, defaultTimestamp);
}

void ChallengeSlot::writeTime(const std::string& key, DateTime time) const {
    progress().setCommonProgress(key, time);
}

// Tests equality, so a stamp from a later day does not count either if the clock moves back.
bool ChallengeSlot::onChallengeDay(const std::string& key) const {
    return floor<days>(readTime(key)) == floor<days>(ChallengeModel::getReferenceTime());
}

bool ChallengeSlot::hasCompleted() const {
    return onChallengeDay(completionKey);
}

bool ChallengeSlot::isRewardNeeded() const {
    return hasCompleted() && !onChallengeDay(rewardedKey);
}

bool ChallengeSlot::isLocked() const {
    return unlockWithAd && !onChallengeDay(unlockedKey);
}

bool ChallengeSlot::isActiveToday() const {
    return onChallengeDay(activeKey);
}

// Not a plain read: on a new day it stores 0 and stamps the slot active.
int ChallengeSlot::getProgressCount() {
    if (isActiveToday())
        return std::min(progress().getCommonProgressInt(countKey, 0), progressTotal);
    resetProgress();
    return 0;
}

void ChallengeSlot::setProgress(int newProgress) {
    // Must precede getProgressCount, whose own stamp would hide the day change and leave the lock
    // and completion steps undone.
    if (!isActiveToday())
        rolloverDay();
    if (getProgressCount() < newProgress)
        progress().setCommonProgress(countKey, newProgress);
    if (getProgressCount() >= progressTotal)
        setCompleted(true);
}

void ChallengeSlot::incrementProgress(int newProgress) {
    if (!isActiveToday())
        rolloverDay();
    // Added in 64 bits so that a huge score cannot overflow. With a total of 20, 12 + 15 stores 27
    // and reads back as 20.
    const int64_t sum = static_cast<int64_t>(newProgress) + getProgressCount();
    progress().setCommonProgress(countKey, static_cast<int>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX)));
    if (getProgressCount() >= progressTotal)
        setCompleted(true);
}

void ChallengeSlot::setCompleted(bool completed) {
    if (countsForAdvent) {
        AdventModel& advent = AdventModel::Instance();
        if (const int day = advent.getAdventDay(); day != -1)
            advent.setAdventCompleted(day, completed);
    }
    if (completed) {
        // Checked before the stamp is written, so repeated completions on one day send a single
        // event.
        if (!hasCompleted())
            Analytics::track("ChallengeComplete", generateAnalyticsParams(),
                             Analytics::AnalyticsLevel::Minimal);
        writeTime(completionKey, ChallengeModel::getReferenceTime());
    } else {
        writeTime(completionKey, defaultTimestamp);
    }
}

void ChallengeSlot::setRewarded(bool rewarded) {
    writeTime(rewardedKey, rewarded ? ChallengeModel::getReferenceTime() : defaultTimestamp);
}

// Stores the time of unlocking, so an unlock lasts until the end of that UTC day.
void ChallengeSlot::setLocked(bool locked) {
    writeTime(unlockedKey, locked ? defaultTimestamp : ChallengeModel::getReferenceTime());
}

void ChallengeSlot::resetProgress() {
    progress().setCommonProgress(countKey, 0);
    setActive();
}

void ChallengeSlot::setActive() {
    writeTime(activeKey, ChallengeModel::getReferenceTime());
}

// The rewarded stamp is left alone, because one from another day no longer counts; reset clears
// it, since a stamp from today would.
void ChallengeSlot::rolloverDay() {
    setCompleted(false);
    setLocked(true);
    resetProgress();
}

void ChallengeSlot::updateDay() {
    if (!isActiveToday())
        rolloverDay();
}

void ChallengeSlot::reset() {
    setCompleted(false);
    setRewarded(false);
    setLocked(true);
    resetProgress();
}

// Mode and level describe AppModel's current selection, so completion must be recorded before that
// selection changes.
Analytics::Parameters ChallengeSlot::generateAnalyticsParams() const {
    const AppModel::Mode mode = AppModel::ActiveMode();
    return {{"Mode", AppModel::ModeEnumName(mode)},
            {"Diff", GameModeModelTypes::difficultyName(AppModel::ActiveDifficulty)},
            {"Level", static_cast<int32_t>(AppModel::ActiveLevel)},
            {"DisplayLevel", static_cast<int32_t>(AppModel::ActiveDisplayLevel)},
            {"Endless", GameModeModel::isEndless(mode)},
            {"Challenge", name}};
}
