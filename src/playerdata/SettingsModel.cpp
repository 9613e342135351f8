/*
 * Keeps the player's settings in memory and in the preferences store, and records there which
 * events have already happened. The first use of Instance runs load, which fills the fields from
 * the store; after that a setter changes the field and the stored value together, so the next load
 * finds the same choice. Checkpoints have no copy in the object: their static methods read and
 * write the preferences directly, under keys built from a label. The first-run check and the
 * newcomer test both rest on the "FirstTime" checkpoint.
 */
#include "playerdata/SettingsModel.h"

#include <cstdio>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/RunScoped.h"
#include "engine/storage/Preferences.h"
#include "framework/Rfc1123.h"
#include "framework/debug/CustomDebug.h"
#include "framework/debug/DebugConsoleView.h"
#include "playerdata/PreferenceReads.h"

namespace {

using engine::Preferences;

// These strings are the addresses of values already stored on devices. Renaming one makes the
// stored choice unreachable, and load falls back to its default.
constexpr const char* kCustomBall = "Settings-customBall";
constexpr const char* kScheme = "Settings-scheme";
constexpr const char* kTrail = "Settings-trail";
constexpr const char* kEnableCloud = "Settings-enableCloud";
constexpr const char* kAutoCloud = "Settings-autoCloud";
constexpr const char* kScreenshot = "Settings-screenshot";
constexpr const char* kInvinciBall = "Settings-invinciBall";
constexpr const char* kDebugConsole = "Settings-debugConsole";
constexpr const char* kShowFpsCounter = "Settings-showFpsCounter";
constexpr const char* kAdTesting = "Settings-adTesting";

// The differing suffixes of dateKey and versionKey let one label carry both a date and a version
// without either overwriting the other.
std::string dateKey(const std::string& label) {
    return label + "-DateTime";
}
std::string versionKey(const std::string& label) {
    return label + "-Version";
}

const char* boolText(bool value) {
    return value ? "True" : "False";
}

// As the elapsed time prints in the log: "[-][d.]hh:mm:ss".
std::string elapsedText(std::chrono::seconds elapsed) {
    long long total = elapsed.count();
    // The sign is taken off first because division and remainder keep it in C++, which would put a
    // minus into several fields. So 93784 seconds prints as "1.02:03:04" and -65 as "-00:01:05".
    const bool negative = total < 0;
    if (negative)
        total = -total;
    const long long days = total / 86400, h = total / 3600 % 24, m = total / 60 % 60, s = total % 60;
    char text[64];
    if (days > 0)
        std::snprintf(text, sizeof text, "%s%lld.%02lld:%02lld:%02lld", negative ? "-" : "", days, h, m, s);
    else
        std::snprintf(text, sizeof text, "%s%02lld:%02lld:%02lld", negative ? "-" : "", h, m, s);
    return text;
}

SettingsModel::DateTime utcNow() {
    // Rounds down to whole seconds, which is all that DateTime can hold.
    return std::chrono::floor<std::chrono::seconds>(engine::Clock::utcNow());
}

// Loading in the constructor means that whoever first reaches the model through Instance finds its
// fields already filled.
struct LoadedSettings {
    SettingsModel model;
    LoadedSettings() { model.load(); }
};

} // namespace

SettingsModel& SettingsModel::Instance() {
    static engine::RunScoped<LoadedSettings> instance;
    return instance.get().model;
}

