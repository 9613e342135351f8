/*
 * Holds the lifetime statistics in two maps keyed by name, floats for counters and bools for
 * flags, and moves them between memory, local files and two kinds of cloud copy. The setters write
 * a map and then call update(), which tells the evaluator and raises both save flags; save() later
 * queues the files and lowers the local flag. The constructor fills the merge table and then
 * loads. The cloud overloads unpack their container and end in one map-based merge or copy, which
 * changes the maps without calling update().
 */
#include "playerdata/AchieveStats.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <type_traits>

#include "engine/core/Log.h"
#include "engine/core/RunScoped.h"
#include "framework/debug/DebugConsoleView.h"
#include "playerdata/CloudSaveData.h"
#include "playerdata/CustomBallModel.h"
#include "playerdata/DataDictionarySerializer.h"
#include "playerdata/Inventory.h"
#include "playerdata/LegacySaveData.h"
#include "playerdata/NimboCloudData.h"
#include "playerdata/PlayerDataFile.h"
#include "playerdata/SettingsModel.h"

namespace {

// Indexed by the numeric value of AchieveStatsKey, so the order must match the enum exactly. These
// strings are also the keys in the saved files: renaming one would orphan the value stored under
// the old name.
constexpr std::array<const char*, 33> kKeyNames = {
    "GamePlayed",
    "TotalPoints",
    "TotalPointsEndless",
    "TotalPointsChallenge",
    "HighScore",
    "TimePlayed",
    "TimeMin",
    "ConsecGameDays",
    "LastGameDay",
    "StarsEarned",
    "StarsSpent",
    "UnlockLevelByAd",
    "EarnStarsByAd",
    "ContinueByAd",
    "ContinueAny",
    "SkipByAd",
    "CompleteDailyChallenge",
    "CompleteConsecutiveDailyChallenge",
    "LastChallengeDay",
    "WinNonStarPrize",
    "SpinPrizeWheel",
    "ExtraSpinPrizeWheel",
    "BoughtBall",
    "BoughtScheme",
    "BoughtTrail",
    "BoughtBackground",
    "BoughtOther",
    "LevelCompleted",
    "Die",
    "WinBallPrize",
    "Tap",
    "GoodTimeChecks",
    "BadTimeChecks",
};

// For log lines only: %g keeps six significant digits, so 1234567 prints as 1.23457e+06.
template <class T> std::string text(T value) {
    if constexpr (std::is_same_v<T, bool>)
        return value ? "True" : "False";
    else {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", static_cast<double>(value));
        return buf;
    }
}

// Counters only ever grow from zero; NaN, an infinity or a value below zero is damage, and a run
// adding to it would save the damage back. Such counters are left out (they read as their default);
// answers their names.
template <class T> std::string dropDamagedCounters(std::map<std::string, T>& loaded) {
    std::string names;
    if constexpr (std::is_floating_point_v<T>) {
        for (auto it = loaded.begin(); it != loaded.end();) {
            if (std::isfinite(it->second) && it->second >= 0) {
                ++it;
                continue;
            }
            // The name is copied before the erase, which destroys the key; erase then hands back
            // the next entry, so the loop does not advance by itself.
            names += (names.empty() ? "" : ", ") + it->first;
            it = loaded.erase(it);
        }
    }
    return names;
}

// Reads one statistics file into the live map: the current file when it exists (even an empty one),
// else the file of the previous format. A file that fails is logged and kept aside; what it held
// before the failure is not copied, and the live map keeps what it had. A file with damaged counters
// is kept aside too, its sound values copied; answers true then, as the live map must be saved anew.
template <class T>
bool loadMap(const std::string& newFilename, const std::string& oldFileName, std::map<std::string, T>& data) {
    auto source = PlayerDataFile::choose(newFilename, oldFileName);
    if (!source)
        return false;
    auto read =
        PlayerDataFile::read(source->path, source->legacy ? Quenby::LegacyDataDictionarySerializer<T>::kind
                                                          : Tavora::DataDictionarySerializer<T>::kind);
    if (read.status == PlayerDataFile::ReadResult::Status::Empty) {
        engine::Log::info("Achievement file is empty");
        return false;
    }
    if (!read.ok() || read.record.isNull())
        return false;
    // The record is unpacked into a separate map first, so damaged counters can be dropped before
    // anything reaches the live one.
    std::map<std::string, T> loaded;
    bool copied = false;
    if (source->legacy) {
        if (auto record = Quenby::LegacyDataDictionarySerializer<T>::fromRecord(read.record)) {
            record->copyTo(loaded);
            copied = true;
        }
    } else if (auto record = Tavora::DataDictionarySerializer<T>::fromRecord(read.record)) {
        record->copyTo(loaded);
        copied = true;
    }
    if (!copied) {
        PlayerDataFile::keepAside(source->path, "the record has another layout");
        return false;
    }
    const std::string damaged = dropDamagedCounters(loaded);
    // emplace leaves a key the live map already holds untouched, so a value set before loading
    // wins over the one in the file.
    for (auto& [key, value] : loaded)
        data.emplace(key, value);
    if (damaged.empty())
        return false;
    PlayerDataFile::keepAside(source->path,
                              "counters not a number or below zero (" + damaged + "); they read as 0");
    return true;
}

template <class T>
bool saveMap(const std::string& filename, const std::map<std::string, T>& data,
             engine::SaveWriter::Done done) {
    Tavora::DataDictionarySerializer<T> record;
    record.copyFrom(data);
    return PlayerDataFile::write(filename, record.toRecord(), Tavora::DataDictionarySerializer<T>::kind,
                                 std::move(done));
}

template <class T> void dumpMap(const std::map<std::string, T>& data) {
    std::string line;
    for (const auto& [key, value] : data)
        line += (line.empty() ? "" : ", ") + key + ": " + text(value);
    engine::Log::info(line);
}

} // namespace

