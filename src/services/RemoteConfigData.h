#pragma once
#include <cstdint>
#include <string>
#include <utility>

#include "framework/AppModel.h"
#include "framework/LevelDifficulty.h"

// The values the game takes from remote configuration. The designers' values are the document
// "data/remote-config.json"; every run starts from them, and a fetch of the remote values changes
// them in memory for the rest of the run. Screens read them when they need them.
struct RemoteConfigData {
    // Where the home screen's play button starts.
    struct StartLevelData {
        AppModel::Mode startMode = AppModel::Mode::ClassicChallenge;
        GameModeModelTypes::LevelDifficulty startDifficulty = GameModeModelTypes::LevelDifficulty::Easy;
        int32_t startLevel = 0;

        template <class F> static void fields(F& f) {
            f("startMode", &StartLevelData::startMode);
            f("startDifficulty", &StartLevelData::startDifficulty);
            f("startLevel", &StartLevelData::startLevel);
        }
        bool operator==(const StartLevelData&) const = default;
    };
    // A screen the home screen opens by itself.
    enum class PushView : int32_t {
        None = 0,
        ModeSelection = 1,
        EndlessModeSelection = 2,
        LevelSelection = 3,
        Credits = 4,
        DailyChallenge = 5,
        PrizeWheel = 6,
    };
    struct PushLevelData {
        PushView pushView = PushView::None;
        AppModel::Mode mode = AppModel::Mode::None;
        GameModeModelTypes::LevelDifficulty modeDifficulty = GameModeModelTypes::LevelDifficulty::Easy;
        int32_t level = 0;

        template <class F> static void fields(F& f) {
            f("pushView", &PushLevelData::pushView);
            f("mode", &PushLevelData::mode);
            f("modeDifficulty", &PushLevelData::modeDifficulty);
            f("level", &PushLevelData::level);
        }
    };
    // The values one fetch brings for the first part of the key table, in its order.
    struct RemoteValues {
        int32_t interstitialCadence = 0, deathCadence = 0, completionCadence = 0;
        bool useDeathCadence = false, useCompletionCadence = false;
        float deathCadenceTimer = 0.0f, completionCadenceTimer = 0.0f;
        int32_t musicTrack = 0, musicTrick = 0;
        bool showFtue = false;
        std::string startData, startMode, appUrl;
        bool showPopup = false;
        std::string popupText;
        bool showPopup2 = false;
        std::string popupText2;
        bool allowInvincibility = true;
        std::string gameModesBtn;
    };

    int32_t interstitialCadence = 3;
    int32_t deathCadence = 3;
    int32_t completionCadence = 3;
    bool useDeathCadence = false;
    bool useCompletionCadence = false;
    float deathCadenceTimer = 0.0f;
    float completionCadenceTimer = 0.0f;
    // Which of the master sound set's tracks plays on the home screen ("music_track").
    int32_t musicTrack = 0;
    int32_t musicTrick = 0;
    bool showFtue = false;
    // The start level as the remote JSON text; startLevelData is read from it.
    std::string startData;
    std::string appUrl;
    StartLevelData startLevelData;
    bool usePushData = false;
    PushLevelData pushLevelData;
    // A mode's name, for a start level that is not endless.
    std::string startMode = "CLASSIC";
    int32_t popupVersion = 0;
    int32_t popupVersion2 = 0;
    bool showPopup = false;
    bool showPopup2 = false;
    std::string popupText;
    std::string popupText2;
    bool allowInvincibility = true;
    std::string gameModesBtn;
    // A mode the mode list highlights in place of the newest one, with its own label; a new version
    // brings the highlight back once.
    bool isHighlightActive = false;
    AppModel::Mode highlightMode = AppModel::Mode::None;
    std::string highlightText;
    int32_t highlightVersion = 0;

    template <class F> static void fields(F& f) {
        f("interstitialCadence", &RemoteConfigData::interstitialCadence);
        f("deathCadence", &RemoteConfigData::deathCadence);
        f("completionCadence", &RemoteConfigData::completionCadence);
        f("useDeathCadence", &RemoteConfigData::useDeathCadence);
        f("useCompletionCadence", &RemoteConfigData::useCompletionCadence);
        f("deathCadenceTimer", &RemoteConfigData::deathCadenceTimer);
        f("completionCadenceTimer", &RemoteConfigData::completionCadenceTimer);
        f("musicTrack", &RemoteConfigData::musicTrack);
        f("musicTrick", &RemoteConfigData::musicTrick);
        f("showFtue", &RemoteConfigData::showFtue);
        f("startData", &RemoteConfigData::startData);
        f("appUrl", &RemoteConfigData::appUrl);
        f("usePushData", &RemoteConfigData::usePushData);
        f("pushLevelData", &RemoteConfigData::pushLevelData);
        f("startMode", &RemoteConfigData::startMode);
        f("showPopup", &RemoteConfigData::showPopup);
        f("showPopup2", &RemoteConfigData::showPopup2);
        f("popupText", &RemoteConfigData::popupText);
        f("popupText2", &RemoteConfigData::popupText2);
        f("allowInvincibility", &RemoteConfigData::allowInvincibility);
        f("gameModesBtn", &RemoteConfigData::gameModesBtn);
        f("isHighlightActive", &RemoteConfigData::isHighlightActive);
        f("highlightMode", &RemoteConfigData::highlightMode);
        f("highlightText", &RemoteConfigData::highlightText);
        f("highlightVersion", &RemoteConfigData::highlightVersion);
    }

    // The run's values: the designers' document when the run began, with what fetches changed since.
    static RemoteConfigData& Instance();
    // The designers' document read into a fresh record; built-in values where it is missing or bad.
    static RemoteConfigData designed();

    void UpdateRemoteData(const RemoteValues& values);
    // An empty name is no highlight; a name that is no mode highlights nothing either.
    void UpdateHighlightData(bool isActive, const std::string& modeName, const std::string& text,
                             int32_t version);
    // "text|version": the text before the first "|", the version after it (0 when it does not read);
    // a value without "|" is all text, version 0, with a warning.
    static std::pair<std::string, int32_t> ParsePopupValues(const std::string& input);
    // The start level a remote JSON text names; the first classic challenge level for a text that
    // is not such a record, or names no mode or tier of the game.
    static StartLevelData ParseStartData(const std::string& text);

    // The highlight names a mode.
    bool highlightsMode() const { return isHighlightActive && highlightMode != AppModel::Mode::None; }
};
