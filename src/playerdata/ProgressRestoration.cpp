/*
 * Raises level progress that falls short of a mode's recorded completion. CheckLostProgress walks
 * the challenge modes, CheckLostModeProgress passes over those that neither the statistics nor an
 * achievement call complete, and CheckLostTierProgress writes the missing level bits into the
 * ProgressModel. The result of each step travels back up as one flag, which ends in the statistics
 * and in the analytics.
 */
#include "playerdata/ProgressRestoration.h"

#include "engine/core/Log.h"
#include "playerdata/AchieveProgress.h"
#include "playerdata/AchieveStats.h"
#include "playerdata/GameModeModel.h"
#include "playerdata/ProgressModel.h"
#include "services/Analytics.h"

void ProgressRestoration::CheckLostProgress() {
    using M = Mode;
    // Filled before the walk because hasAchievementForMode looks modes up here; with an empty
    // table only the statistics could mark a mode complete.
    modeCompleteAchievements = {
        {M::Autumn, "mode_complete_autumn"},       {M::BlackWhite, "mode_complete_blackwhite"},
        {M::Brick, "mode_complete_brick"},         {M::ClassicChallenge, "mode_complete_classic"},
        {M::Escape, "mode_complete_escape"},       {M::Control, "mode_complete_control"},
        {M::Fireworks, "mode_complete_fireworks"}, {M::Gravity, "mode_complete_gravity"},
        {M::WorldCup, "mode_complete_goal"},       {M::Launch, "mode_complete_launch"},
        {M::Halloween, "mode_complete_halloween"}, {M::Lava, "mode_complete_lava"},
        {M::Line, "mode_complete_line"},           {M::Tavora, "mode_complete_tavora"},
        {M::Rebound, "mode_complete_rebound"},     {M::Star, "mode_complete_star"},
        {M::Tower, "mode_complete_tower"},         {M::Ice, "mode_complete_ice"},
        {M::Holiday, "mode_complete_holiday"},     {M::Brick2, "mode_complete_brick2"},
        {M::UpDown, "mode_complete_updown"},       {M::Freedom, "mode_complete_freedom"},
        {M::Lucky, "mode_complete_lucky"},         {M::DeepOcean, "mode_complete_deepocean"},
        {M::LiteBrite, "mode_complete_led"},       {M::Summer, "mode_complete_ocean"},
    };
    engine::Log::info("Checking lost progress");
    bool changed = false;
    for (Mode mode : AppModel::allChallengeModes()) {
        // Modes numbered 64 and above are left as they are, even when recorded as complete.
        if (static_cast<int32_t>(mode) >= 64)
            continue;
        // The call stands left of || so that it runs for every mode; the other way round, the
        // first repaired mode would end the repairs.
        changed = CheckLostModeProgress(mode) || changed;
    }
    const char* text = changed ? "True" : "False";
    engine::Log::info(std::string("Recording progress lost: ") + text);
    AchieveStats& stats = AchieveStats::Instance();
    // Written on every run, so a later run that finds nothing replaces an earlier true with false.
    stats.setDirect(lostKey, changed);
    Analytics::setUserProperty(lostKey, std::string(text));
    stats.setDirect(checkedKey, true);
}

bool ProgressRestoration::CheckLostModeProgress(Mode mode) {
    // Either source is enough; the achievement is asked only when the statistics say no.
    if (!AchieveStats::Instance().getModeComplete(mode) && !hasAchievementForMode(mode))
        return false;
    engine::Log::info("AchieveStats says mode " + AppModel::ModeEnumName(mode) + " is complete");
    bool changed = false;
    // Secret and Bonus levels are not touched.
    for (Tier tier : {Tier::Easy, Tier::Medium, Tier::Hard})
        changed = CheckLostTierProgress(mode, tier) || changed;
    return changed;
}

bool ProgressRestoration::CheckLostTierProgress(Mode mode, Tier tier) {
    ProgressModel& progress = ProgressModel::Instance();
    const int count = GameModeModel::getLevelsForGroup(mode, tier);
    bool changed = false;
    for (int level = 0; level < count; ++level) {
        if (progress.getLevelDone(mode, tier, level))
            continue;
        // Logs only the first lost level of the tier, since changed is set right after.
        if (!changed)
            engine::Log::info("Lost progress at " + AppModel::ModeEnumName(mode) + ", " +
                              GameModeModelTypes::difficultyName(tier) + "-" + std::to_string(level));
        changed = true;
        progress.setLevelOpen(mode, tier, level);
        progress.setLevelDone(mode, tier, level);
        // Levels count from 0, so this picks 3, 7, 11 and so on: 7 & 3 is 3, while 4 & 3 is 0. A
        // level that was already done never gets here and keeps its bits.
        if (mode == Mode::Star && (level & 3) == 3)
            progress.setLevelFlag(mode, tier, level, ProgressModel::Star);
    }
    return changed;
}

bool ProgressRestoration::hasAchievementForMode(Mode mode) {
    // A mode without an entry counts as having no achievement.
    auto it = modeCompleteAchievements.find(mode);
    return it != modeCompleteAchievements.end() && AchieveProgress::Instance().isComplete(it->second);
}
