#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "framework/AppModel.h"

// The player's device-local settings in the preferences store, and the small vocabulary with which
// the whole game remembers that something has happened: one-time actions, dated checkpoints (a label
// with the moment it was first marked) and version checkpoints (a label with the highest version
// seen). Debug features exist only in the sandbox build; a production build ignores their stored values.
class SettingsModel {
public:
    enum class InvincibleLevel : int32_t { Off = 0, On = 1 };
    using DateTime = std::chrono::sys_seconds;

    // Created and loaded on first use in each run of the engine.
    static SettingsModel& Instance();

    // Debug invincibility: the ball is invincible and endless scores are not reported.
    InvincibleLevel invincLevel = InvincibleLevel::Off;
    // The ball is invincible and falls a hundred times more weakly; off at every launch.
    bool screenshotMode = false;
    bool showFpsCounter = false;
    std::string customBallName = "ball0";
    std::string schemeName = "Standard";
    std::string trailName = "Standard";
    bool autoTest = false;
    // While on, the home screen presents no popup and nobody counts as a newcomer.
    bool adTestMode = false;
    // This run is the first start of the game on this device.
    bool firstSession = false;
    bool debugConsoleEnabled = false;
    // Kept in memory only.
    bool bannerAtTop = false;
    bool enableCloudSync = true;
    // Starts false in every run.
    bool autoCloudSync = false;
    int32_t newbieTimeWindow = 180;

    void load();

    // Only in the sandbox build.
    static bool debugFeaturesAllowed();
    // Shows the debug objects and hides the production ones when debug features are allowed, the
    // reverse otherwise; missing objects are skipped. Returns whether debug features are allowed.
    bool
    enableDebugFeatures(const std::vector<engine::Ref<engine::GameObject>>& debugFeatureParents,
                        const std::vector<engine::Ref<engine::GameObject>>& productionFeatureParents = {});
    // Turns the debug switches off in memory, storing nothing.
    void disableDebugFeatures();

    // Each sets the field and stores it (the store reaches the disk at the next scene change).
    void setInvincibleLevel(InvincibleLevel which);
    void setFpsCounter(bool enabled);
    void setCustomBall(const std::string& ballID);
    void setScheme(const std::string& schemeID);
    void setTrail(const std::string& trailId);
    void setScreenshotMode(bool isOn);
    void setAutoCloud(bool newState);
    void setEnableCloud(bool newState);

    // In memory only.
    void toggleBannerPosition() { bannerAtTop = !bannerAtTop; }
    void toggleAutoTest() { autoTest = !autoTest; }
    // Stored.
    void toggleAdTesting();
    // Stored, and the console view is told.
    void toggleDebugConsole();

    // Runs `execute` unless the whole-number preference `key` is set, then sets it to 1.
    static void Once(const std::string& key, const std::function<void()>& execute);

    // Stores the current UTC time under label + "-DateTime".
    static void markCheckpoint(const std::string& label);
    static void markCheckpoint(AppModel::Mode mode);
    static void markCheckpoint(AppModel::Mode mode, const std::string& suffix);
    // Forgets a checkpoint and saves the store at once.
    static void unmarkCheckpoint(const std::string& label);
    static void unmarkCheckpoint(AppModel::Mode mode);
    // Whether the checkpoint was marked; an unmarked one is marked now when `mark` (answering false).
    static bool checkCheckpoint(const std::string& label, bool mark);
    static bool checkCheckpoint(AppModel::Mode mode, bool mark);
    static bool checkCheckpoint(AppModel::Mode mode, const std::string& suffix, bool mark);
    // When the checkpoint was marked; the minimum date when it was not or its text does not parse.
    static DateTime getCheckpointTime(const std::string& label);
    // Whether label + "-Version" has reached curVersion; when not and `setSeen`, it is stored.
    static bool checkCheckpointVersion(const std::string& label, int curVersion, bool setSeen);
    // Stores curVersion, also below the stored one.
    static void markCheckpointVersion(const std::string& label, int curVersion);
    // True once: the first start of the game (marks "FirstTime").
    static bool isFirstRun();
    // Whether the first start is less than `seconds` ago; never while testing adverts.
    bool newbie(float seconds);

    // The earliest date, answered for checkpoints never marked.
    static DateTime minDate();
    static std::string modeLabel(AppModel::Mode mode);
    static std::string modeLabel(AppModel::Mode mode, const std::string& suffix);
};