// Calling this again is not neutral: the first call marks "FirstTime", so a second one sets
// firstSession to false even during the first start.
void SettingsModel::load() {
    // Marks the first start, from which the player's time with the game is counted.
    firstSession = isFirstRun();
    customBallName = PreferenceReads::getString(kCustomBall, "ball0");
    schemeName = PreferenceReads::getString(kScheme, "Standard");
    trailName = PreferenceReads::getString(kTrail, "Standard");
    autoTest = false;
    screenshotMode = false;
    // Installations from before automatic sync: carry their sync choice over once and enable sync.
    Once("Initial-Auto-Setting", [] {
        // The old choice must be copied before the next line overwrites it. A stored 0 ends as
        // auto 0 and enable 1; with the two lines swapped, auto would always become 1.
        Preferences::setInt(kAutoCloud, PreferenceReads::getInt(kEnableCloud, 0));
        Preferences::setInt(kEnableCloud, 1);
    });
    autoCloudSync = false;
    // Read after the one-time step above, so the value written there already counts in this load.
    enableCloudSync = PreferenceReads::getInt(kEnableCloud, 1) != 0;
    DebugConsoleView::writeLine(std::string("enable cloud: ") + boolText(enableCloudSync));
    DebugConsoleView::writeLine(std::string("auto cloud: ") + boolText(autoCloudSync));
    if (debugFeaturesAllowed()) {
        invincLevel =
            PreferenceReads::getInt(kInvinciBall, 0) != 0 ? InvincibleLevel::On : InvincibleLevel::Off;
        debugConsoleEnabled = PreferenceReads::getInt(kDebugConsole, 0) != 0;
        showFpsCounter = PreferenceReads::getInt(kShowFpsCounter, 0) != 0;
        adTestMode = PreferenceReads::getInt(kAdTesting, 0) != 0;
    } else {
        // Set explicitly, so that nothing from the store or from an earlier state of the object
        // stays on outside the sandbox.
        invincLevel = InvincibleLevel::Off;
        debugConsoleEnabled = false;
        showFpsCounter = false;
        adTestMode = false;
    }
}

bool SettingsModel::debugFeaturesAllowed() {
    return AppModel::ActiveEnv() == AppModel::Environment::Sandbox;
}

bool SettingsModel::enableDebugFeatures(
    const std::vector<engine::Ref<engine::GameObject>>& debugFeatureParents,
    const std::vector<engine::Ref<engine::GameObject>>& productionFeatureParents) {
    const bool allowed = debugFeaturesAllowed();
    // Acts only on objects whose own active flag differs, so repeated calls do not switch anything
    // a second time.
    auto show = [](const std::vector<engine::Ref<engine::GameObject>>& objects, bool active) {
        for (const auto& o : objects)
            if (o && o->activeSelf() != active)
                o->setActive(active);
    };
    show(debugFeatureParents, allowed);
    show(productionFeatureParents, !allowed);
    return allowed;
}

// The stored values survive this, so a later load in the sandbox brings the switches back.
void SettingsModel::disableDebugFeatures() {
    invincLevel = InvincibleLevel::Off;
    showFpsCounter = false;
    adTestMode = false;
    debugConsoleEnabled = false;
}

void SettingsModel::setInvincibleLevel(InvincibleLevel which) {
    invincLevel = which;
    // The enum's number is what gets stored, and load takes 0 as Off and anything else as On, so
    // Off has to remain 0.
    Preferences::setInt(kInvinciBall, static_cast<int>(which));
}

void SettingsModel::setFpsCounter(bool enabled) {
    showFpsCounter = enabled;
    Preferences::setInt(kShowFpsCounter, enabled ? 1 : 0);
}

void SettingsModel::setCustomBall(const std::string& ballID) {
    customBallName = ballID;
    Preferences::setString(kCustomBall, ballID);
}

void SettingsModel::setScheme(const std::string& schemeID) {
    schemeName = schemeID;
    Preferences::setString(kScheme, schemeID);
}

void SettingsModel::setTrail(const std::string& trailId) {
    engine::Log::info("SettingsModel.setTrail " + trailId);
    trailName = trailId;
    Preferences::setString(kTrail, trailId);
}

void SettingsModel::setScreenshotMode(bool isOn) {
    screenshotMode = isOn;
    Preferences::setInt(kScreenshot, isOn ? 1 : 0);
}

void SettingsModel::setAutoCloud(bool newState) {
    autoCloudSync = newState;
    Preferences::setInt(kAutoCloud, newState ? 1 : 0);
}

void SettingsModel::setEnableCloud(bool newState) {
    enableCloudSync = newState;
    Preferences::setInt(kEnableCloud, newState ? 1 : 0);
}

void SettingsModel::toggleAdTesting() {
    adTestMode = !adTestMode;
    Preferences::setInt(kAdTesting, adTestMode ? 1 : 0);
}

void SettingsModel::toggleDebugConsole() {
    debugConsoleEnabled = !debugConsoleEnabled;
    Preferences::setInt(kDebugConsole, debugConsoleEnabled ? 1 : 0);
    // Raised last, so that a listener reading the field or the preference finds the new state.
    CustomDebug::onDebugViewValueChanged.raise(debugConsoleEnabled);
}

// The key is set only after the action returns: if it throws or the run ends midway, the action
// runs again next time and must tolerate that. An empty function still sets the key.
void SettingsModel::Once(const std::string& key, const std::function<void()>& execute) {
    if (PreferenceReads::getInt(key, 0) != 0)
        return;
    if (execute)
        execute();
    Preferences::setInt(key, 1);
}

