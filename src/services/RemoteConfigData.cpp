/*
 * Holds the values the game reads from remote configuration in one record per run, filled first
 * from a JSON document and later overwritten in place. designed() builds the starting record,
 * Instance() hands out the run's copy, and UpdateRemoteData() and UpdateHighlightData() write new
 * values into it. Two values arrive as packed text: the start level as JSON and each popup as text
 * with a version. Their parsers fall back to defaults on bad input and throw nothing back at the
 * caller for it.
 */
#include "services/RemoteConfigData.h"

#include <algorithm>
#include <charconv>
#include <iostream>
#include <sstream>

#include "engine/core/Assets.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/RunScoped.h"
#include "services/AdModel.h"

namespace {

constexpr const char* kDocument = "data/remote-config.json";

// None and Empty are turned down by name, so they cannot be a start mode even if the list of modes
// contains them.
bool knownMode(AppModel::Mode mode) {
    const auto& all = AppModel::allModes();
    return mode != AppModel::Mode::None && mode != AppModel::Mode::Empty &&
           std::find(all.begin(), all.end(), mode) != all.end();
}

// Lists the accepted tiers one by one, so a number read from JSON that matches none of them is
// refused too.
bool startTier(GameModeModelTypes::LevelDifficulty tier) {
    using Tier = GameModeModelTypes::LevelDifficulty;
    return tier == Tier::Easy || tier == Tier::Medium || tier == Tier::Hard || tier == Tier::Secret ||
           tier == Tier::Endless;
}

// Stream formatting drops trailing zeros: 1.5 prints as "1.5", where std::to_string would give
// "1.500000".
std::string number(float v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

} // namespace

RemoteConfigData RemoteConfigData::designed() {
    RemoteConfigData data;
    const auto text = engine::Assets::readText(kDocument);
    // With exceptions switched off, malformed text gives a discarded value. That is not an object,
    // and neither is the null value used for a missing document, so both end in the error branch
    // below.
    const engine::Json doc = text ? engine::Json::parse(*text, nullptr, false) : engine::Json();
    engine::ReadContext ctx;
    ctx.document = kDocument;
    if (!doc.is_object() || !engine::FieldTraits<RemoteConfigData>::read(doc, data, ctx)) {
        engine::Log::error(std::string(kDocument) +
                           " is missing or not an object; the built-in values stand");
        // A failed read may already have filled part of data, so a fresh record is returned
        // instead.
        return RemoteConfigData{};
    }
    // startLevelData is not among the fields the reader visits, so it has to be derived from
    // startData after the read.
    data.startLevelData = ParseStartData(data.startData);
    return data;
}

RemoteConfigData& RemoteConfigData::Instance() {
    struct Run {
        RemoteConfigData data = designed();
    };
    static engine::RunScoped<Run> instance;
    return instance.get().data;
}

std::pair<std::string, int32_t> RemoteConfigData::ParsePopupValues(const std::string& input) {
    const size_t bar = input.find('|');
    if (bar == std::string::npos) {
        engine::Log::warning("old style popup message, pls update");
        return {input, 0};
    }
    // A second bar ends the version. For "Hi|3|x", bar is 2 and next is 4, so one character is
    // taken from index 3, giving "3".
    const size_t next = input.find('|', bar + 1);
    const std::string version =
        input.substr(bar + 1, next == std::string::npos ? std::string::npos : next - bar - 1);
    int32_t v = 0;
    auto [end, ec] = std::from_chars(version.data(), version.data() + version.size(), v);
    // from_chars stops at the first character it cannot use and still reports success, so "3a"
    // would pass as 3 without the test on end. An empty or overflowing version fails through ec.
    if (ec != std::errc() || end != version.data() + version.size())
        v = 0;
    return {input.substr(0, bar), v};
}

RemoteConfigData::StartLevelData RemoteConfigData::ParseStartData(const std::string& text) {
    const StartLevelData fallback;
    // No start level given is an ordinary case, so it gets the default without a log line.
    if (text.empty())
        return fallback;
    const engine::Json doc = engine::Json::parse(text, nullptr, false);
    StartLevelData start;
    engine::ReadContext ctx;
    ctx.document = "start_data";
    if (!doc.is_object() || !engine::FieldTraits<StartLevelData>::read(doc, start, ctx)) {
        std::cout << "start_data is not a start level record: " << text << '\n';
        // start may be half filled at this point, so the untouched fallback is returned.
        return fallback;
    }
    // The remote text is outside input: a mode or tier the game does not have starts the default.
    if (!knownMode(start.startMode) || !startTier(start.startDifficulty) || start.startLevel < 0) {
        engine::Log::warning("start_data names no level of the game (" + text +
                             "); starting the first level");
        return fallback;
    }
    return start;
}

// Overwrites without merging: a field the caller left at its RemoteValues default replaces the
// current value, so an unset interstitialCadence turns 3 into 0. The push and highlight values are
// left as they are.
void RemoteConfigData::UpdateRemoteData(const RemoteValues& v) {
    interstitialCadence = v.interstitialCadence;
    deathCadence = v.deathCadence;
    completionCadence = v.completionCadence;
    useDeathCadence = v.useDeathCadence;
    useCompletionCadence = v.useCompletionCadence;
    deathCadenceTimer = v.deathCadenceTimer;
    completionCadenceTimer = v.completionCadenceTimer;
    musicTrack = v.musicTrack;
    musicTrick = v.musicTrick;
    showFtue = v.showFtue;
    startData = v.startData;
    startMode = v.startMode;
    appUrl = v.appUrl;
    showPopup = v.showPopup;
    showPopup2 = v.showPopup2;
    allowInvincibility = v.allowInvincibility;
    gameModesBtn = v.gameModesBtn;
    // Text and version are replaced together, so a new text without a version also resets the
    // version to 0.
    std::tie(popupText, popupVersion) = ParsePopupValues(v.popupText);
    std::tie(popupText2, popupVersion2) = ParsePopupValues(v.popupText2);
    // Passes the members, not v, so it has to come after the assignments above.
    AdModel::setGamesUntilInterstitial(interstitialCadence, deathCadence, completionCadence, useDeathCadence,
                                       useCompletionCadence, deathCadenceTimer, completionCadenceTimer);
    // Derived again from the new text. If that text is bad, the start level becomes the default,
    // not the one held before.
    startLevelData = ParseStartData(startData);
    if (!AppModel::isSandbox())
        return;
    auto line = [](const std::string& text) { engine::Log::warning(text); };
    line("_interstitialCadence " + std::to_string(interstitialCadence));
    line("_deathCadence " + std::to_string(deathCadence));
    line("_completionCadence " + std::to_string(completionCadence));
    line(std::string("_useDeathCadence ") + (useDeathCadence ? "True" : "False"));
    line(std::string("_useCompletionCadence ") + (useCompletionCadence ? "True" : "False"));
    line("_deathCadenceTimer " + number(deathCadenceTimer));
    line("_completionCadenceTimer " + number(completionCadenceTimer));
    line("_musicTrack " + std::to_string(musicTrack));
    line("_musicTrick " + std::to_string(musicTrick));
    line(std::string("_showFtue ") + (showFtue ? "True" : "False"));
    line("_appUrl " + appUrl);
    line("_startMode " + startMode);
    line("_popupVersion " + std::to_string(popupVersion));
    line(std::string("_showPopup ") + (showPopup ? "True" : "False"));
    line("_popupText " + popupText);
    line("_popupVersion2 " + std::to_string(popupVersion2));
    line(std::string("_showPopup2 ") + (showPopup2 ? "True" : "False"));
    line("_popupText2 " + popupText2);
    line(std::string("_allowInvincibility ") + (allowInvincibility ? "True" : "False"));
    line("_gameModesBtn " + gameModesBtn);
}

void RemoteConfigData::UpdateHighlightData(bool isActive, const std::string& modeName,
                                           const std::string& text, int32_t version) {
    isHighlightActive = isActive;
    highlightText = text;
    highlightVersion = version;
    // With None here, highlightsMode() answers false even when isActive is true.
    highlightMode = modeName.empty() ? AppModel::Mode::None : AppModel::ModeFromName(modeName);
}