std::string AchieveStatsKeyName(AchieveStatsKey key) {
    // A negative key turns into a huge unsigned index, so the single upper bound check covers both
    // ends; such a key is named by its number, -1 as "-1".
    const auto i = static_cast<size_t>(key);
    return i < kKeyNames.size() ? kKeyNames[i] : std::to_string(static_cast<int32_t>(key));
}

AchieveStats& AchieveStats::Instance() {
    static engine::RunScoped<AchieveStats> instance;
    return instance.get();
}

AchieveStats::AchieveStats() {
    // Clears a stored completion of the Valentines mode once: loading keeps keys already present.
    SettingsModel::Once("release-larkwin",
                        [this] { setDirect(keyForModeComplete(AppModel::Mode::Valentines), false); });
    // Keys up to Tap get a rule here, Add unless the switch picks another. Labels left out of the
    // table, GoodTimeChecks among them, fall back to Max when a cloud copy is merged.
    for (int32_t k = 0; k <= static_cast<int32_t>(AchieveStatsKey::Tap); ++k) {
        const auto key = static_cast<AchieveStatsKey>(k);
        MergeStrategy rule = MergeStrategy::Add;
        switch (key) {
        case AchieveStatsKey::HighScore:
        case AchieveStatsKey::ConsecGameDays:
        case AchieveStatsKey::LastGameDay:
        case AchieveStatsKey::CompleteConsecutiveDailyChallenge:
        case AchieveStatsKey::LastChallengeDay:
            rule = MergeStrategy::Max;
            break;
        case AchieveStatsKey::TimeMin:
            rule = MergeStrategy::Min;
            break;
        default:
            break;
        }
        mergeTable[AchieveStatsKeyName(key)] = rule;
    }
    load();
}

// The update() call lets a new evaluator judge the values loaded before it was registered. The
// pointer is not owned, so it must stay valid until another one, or null, replaces it.
void AchieveStats::registerEvaluator(IAchievementEvaluationDelegate* evalDel) {
    evalDelegate = evalDel;
    update();
}

// Runs after every setter, so an evaluator that sets a statistic inside statsUpdated() comes back
// in here before the first call has returned; it needs its own stopping condition.
void AchieveStats::update() {
    if (evalDelegate)
        evalDelegate->statsUpdated();
    requestSave();
}

void AchieveStats::requestSave() {
    localSaveNeeded = true;
    cloudSaveNeeded = true;
}

// Empties memory only: the files stay, and no save is marked.
void AchieveStats::clear() {
    rawData.clear();
    boolData.clear();
}

int AchieveStats::getInt(const std::string& label, int defaultVal) const {
    auto it = rawData.find(label);
    if (it == rawData.end())
        return defaultVal;
    // NaN has no int value and would pass through the clamp, so it is answered before the
    // conversion.
    if (std::isnan(it->second))
        return 0;
    // The clamp is done in double, which holds both int limits exactly, because casting an
    // out-of-range value to int is undefined. A stored 3e9 reads as 2147483647, and 2.5 reads as
    // 2.
    const double r = std::nearbyint(static_cast<double>(it->second));
    return static_cast<int>(std::clamp(r, static_cast<double>(std::numeric_limits<int>::min()),
                                       static_cast<double>(std::numeric_limits<int>::max())));
}

float AchieveStats::getFloat(const std::string& label, float defaultVal) const {
    auto it = rawData.find(label);
    return it == rawData.end() ? defaultVal : it->second;
}

void AchieveStats::setValue(const std::string& label, float value) {
    rawData[label] = value;
    update();
}

