#pragma once
#include <cstdint>
#include <functional>
#include <string>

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
    // The debug console's toggle button is shown (sandbox builds only).
    bool debugConsoleEnabled = false;

    // Forgets that the mode's tutorial was seen (saved at once), so that it shows again.
    void unmarkCheckpoint(AppModel::Mode mode);

    // Only in the sandbox build environment.
    static bool debugFeaturesAllowed();
    // Runs execute once per installation: the integer preference key is stored as 1 afterwards.
    static void Once(const std::string& key, const std::function<void()>& execute);

private:
    SettingsModel() = default;
};
