#include "playerdata/ProgressModel.h"

#include <chrono>
#include <ctime>

#include "engine/storage/DataFolder.h"
#include "engine/storage/KeyedBinary.h"
#include "levels/GameModeModel.h"

namespace {

constexpr std::string_view kCommonKind = "ProgressSaveCommonData";

// RFC 1123, as the common data keeps its times ("Thu, 01 Jan 2026 10:00:00 GMT").
std::string rfc1123Now() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    static const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char text[40];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", days[utc.tm_wday], utc.tm_mday,
                  months[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return text;
}

} // namespace

ProgressModel& ProgressModel::Instance() {
    static ProgressModel instance;
    return instance;
}

void ProgressModel::loadCommonData() {
    auto path = engine::DataFolder::file(commonFile);
    if (!path)
        return;
    auto result = engine::KeyedBinary::load(*path, kCommonKind);
    if (!result.ok())
        return;
    for (const auto& [key, value] : result.record.get("data").asMap())
        commonData[key] = value.asString();
}

void ProgressModel::saveCommonData() {
    commonData["Timestamp"] = rfc1123Now();
    engine::KeyedValue record = engine::KeyedValue::map();
    auto& data = record["data"].makeMap();
    for (const auto& [key, value] : commonData)
        data[key] = value;
    if (auto path = engine::DataFolder::file(commonFile))
        engine::KeyedBinary::save(*path, record, kCommonKind);
}

bool ProgressModel::save(bool forced) {
    if (!forced && !localSaveNeeded)
        return false;
    localSaveNeeded = false;
    saveCommonData();
    return true;
}

float ProgressModel::getTopScore(AppModel::Mode mode) const {
    auto it = topScores.find(mode);
    return it == topScores.end() ? 0.0f : it->second;
}

bool ProgressModel::setTopScore(AppModel::Mode mode, float score) {
    if (score <= getTopScore(mode))
        return false;
    topScores[mode] = score;
    requestSave();
    return true;
}

void ProgressModel::setLevelDone(AppModel::Mode mode, Tier tier, int level) {
    levelStatus[{mode, tier, level}] |= Open | Done;
    levelStatus[{mode, tier, level + 1}] |= Open;
    requestSave();
}

void ProgressModel::setLevelFlag(AppModel::Mode mode, Tier tier, int level, int32_t flag) {
    levelStatus[{mode, tier, level}] |= flag;
    requestSave();
}

int32_t ProgressModel::getLevelStatus(AppModel::Mode mode, Tier tier, int level) const {
    auto it = levelStatus.find({mode, tier, level});
    return it == levelStatus.end() ? 0 : it->second;
}

bool ProgressModel::isModeComplete(AppModel::Mode mode) const {
    int total = 0, done = 0;
    for (Tier tier : {Tier::Easy, Tier::Medium, Tier::Hard}) {
        const int count = GameModeModel::getLevelsForGroup(mode, tier);
        total += count;
        for (int level = 0; level < count; ++level)
            if (getLevelStatus(mode, tier, level) & Done)
                ++done;
    }
    return total > 0 && done >= total;
}
