#pragma once
#include <string_view>

#include "framework/debug/CustomDebug.h"
#include "playerdata/SettingsModel.h"

// The level builder's chatty lines (one per pick or per frame) reach the log only while the debug
// console is switched on, so that normal play does not flood it.
inline bool levelDebugLogging() {
    return SettingsModel::Instance().debugConsoleEnabled;
}

inline void levelDebugLog(std::string_view message) {
    if (levelDebugLogging())
        CustomDebug::Log(message);
}
