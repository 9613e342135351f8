#pragma once
#include <cstdint>
#include <string>

#include "framework/AppModel.h"
#include "framework/LevelDifficulty.h"

// Values the game takes from remote configuration; until the service exists here, the designers'
// defaults set in the document that holds them.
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
    };
    // A screen the home screen opens by itself.
    enum class PushView : int32_t { None = 0, Credits = 4 };
    struct PushLevelData {
        PushView pushView = PushView::None;

        template <class F> static void fields(F& f) { f("pushView", &PushLevelData::pushView); }
    };

    // Which of the master sound set's tracks plays ("music_track").
    int32_t musicTrack = 0;
    StartLevelData startLevelData;
    // A mode's display name.
    std::string startMode = "CLASSIC";
    bool usePushData = false;
    PushLevelData pushLevelData;
    bool showPopup = false;
    std::string popupText;
    int32_t popupVersion = 0;
    bool showPopup2 = false;
    std::string popupText2;
    int32_t popupVersion2 = 0;
    bool allowInvincibility = true;
    // A mode the mode list highlights in place of the newest one, with its own label; a new version
    // brings the highlight back once.
    bool isHighlightActive = false;
    AppModel::Mode highlightMode = AppModel::Mode::None;
    std::string highlightText;
    int32_t highlightVersion = 0;

    template <class F> static void fields(F& f) {
        f("musicTrack", &RemoteConfigData::musicTrack);
        f("startLevelData", &RemoteConfigData::startLevelData);
        f("startMode", &RemoteConfigData::startMode);
        f("usePushData", &RemoteConfigData::usePushData);
        f("pushLevelData", &RemoteConfigData::pushLevelData);
        f("showPopup", &RemoteConfigData::showPopup);
        f("popupText", &RemoteConfigData::popupText);
        f("popupVersion", &RemoteConfigData::popupVersion);
        f("showPopup2", &RemoteConfigData::showPopup2);
        f("popupText2", &RemoteConfigData::popupText2);
        f("popupVersion2", &RemoteConfigData::popupVersion2);
        f("allowInvincibility", &RemoteConfigData::allowInvincibility);
        f("isHighlightActive", &RemoteConfigData::isHighlightActive);
        f("highlightMode", &RemoteConfigData::highlightMode);
        f("highlightText", &RemoteConfigData::highlightText);
        f("highlightVersion", &RemoteConfigData::highlightVersion);
    }

    // The highlight names a mode.
    bool highlightsMode() const { return isHighlightActive && highlightMode != AppModel::Mode::None; }
};