void AchieveStats::increment(const std::string& label, float amount) {
    // A missing label starts at 0 through operator[], so the first increment by 5 stores 5.
    rawData[label] += amount;
    update();
}

void AchieveStats::setDirect(const std::string& label, bool state) {
    boolData[label] = state;
    update();
}

bool AchieveStats::getDirect(const std::string& label) const {
    auto it = boolData.find(label);
    return it != boolData.end() && it->second;
}

std::string AchieveStats::keyForModeComplete(AppModel::Mode mode) {
    return "modeCompleteX:" + AppModel::ModeEnumName(mode);
}

std::string AchieveStats::oldKeyForModeComplete(AppModel::Mode mode) {
    return "modeComplete:" + AppModel::ModeEnumName(mode);
}

void AchieveStats::setModeComplete(AppModel::Mode mode) {
    setDirect(keyForModeComplete(mode), true);
}

bool AchieveStats::getModeComplete(AppModel::Mode mode) const {
    // Completions are written under the newer prefix only; the older one is still honoured when
    // reading, so either flag is enough.
    return getDirect(keyForModeComplete(mode)) || getDirect(oldKeyForModeComplete(mode));
}

void AchieveStats::load() {
    // Only the counters can report damage, since a bool has no invalid value to drop; the result
    // for the flags is therefore not used.
    const bool damaged = loadMap(saveFilename(true), saveFilename(false), rawData);
    loadMap(saveFilenameB(true), saveFilenameB(false), boolData);
    if (damaged)
        requestSave();
    // Keeps this counter at 1 or more after a load. An absent value, 0 or 0.4, which rounds to 0,
    // becomes 1, and setting it also marks a save.
    if (getInt(AchieveStatsKey::UnlockLevelByAd, 0) <= 0)
        setValue(AchieveStatsKey::UnlockLevelByAd, 1);
}

bool AchieveStats::save(bool forced) {
    if (!forced && !localSaveNeeded)
        return false;
    // Both files are tried; the flag clears only when both are on disk.
    // A write that fails later marks the statistics for the next save again.
    auto retry = [this] {
        // Each file gets its own guarded callback, so a late failure of either one marks the
        // statistics again.
        return mSaves.guard([this](bool written) {
            if (!written)
                requestSave();
        });
    };
    const bool counters = saveMap(saveFilename(true), rawData, retry());
    const bool flags = saveMap(saveFilenameB(true), boolData, retry());
    // If just one file could be queued, the pending flag stays up and the next save writes both
    // again.
    if (!counters || !flags)
        return false;
    localSaveNeeded = false;
    return true;
}

void AchieveStats::deleteAllData() {
    // Both formats must go: with only the current file removed, the next load would fall back to
    // the older one.
    for (const std::string& name : {saveFilename(true), saveFilename(false)})
        PlayerDataFile::remove(name);
    rawData.clear();
    for (const std::string& name : {saveFilenameB(true), saveFilenameB(false)})
        PlayerDataFile::remove(name);
    boolData.clear();
}

void AchieveStats::doSpecialAccounting() {
    // A nonzero count means the counters have already been started. While the sum below comes to 0
    // this stays open, and a later call counts again.
    if (getInt(AchieveStatsKey::StarsEarned, 0) != 0)
        return;
    const CustomBallModel* balls = CustomBallModel::Instance.get();
    if (!balls) {
        // Counting without the catalogue would record no stars spent for good.
        engine::Log::warning("No ball catalogue; the star counters are started later");
        return;
    }
    const int spentOnBalls = balls->spentOnBalls();
    // What was earned is what is still held plus what was spent: 120 stars in hand and 300 spent
    // on balls give 420 earned and 300 spent.
    setValue(AchieveStatsKey::StarsEarned,
             Inventory::Instance().getCurrency(Inventory::Currency::Stars) + spentOnBalls);
    setValue(AchieveStatsKey::StarsSpent, spentOnBalls);
    save(true);
}

void AchieveStats::dump() const {
    dumpMap(rawData);
    dumpMap(boolData);
}

void AchieveStats::applyMergeStrategy(std::map<std::string, float>& localData, const std::string& key,
                                      float value) const {
    // A missing key would be created here as 0, and Min would then hold it at 0 against a cloud
    // value of 42. The caller therefore inserts unknown keys itself and calls this for held ones
    // only.
    float& local = localData[key];
    auto rule = mergeTable.find(key);
    switch (rule == mergeTable.end() ? MergeStrategy::Max : rule->second) {
    case MergeStrategy::Add:
        local += value;
        break;
    case MergeStrategy::Max:
        local = std::max(local, value);
        break;
    case MergeStrategy::Min:
        local = std::min(local, value);
        break;
    // First keeps the local value and ignores the incoming one.
    case MergeStrategy::First:
        break;
    }
}

