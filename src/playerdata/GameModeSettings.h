#pragma once
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "framework/AppModel.h"

// The fixed tables of the mode table: for every mode whether it is endless and how many levels each
// of its tiers holds, in a production table and a table of modes reachable only with debug features.
class GameModeSettings {
public:
    static constexpr int32_t MaxLevelsInTier = 100;

    struct ModeRules {
        bool endless = false;
        int32_t easyLevels = 0;
        int32_t mediumLevels = 0;
        int32_t hardLevels = 0;
        int32_t secretLevels = 0;
        int32_t bonusLevels = 0;
        bool forceSecrets = false;

        static ModeRules newMode(int32_t easy, int32_t medium, int32_t hard, int32_t secret, int32_t bonus);
        static ModeRules newEndlessMode();
        int32_t countLevels(bool includeSecret, bool includeBonus) const;
    };

    GameModeSettings() { init(); }
    void init();
    int32_t GetUpdateNumber() const { return newestBuildNumber; }
    AppModel::Mode GetNewMode() const { return newestMode; }
    // A level mode with more than one level.
    static bool isChallengeModeInDevelopment(const ModeRules& rules) {
        return !rules.endless && rules.countLevels(true, true) > 1;
    }
    // The production level modes in table order, then the debug ones, each once.
    std::vector<AppModel::Mode> getModesForValidation() const;

    // The debug record while debug features are allowed, else the production record; none without.
    const ModeRules* getRules(AppModel::Mode mode) const;
    bool isProductionMode(AppModel::Mode mode) const { return find(modes, mode) != nullptr; }
    // Modes up to Defender (77) that production holds; Flux and every endless twin past it are not.
    bool isModeCompletable(AppModel::Mode mode) const {
        return static_cast<int32_t>(mode) <= 77 && isProductionMode(mode);
    }

    // Replaces the mode's production rules, or adds them.
    void setRules(AppModel::Mode mode, const ModeRules& rules);

    // In the order the entries were added.
    std::vector<std::pair<AppModel::Mode, ModeRules>> modes;
    std::vector<std::pair<AppModel::Mode, ModeRules>> debugModes;
    bool isLoaded = false;
    // The build that brought the newest features, and its newest mode.
    int32_t newestBuildNumber = 93;
    AppModel::Mode newestMode = AppModel::Mode::Halloween;

private:
    static const ModeRules* find(const std::vector<std::pair<AppModel::Mode, ModeRules>>& table,
                                 AppModel::Mode mode);
};