// These labels become part of stored keys: a mode with the suffix "A" is dated under "Mode-", the
// mode's name, then "-A-DateTime". Changing the pattern or the mode names orphans the checkpoints
// already marked.
std::string SettingsModel::modeLabel(AppModel::Mode mode) {
    return "Mode-" + AppModel::ModeEnumName(mode);
}

std::string SettingsModel::modeLabel(AppModel::Mode mode, const std::string& suffix) {
    return modeLabel(mode) + "-" + suffix;
}

// Overwrites an earlier date, so marking again moves the checkpoint forward. To keep the first
// moment, go through checkCheckpoint with `mark` set, which leaves a marked one alone.
void SettingsModel::markCheckpoint(const std::string& label) {
    Preferences::setString(dateKey(label), Rfc1123::format(utcNow()));
}

void SettingsModel::markCheckpoint(AppModel::Mode mode) {
    markCheckpoint(modeLabel(mode));
}

void SettingsModel::markCheckpoint(AppModel::Mode mode, const std::string& suffix) {
    markCheckpoint(modeLabel(mode, suffix));
}

void SettingsModel::unmarkCheckpoint(const std::string& label) {
    Preferences::deleteKey(dateKey(label));
    Preferences::save();
}

void SettingsModel::unmarkCheckpoint(AppModel::Mode mode) {
    unmarkCheckpoint(modeLabel(mode));
}

// With `mark` set, the first call for a label answers false and later ones true. Only the presence
// of text counts: a date that does not parse still means marked here, while getCheckpointTime
// answers the minimum date for it.
bool SettingsModel::checkCheckpoint(const std::string& label, bool mark) {
    if (!PreferenceReads::getString(dateKey(label), "").empty())
        return true;
    if (mark)
        markCheckpoint(label);
    return false;
}

bool SettingsModel::checkCheckpoint(AppModel::Mode mode, bool mark) {
    return checkCheckpoint(modeLabel(mode), mark);
}

bool SettingsModel::checkCheckpoint(AppModel::Mode mode, const std::string& suffix, bool mark) {
    return checkCheckpoint(modeLabel(mode, suffix), mark);
}

SettingsModel::DateTime SettingsModel::minDate() {
    using namespace std::chrono;
    return sys_seconds{sys_days{year{1} / January / 1}};
}

SettingsModel::DateTime SettingsModel::getCheckpointTime(const std::string& label) {
    const std::string text = PreferenceReads::getString(dateKey(label), "");
    if (text.empty())
        return minDate();
    if (auto time = Rfc1123::parse(text))
        return *time;
    engine::Log::error("getCheckpointTime: Unable to convert '" + text + "' to a date.");
    return minDate();
}

// With 3 stored, asking for 3 answers true and asking for 4 answers false, storing 4 if `setSeen`.
// A missing entry reads as 0, so real versions have to start at 1: version 0 would count as seen
// from the outset.
bool SettingsModel::checkCheckpointVersion(const std::string& label, int curVersion, bool setSeen) {
    if (PreferenceReads::getInt(versionKey(label), 0) >= curVersion)
        return true;
    if (setSeen)
        Preferences::setInt(versionKey(label), curVersion);
    return false;
}

void SettingsModel::markCheckpointVersion(const std::string& label, int curVersion) {
    Preferences::setInt(versionKey(label), curVersion);
}

// The question itself sets the mark, so only the first caller gets true; load keeps that answer in
// firstSession for everyone else.
bool SettingsModel::isFirstRun() {
    return !checkCheckpoint("FirstTime", true);
}

// The limit itself is excluded: with 180 seconds, 179 elapsed answers true and 180 false. Without
// a readable "FirstTime" date the elapsed time counts from year 1, so the answer is false for any
// ordinary window. A device clock set to before the first start gives a negative time, which
// answers true.
bool SettingsModel::newbie(float seconds) {
    if (adTestMode)
        return false;
    const std::chrono::seconds elapsed = utcNow() - getCheckpointTime("FirstTime");
    char total[48];
    std::snprintf(total, sizeof total, "%.1f", static_cast<double>(elapsed.count()));
    engine::Log::info("time since ftue " + elapsedText(elapsed) + " = " + total + " seconds");
    return static_cast<double>(elapsed.count()) < seconds;
}
