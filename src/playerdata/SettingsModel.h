#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"

#include "framework/AppModel.h"

// The player's settings and the debug switches that play reads.
class SettingsModel {
public:
    enum class InvincibleLevel : int32_t { Off = 0, On = 1 };

    // Created on first use, kept for the whole run.
    static SettingsModel& Instance();

    // Debug invincibility: the ball is invincible and drawn half transparent.
    InvincibleLevel invincLevel = InvincibleLevel::Off;
    // The ball is invincible and falls a hundred times more weakly; off at every launch.
    bool screenshotMode = false;
    bool bannerAtTop = false;

    // Shows the debug objects and hides the production ones when debug features are allowed (the
    // sandbox build), else the reverse.
    void enableDebugFeatures(const std::vector<engine::Ref<engine::GameObject>>& debugFeatureParents,
                             const std::vector<engine::Ref<engine::GameObject>>* productionFeatureParents);

    // Forgets that the mode's tutorial was seen (saved at once), so that it shows again.
    void unmarkCheckpoint(AppModel::Mode mode);

private:
    SettingsModel() = default;
};
