/*
 * Connects the panel's buttons to the shared models. A switch changes its setting in SettingsModel
 * first and then rereads the model to write its label, so the text follows the stored value and
 * not a copy held here. The star button works the same way against Inventory. The progress
 * operations pass straight to the progress classes and touch no label, while the mediation report
 * is put together afresh at each opening.
 */
#include "tools/debug/SettingsView.h"

#include <stdexcept>

#include "engine/backend/AdMediation.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/ui/UIActions.h"
#include "framework/AppModel.h"
#include "framework/Formatter.h"
#include "playerdata/Inventory.h"
#include "playerdata/ProgressModel.h"
#include "playerdata/ProgressRestoration.h"
#include "playerdata/SettingsModel.h"
#include "services/AdModel.h"
#include "services/AdModelMediation.h"

ENGINE_REGISTER_COMPONENT(SettingsView);
ENGINE_REGISTER_UI_ACTION(SettingsView, toggleInvincLevel);
ENGINE_REGISTER_UI_ACTION(SettingsView, toggleShowFpsCounter);
ENGINE_REGISTER_UI_ACTION(SettingsView, toggleScreenshotMode);
ENGINE_REGISTER_UI_ACTION(SettingsView, AddStars);
ENGINE_REGISTER_UI_ACTION(SettingsView, toggleAutoTest);
ENGINE_REGISTER_UI_ACTION(SettingsView, toggleAdTesting);
ENGINE_REGISTER_UI_ACTION(SettingsView, toggleDebugConsole);
ENGINE_REGISTER_UI_ACTION(SettingsView, toggleBannerPosition);
ENGINE_REGISTER_UI_ACTION(SettingsView, completeSomeModes);
ENGINE_REGISTER_UI_ACTION(SettingsView, completeAllModes);
ENGINE_REGISTER_UI_ACTION(SettingsView, doSimCrash);
ENGINE_REGISTER_UI_ACTION(SettingsView, doSaveLoadCycle);
ENGINE_REGISTER_UI_ACTION(SettingsView, doTruncationTest);
ENGINE_REGISTER_UI_ACTION(SettingsView, doRestoreProgress);
ENGINE_REGISTER_UI_ACTION(SettingsView, deleteCloudSave);
ENGINE_REGISTER_UI_ACTION(SettingsView, ShowMediationDebugger);
ENGINE_REGISTER_UI_ACTION(SettingsView, HideMediationDebugger);

namespace {

using Mode = AppModel::Mode;

const char* onOff(bool on) {
    return on ? "ON" : "OFF";
}

// An unassigned text is skipped, so a panel may lack some of the rows and its switches still work.
void setLabel(engine::Text* label, const std::string& text) {
    if (label)
        label->setText(text);
}

} // namespace

void SettingsView::start() {
    // From here on onEnable refreshes the labels itself, so they are filled once on the first
    // opening and again on each later one.
    mStarted = true;
    fillLabels();
}

void SettingsView::onEnable() {
    // The first enabling comes before start, which fills the labels itself.
    if (mStarted)
        fillLabels();
}

// Each setter reads its own value from a model and depends on no other setter, so their order does
// not matter. A new label needs its setter added here, or it keeps the template's text until its
// switch is pressed.
void SettingsView::fillLabels() {
    setInvincLabel();
    setShowFpsLabel();
    setShowScreenshotLabel();
    setStarLabel();
    setAutoTestLabel();
    setAdTestingLabel();
    setDebugConsoleLabel();
    // The position is kept in memory only: a panel made after a switch would otherwise show the
    // template's text.
    setBannerPositionLabel();
}

void SettingsView::setInvincLabel() {
    // Compares with On itself, so any other level reads OFF.
    setLabel(invincSettingValue,
             onOff(SettingsModel::Instance().invincLevel == SettingsModel::InvincibleLevel::On));
}
void SettingsView::setShowFpsLabel() {
    setLabel(showFpsSettingValue, onOff(SettingsModel::Instance().showFpsCounter));
}
void SettingsView::setShowScreenshotLabel() {
    setLabel(screenshotSettingValue, onOff(SettingsModel::Instance().screenshotMode));
}
void SettingsView::setStarLabel() {
    setLabel(starValue, Formatter::commaSep(Inventory::Instance().getCurrency(Inventory::Currency::Stars)));
}
void SettingsView::setAutoTestLabel() {
    setLabel(autoTestValue, onOff(SettingsModel::Instance().autoTest));
}
void SettingsView::setAdTestingLabel() {
    setLabel(adTestingValue, onOff(SettingsModel::Instance().adTestMode));
}
void SettingsView::setDebugConsoleLabel() {
    setLabel(debugConsoleValue, onOff(SettingsModel::Instance().debugConsoleEnabled));
}
void SettingsView::setBannerPositionLabel() {
    setLabel(bannerPositionLabel, SettingsModel::Instance().bannerAtTop ? "Top" : "Bottom");
}

void SettingsView::toggleInvincLevel() {
    SettingsModel& settings = SettingsModel::Instance();
    // Works on the level's number: 0 becomes 1, and 1 would become 2, which is replaced by Off. A
    // further level would need this limit raised.
    const int next = static_cast<int>(settings.invincLevel) + 1;
    settings.setInvincibleLevel(next < 2 ? static_cast<SettingsModel::InvincibleLevel>(next)
                                         : SettingsModel::InvincibleLevel::Off);
    setInvincLabel();
}

