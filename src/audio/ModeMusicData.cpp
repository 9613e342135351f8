/*
 * Finds a mode's music by locating its display name in one list and taking the clip at the same
 * position in the other.
 */
#include "audio/ModeMusicData.h"

#include <algorithm>

#include "engine/core/Log.h"

std::shared_ptr<engine::AudioClip> ModeMusicData::GetAudioByMode(AppModel::Mode mode) const {
    const auto it = std::find(modeNames.begin(), modeNames.end(), AppModel::ModeName(mode));
    if (it == modeNames.end()) {
        engine::Log::warning("::: ModeMusicData don't have definition for mode " +
                             AppModel::ModeEnumName(mode) + " :::");
        return defaultSource;
    }
    const size_t index = static_cast<size_t>(it - modeNames.begin());
    // A table with fewer clips than names reads the missing entries as empty.
    if (index >= clips.size() || !clips[index])
        return defaultSource;
    return clips[index];
}

void ModeMusicData::AddModeName(AppModel::Mode mode) {
    const std::string name = AppModel::ModeName(mode);
    // Only the name list grows: with 3 names and 3 clips, a fourth name returns the default clip
    // until one is added at index 3.
    if (std::find(modeNames.begin(), modeNames.end(), name) == modeNames.end())
        modeNames.push_back(name);
}