void AchieveStats::mergeFromCloudSave(const std::map<std::string, float>* raw,
                                      const std::map<std::string, bool>* flags, bool addCounters) {
    DebugConsoleView::writeLine(" merging cloud save data to local achievement stats ");
    if (raw)
        for (const auto& [key, value] : *raw) {
            auto it = rawData.find(key);
            if (it == rawData.end()) {
                rawData.emplace(key, value);
                continue;
            }
            const auto rule = mergeTable.find(key);
            // With 10 local games and 7 in the copy, adding gives 17; without addCounters the 10
            // stays. Max and Min counters are merged either way.
            if (!addCounters && rule != mergeTable.end() && rule->second == MergeStrategy::Add)
                continue;
            const float before = it->second;
            applyMergeStrategy(rawData, key, value);
            DebugConsoleView::writeLine("Achieve " + key + ": " + text(before) + " => " + text(rawData[key]));
        }
    if (flags)
        for (const auto& [key, value] : *flags) {
            // Flags join as a logical or: an unknown label is taken as it comes, a local false
            // turns true, and a false in the copy does not clear a local true.
            auto [it, added] = boolData.emplace(key, value);
            if (!added && value && !it->second) {
                it->second = true;
                DebugConsoleView::writeLine("Achieve " + key + ": False => True");
            }
        }
}

void AchieveStats::copyFromCloudSave(const std::map<std::string, float>* raw,
                                     const std::map<std::string, bool>* flags) {
    DebugConsoleView::writeLine(" copying cloud save data to local achievement stats ");
    // A null pointer leaves that map as it is; a present but empty one empties it.
    if (raw)
        rawData = *raw;
    if (flags)
        boolData = *flags;
}

// The account document's statistics.

void AchieveStats::saveToCloud(NimboCloudData& document) const {
    // emplace starts from a fresh record, discarding statistics the document held before. Unlike
    // the container overload, this one leaves cloudSaveNeeded alone.
    document.achieveRaw.emplace();
    document.achieveRaw->copyFrom(rawData);
    document.achieveBool.emplace();
    document.achieveBool->copyFrom(boolData);
}

void AchieveStats::mergeFromCloudSave(const NimboCloudData& document, bool addCounters) {
    // A part that is absent, or present without its dictionary, is passed as null and skipped.
    mergeFromCloudSave(
        document.achieveRaw && document.achieveRaw->dataDic ? &*document.achieveRaw->dataDic : nullptr,
        document.achieveBool && document.achieveBool->dataDic ? &*document.achieveBool->dataDic : nullptr,
        addCounters);
}

void AchieveStats::copyFromCloudSave(const NimboCloudData& document) {
    copyFromCloudSave(
        document.achieveRaw && document.achieveRaw->dataDic ? &*document.achieveRaw->dataDic : nullptr,
        document.achieveBool && document.achieveBool->dataDic ? &*document.achieveBool->dataDic : nullptr);
}

// ---- the game-services cloud copy ----

namespace {

// Answers a pointer into the chunk rather than a copy, so it must not be used after the container
// is gone.
const std::map<std::string, float>* rawChunk(const CloudSaveData& container, const std::string& key) {
    const auto* chunk = container.getChunk<Tavora::DataDictionarySerializer<float>>(key);
    return chunk && chunk->dataDic ? &*chunk->dataDic : nullptr;
}

const std::map<std::string, bool>* boolChunk(const CloudSaveData& container, const std::string& key) {
    const auto* chunk = container.getChunk<Tavora::DataDictionarySerializer<bool>>(key);
    return chunk && chunk->dataDic ? &*chunk->dataDic : nullptr;
}

} // namespace

void AchieveStats::saveToCloud(CloudSaveData& container) {
    // Lowered before the maps are copied; a change made after this call raises it again.
    cloudSaveNeeded = false;
    Tavora::DataDictionarySerializer<float> raw;
    raw.copyFrom(rawData);
    Tavora::DataDictionarySerializer<bool> flags;
    flags.copyFrom(boolData);
    container.addChunk(cloudSaveKeyRaw, std::move(raw));
    container.addChunk(cloudSaveKeyBool, std::move(flags));
    DebugConsoleView::writeLine("AchieveStats.saveToCloud - completed saving stats");
}

void AchieveStats::mergeFromCloudSave(const CloudSaveData& container) {
    // addCounters keeps its default of true here, so Add counters are summed and merging the same
    // copy twice counts it twice.
    mergeFromCloudSave(rawChunk(container, cloudSaveKeyRaw), boolChunk(container, cloudSaveKeyBool));
}

void AchieveStats::copyFromCloudSave(const CloudSaveData& container) {
    copyFromCloudSave(rawChunk(container, cloudSaveKeyRaw), boolChunk(container, cloudSaveKeyBool));
}