void SettingsView::toggleShowFpsCounter() {
    SettingsModel& settings = SettingsModel::Instance();
    // The setter takes the wanted state, so the current flag is negated here; the switches for
    // auto test, advert testing and the console leave the flip to the model.
    settings.setFpsCounter(!settings.showFpsCounter);
    setShowFpsLabel();
}

void SettingsView::toggleScreenshotMode() {
    SettingsModel& settings = SettingsModel::Instance();
    settings.setScreenshotMode(!settings.screenshotMode);
    setShowScreenshotLabel();
    // Switching it off leaves the banner hidden: screenshots are taken without one.
    if (settings.screenshotMode)
        AdModel::Instance().hideBanner();
}

void SettingsView::AddStars() {
    // The first press earns 100 stars, the second 150 and the third 200. The increment must grow
    // after the earning, or the first press would already give 150. It is not among the serialised
    // fields, so a new panel begins at 100 again.
    Inventory::Instance().earn(Inventory::Currency::Stars, starIncrement);
    starIncrement += 50;
    setStarLabel();
}

void SettingsView::toggleAutoTest() {
    SettingsModel::Instance().toggleAutoTest();
    setAutoTestLabel();
}

void SettingsView::toggleAdTesting() {
    SettingsModel::Instance().toggleAdTesting();
    setAdTestingLabel();
}

void SettingsView::toggleDebugConsole() {
    SettingsModel::Instance().toggleDebugConsole();
    setDebugConsoleLabel();
}

void SettingsView::toggleBannerPosition() {
    engine::Log::info("Toggle banner position");
    SettingsModel& settings = SettingsModel::Instance();
    // The flip has to come first: settings refers to the shared model, so the label and the advert
    // model below both read the new position from it.
    settings.toggleBannerPosition();
    setBannerPositionLabel();
    AdModel::Instance().setBannerPosition(settings.bannerAtTop);
    // Asks for a new banner only once the advert model knows the position.
    AdModel::Instance().loadNewBanner(true);
}

void SettingsView::completeSomeModes() {
    engine::Log::warning("Marking some modes complete");
    // A fixed selection of eight modes, which leaves the panel a state between nothing done and
    // everything done; modes added to the game do not join it by themselves.
    for (Mode mode : {Mode::ClassicChallenge, Mode::Launch, Mode::Brick, Mode::Gravity, Mode::Easter,
                      Mode::Star, Mode::Tower, Mode::UpDown})
        ProgressModel::Instance().testCompleteMode(mode);
}

void SettingsView::completeAllModes() {
    engine::Log::warning("Marking all modes complete");
    // The list comes from AppModel, so a challenge mode added there is covered without a change
    // here.
    for (Mode mode : AppModel::allChallengeModes())
        ProgressModel::Instance().testCompleteMode(mode);
}

void SettingsView::doSimCrash() {
    throw std::runtime_error("Throwing an exception for testing purposes, ignore");
}

void SettingsView::doSaveLoadCycle() {
    engine::Log::warning("Starting save-load cycle");
    ProgressModel::Instance().testSaveLoadCycle(150);
    // Written only if the cycle returns normally; a log with the starting line alone means that it
    // did not.
    engine::Log::warning("Finished save-load cycle");
}

void SettingsView::doTruncationTest() {
    engine::Log::warning("Truncation test is no longer available");
}

void SettingsView::doRestoreProgress() {
    engine::Log::warning("Starting progress restoration");
    ProgressRestoration::CheckLostProgress();
    engine::Log::warning("Finished progress restoration");
}

void SettingsView::deleteCloudSave() {
    engine::Log::warning("Old cloudsave functionality reached\n::deleteCloudSave::");
}

// Builds one line for the service's state and then a block for each of the three advert kinds. It
// only reads, and being static it needs no panel.
std::string SettingsView::mediationReport() {
    using engine::backend::AdKind;
    engine::backend::IAdMediation& service = AdModelMediation::service();
    const AdModelMediation& units = AdModelMediation::Instance();
    std::string report = std::string("SDK: ") + (service.isInitialized() ? "initialised" : "not initialised");
    // Holds pointers to the unit ids inside AdModelMediation, which spares copying them; the table
    // must not outlive this call.
    const std::pair<const char*, std::pair<AdKind, const std::string*>> rows[] = {
        {"Rewarded", {AdKind::Rewarded, &units.rewardedAdUnit}},
        {"Interstitial", {AdKind::Interstitial, &units.interstitialAdUnit}},
        {"Banner", {AdKind::Banner, &units.bannerAdUnit}},
    };
    for (const auto& [name, unit] : rows) {
        const std::string& id = *unit.second;
        // The empty check comes first, so the service is not asked about a unit without an id. A
        // banner with an empty id gives "Banner: not loaded" and, on the next line, "unit none".
        report += std::string("\n\n") + name + ": " +
                  (!id.empty() && service.isReady(unit.first, id) ? "loaded" : "not loaded") + "\n  unit " +
                  (id.empty() ? "none" : id);
    }
    return report;
}

void SettingsView::ShowMediationDebugger() {
    engine::Log::info("Opening the mediation debugger");
    // The text is written before the screen is switched on, so an old report does not show. It is
    // a snapshot: adverts that load while the screen is open appear only after it is opened again.
    setLabel(mediationDebuggerText, mediationReport());
    if (mediationDebugger)
        mediationDebugger->setActive(true);
}

void SettingsView::HideMediationDebugger() {
    if (mediationDebugger)
        mediationDebugger->setActive(false);
}
