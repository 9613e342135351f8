/*
 * Turns a mode's live record into flat integer maps and back, and wraps those maps as a KeyedValue
 * for storage. Saving runs copyFrom and then toRecord; loading runs fromRecord and then copyTo,
 * which writes the stored values over the record, or mergeTo, which only raises them. Both
 * directions take their key names from one tier table, so a change there changes the stored
 * layout. The common texts take the same route as a plain text map.
 */
#include "playerdata/ProgressSaveData.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "framework/debug/DebugConsoleView.h"
#include "playerdata/GameModeSettings.h"
#include "playerdata/PlayerDataFile.h"

namespace Tavora {
namespace {

using Tier = ProgressModel::Tier;

// Ties a tier to its stored keys: the list size under count, each level under the letter and its
// index. Medium level 3 is "m3" and the list size is "mmax". The letters must stay distinct, or
// two tiers would share keys.
struct TierKeys {
    Tier tier;
    const char* count;
    char letter;
};
// In the order the levels are read: easy, medium, hard, secret, bonus.
constexpr TierKeys kTiers[] = {
    {Tier::Easy, "emax", 'e'},   {Tier::Medium, "mmax", 'm'}, {Tier::Hard, "hmax", 'h'},
    {Tier::Secret, "smax", 's'}, {Tier::Bonus, "bmax", 'b'},
};

int32_t valueOr(const std::map<std::string, int32_t>& map, const std::string& key, int32_t def) {
    auto it = map.find(key);
    return it == map.end() ? def : it->second;
}

// Rounded half to even, held within the integer's range.
int32_t roundScore(float score) {
    // NaN would pass through the clamp, and casting it to an integer is undefined.
    if (std::isnan(score))
        return 0;
    // In the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    const double r = std::nearbyint(static_cast<double>(score));
    // Clamped as double, which holds both integer limits exactly; float would round 2147483647 up
    // to 2147483648, out of range for the cast.
    return static_cast<int32_t>(std::clamp(r, static_cast<double>(std::numeric_limits<int32_t>::min()),
                                           static_cast<double>(std::numeric_limits<int32_t>::max())));
}

} // namespace

// Keys already in data are not cleared. A level key left from a longer list does no harm, since
// readers stop at the tier's count.
void ProgressSaveData::copyFrom(const ProgressModel::ModeData& record) {
    data["version"] = ProgressModel::Version;
    data["id"] = static_cast<int32_t>(record.id);
    // The fraction is lost here: a score of 12.6 comes back as 13.
    data["top"] = roundScore(record.topScore);
    data["bmax"] = static_cast<int32_t>(record.bonus.size());
    data["smax"] = static_cast<int32_t>(record.secret.size());
    data["hmax"] = static_cast<int32_t>(record.hard.size());
    data["mmax"] = static_cast<int32_t>(record.med.size());
    data["emax"] = static_cast<int32_t>(record.easy.size());
    data["cookie"] = record.cookieCounter;
    for (const TierKeys& t : kTiers) {
        const auto& list = *record.list(t.tier);
        for (size_t i = 0; i < list.size(); ++i)
            data[t.letter + std::to_string(i)] = list[i];
    }
    markers = record.markers;
}

void ProgressSaveData::copyTo(ProgressModel::ModeData& record) const {
    fill(data, markers, record);
}

// Merging the same copy a second time changes nothing, because every step takes a maximum or
// combines bits. The record's id serves only to name the mode in the console lines.
void ProgressSaveData::mergeTo(ProgressModel::ModeData& record) const {
    static constexpr const char* kTierWords[] = {"easy", "medium", "hard", "secret", "bonus"};
    const std::string modeName = AppModel::ModeEnumName(record.id);
    record.topScore = std::max(record.topScore, static_cast<float>(valueOr(data, "top", 0)));
    record.cookieCounter = std::max(record.cookieCounter, valueOr(data, "cookie", 0));
    for (size_t t = 0; t < std::size(kTiers); ++t) {
        const TierKeys& tier = kTiers[t];
        // A missing or negative count becomes 0, so the tier is left alone; one that is too large
        // is cut to the limit before it can size the list.
        const int32_t count = std::clamp(valueOr(data, tier.count, 0), 0, GameModeSettings::MaxLevelsInTier);
        record.setAvailable(tier.tier, count);
        auto& list = *record.list(tier.tier);
        for (int32_t i = 0; i < count; ++i) {
            int32_t value = valueOr(data, tier.letter + std::to_string(i), 0);
            // Done alone becomes 3, so that a level locked here does not end up done but not open.
            if (value == ProgressModel::Done)
                value = ProgressModel::Open | ProgressModel::Done;
            const int32_t before = list[static_cast<size_t>(i)];
            // Bits from both sides survive: 1 (Open) here and 6 (Done and Star) in the copy give
            // 7.
            const int32_t after = before | value;
            if (after == before)
                continue;
            list[static_cast<size_t>(i)] = after;
            DebugConsoleView::writeLine(modeName + " " + kTierWords[t] + " " + std::to_string(i) + ": " +
                                        ProgressModel::ModeData::StatusToString(before) + " => " +
                                        ProgressModel::ModeData::StatusToString(after));
        }
    }
    for (const auto& [key, value] : markers) {
        auto it = record.markers.find(key);
        // A marker unknown here is taken whatever its value, even zero or negative; a known one
        // changes only for a larger value.
        if (it == record.markers.end()) {
            DebugConsoleView::writeLine(modeName + " marker " + key + ": none => " + std::to_string(value));
            record.markers.emplace(key, value);
        } else if (it->second < value) {
            DebugConsoleView::writeLine(modeName + " marker " + key + ": " + std::to_string(it->second) +
                                        " => " + std::to_string(value));
            it->second = value;
        }
    }
}

void ProgressSaveData::fill(const std::map<std::string, int32_t>& data,
                            const std::map<std::string, int32_t>& markers, ProgressModel::ModeData& record) {
    record.topScore = static_cast<float>(valueOr(data, "top", 0));
    record.cookieCounter = valueOr(data, "cookie", 0);
    // Markers are replaced as a whole, unlike the level lists, which keep entries beyond the
    // stored count.
    record.markers = markers;
    for (const TierKeys& t : kTiers) {
        // A count from the file sizes a list before any level is read: it is held to what a tier can
        // have, so a damaged count cannot make the list huge.
        int32_t count = valueOr(data, t.count, 0);
        // Only the upper end is held here; with a negative count the loop below reads no level.
        if (count > GameModeSettings::MaxLevelsInTier) {
            engine::Log::warning("Progress of mode " + std::to_string(static_cast<int32_t>(record.id)) +
                                 ": " + t.count + " " + std::to_string(count) +
                                 " is more than a tier holds; reading " +
                                 std::to_string(GameModeSettings::MaxLevelsInTier));
            count = GameModeSettings::MaxLevelsInTier;
        }
        record.setAvailable(t.tier, count);
        auto& list = *record.list(t.tier);
        for (int32_t i = 0; i < count; ++i) {
            // A level key missing below the count reads as 0, so that level is written as Locked.
            int32_t value = valueOr(data, t.letter + std::to_string(i), 0);
            // Older saves stored a finished level as Done alone.
            if (value == ProgressModel::Done)
                value = ProgressModel::Open | ProgressModel::Done;
            ProgressModel::ModeData::setStatusValue(list, i, value);
        }
    }
}

// The two key names must match those in fromRecord, which refuses a record when either map cannot
// be read.
engine::KeyedValue ProgressSaveData::toRecord() const {
    engine::KeyedValue record = engine::KeyedValue::map();
    record["data"] = PlayerDataFile::intMap(data);
    record["markers"] = PlayerDataFile::intMap(markers);
    return record;
}

// All or nothing: a failure in the second map also discards the first, so the caller never sees
// half a record.
std::optional<ProgressSaveData> ProgressSaveData::fromRecord(const engine::KeyedValue& record) {
    ProgressSaveData out;
    if (!record.isMap() || !PlayerDataFile::readIntMap(record.get("data"), out.data) ||
        !PlayerDataFile::readIntMap(record.get("markers"), out.markers))
        return std::nullopt;
    return out;
}

void ProgressSaveCommonData::CopyFrom(const std::map<std::string, std::string>& map) {
    for (const auto& [key, value] : map)
        data[key] = value;
}

// Entries of the target that are absent from data stay, so a key removed before saving is not
// removed from the target by loading.
void ProgressSaveCommonData::CopyTo(std::map<std::string, std::string>& map) const {
    for (const auto& [key, value] : data)
        map[key] = value;
}

engine::KeyedValue ProgressSaveCommonData::toRecord() const {
    engine::KeyedValue record = engine::KeyedValue::map();
    auto& m = record["data"].makeMap();
    for (const auto& [key, value] : data)
        m.emplace(key, value);
    return record;
}

std::optional<ProgressSaveCommonData> ProgressSaveCommonData::fromRecord(const engine::KeyedValue& record) {
    ProgressSaveCommonData out;
    if (!record.isMap() || !PlayerDataFile::readTextMap(record.get("data"), out.data))
        return std::nullopt;
    return out;
}

} // namespace Tavora
