#pragma once
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

// The debug settings panel: ON/OFF switches for the settings model's debug flags, a star button whose
// presses add more each time, buttons that mark modes complete, run the save and restore tests or
// raise a test error, the banner-position switch and the advert mediation service's debugger. The
// panel's buttons call these operations; nothing else does.
class SettingsView : public engine::Behaviour {
public:
    engine::Ref<engine::Text> invincSettingValue;
    engine::Ref<engine::Text> showFpsSettingValue;
    engine::Ref<engine::Text> screenshotSettingValue;
    engine::Ref<engine::Text> starValue;
    engine::Ref<engine::Text> autoTestValue;
    engine::Ref<engine::Text> adTestingValue;
    engine::Ref<engine::Text> debugConsoleValue;
    engine::Ref<engine::Text> bannerPositionLabel;
    // The stand-in for the mediation service's own debugger screen, and the text it fills.
    engine::Ref<engine::GameObject> mediationDebugger;
    engine::Ref<engine::Text> mediationDebuggerText;
    // Stars added by the next press of the star button.
    int starIncrement = 100;

    template <class F> static void fields(F& f) {
        f("invincSettingValue", &SettingsView::invincSettingValue);
        f("showFpsSettingValue", &SettingsView::showFpsSettingValue);
        f("screenshotSettingValue", &SettingsView::screenshotSettingValue);
        f("starValue", &SettingsView::starValue);
        f("autoTestValue", &SettingsView::autoTestValue);
        f("adTestingValue", &SettingsView::adTestingValue);
        f("debugConsoleValue", &SettingsView::debugConsoleValue);
        f("bannerPositionLabel", &SettingsView::bannerPositionLabel);
        f("mediationDebugger", &SettingsView::mediationDebugger);
        f("mediationDebuggerText", &SettingsView::mediationDebuggerText);
    }

    void start() override;
    // The panel is opened again and again: what changed meanwhile (the stars) is shown afresh.
    void onEnable() override;

    void setInvincLabel();
    void setShowFpsLabel();
    void setShowScreenshotLabel();
    void setStarLabel();
    void setAutoTestLabel();
    void setAdTestingLabel();
    void setDebugConsoleLabel();
    void setBannerPositionLabel();

    void toggleInvincLevel();
    void toggleShowFpsCounter();
    void toggleScreenshotMode();
    void AddStars();
    void toggleAutoTest();
    void toggleAdTesting();
    void toggleDebugConsole();
    void toggleBannerPosition();

    void completeSomeModes();
    void completeAllModes();
    // Throws: the button that calls it reports the error and the game goes on.
    void doSimCrash();
    void doSaveLoadCycle();
    void doTruncationTest();
    void doRestoreProgress();
    void deleteCloudSave();
    void ShowMediationDebugger();
    void HideMediationDebugger();

    // The texts of the mediation debugger's stand-in: the service and each advert unit.
    static std::string mediationReport();

private:
    void fillLabels();
    bool mStarted = false;
};
