#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/storage/SaveWriter.h"

#include "framework/AppModel.h"

class CloudSaveData;
class NimboCloudData;

// The lifetime statistics, saved under these names.
enum class AchieveStatsKey : int32_t {
    GamePlayed = 0,
    TotalPoints = 1,
    TotalPointsEndless = 2,
    TotalPointsChallenge = 3,
    HighScore = 4,
    TimePlayed = 5,
    TimeMin = 6,
    ConsecGameDays = 7,
    LastGameDay = 8,
    StarsEarned = 9,
    StarsSpent = 10,
    UnlockLevelByAd = 11,
    EarnStarsByAd = 12,
    ContinueByAd = 13,
    ContinueAny = 14,
    SkipByAd = 15,
    CompleteDailyChallenge = 16,
    CompleteConsecutiveDailyChallenge = 17,
    LastChallengeDay = 18,
    WinNonStarPrize = 19,
    SpinPrizeWheel = 20,
    ExtraSpinPrizeWheel = 21,
    BoughtBall = 22,
    BoughtScheme = 23,
    BoughtTrail = 24,
    BoughtBackground = 25,
    BoughtOther = 26,
    LevelCompleted = 27,
    Die = 28,
    WinBallPrize = 29,
    Tap = 30,
    GoodTimeChecks = 31,
    BadTimeChecks = 32,
};

// The key's name, as the statistics are stored; the number for a value without a name.
std::string AchieveStatsKeyName(AchieveStatsKey key);

// How a counter of a cloud copy joins the local one.
enum class MergeStrategy : int32_t { Add = 0, Max = 1, Min = 2, First = 3 };

// The lifetime figures other parts of the game read.
class ILifetime {
public:
    virtual ~ILifetime() = default;
    virtual float getTimePlayed() const = 0;
    virtual int getConsecutiveDays() const = 0;
    virtual int getGamesPlayed() const = 0;
    virtual int getScoreMax() const = 0;
    virtual int getScoreTotal() const = 0;
    virtual int getStarsEarned() const = 0;
    virtual int getStarsSpent() const = 0;
    virtual bool getModeComplete(AppModel::Mode mode) const = 0;
};

// Told after every change of the statistics.
class IAchievementEvaluationDelegate {
public:
    virtual ~IAchievementEvaluationDelegate() = default;
    virtual void statsUpdated() = 0;
};

// The single store of the player's lifetime statistics: counters by key name and flags by label,
// loaded from the data folder on first use and written when the game saves.
class AchieveStats : public ILifetime {
public:
    static constexpr std::string_view countersFile = "stats2.dat";
    static constexpr std::string_view flagsFile = "statsb2.dat";
    static constexpr std::string_view legacyCountersFile = "stats.dat";
    static constexpr std::string_view legacyFlagsFile = "statsb.dat";

    static AchieveStats& Instance();

    void registerEvaluator(IAchievementEvaluationDelegate* evalDel);
    // Tells the evaluator and marks the statistics for a local and a cloud save.
    void update();
    // Marks the statistics for a local and a cloud save.
    void requestSave();
    void clear();

    // The stored value rounded half to even, or the default when absent.
    int getInt(AchieveStatsKey key, int defaultVal) const {
        return getInt(AchieveStatsKeyName(key), defaultVal);
    }
    int getInt(const std::string& label, int defaultVal) const;
    float getFloat(AchieveStatsKey key, float defaultVal) const {
        return getFloat(AchieveStatsKeyName(key), defaultVal);
    }
    float getFloat(const std::string& label, float defaultVal) const;
    // The stored float, 0 when absent.
    float getStat(AchieveStatsKey key) const { return getFloat(key, 0.0f); }
    void setValue(AchieveStatsKey key, int value) {
        setValue(AchieveStatsKeyName(key), static_cast<float>(value));
    }
    void setValue(AchieveStatsKey key, float value) { setValue(AchieveStatsKeyName(key), value); }
    void setValue(const std::string& label, int value) { setValue(label, static_cast<float>(value)); }
    void setValue(const std::string& label, float value);
    void increment(AchieveStatsKey key, int amount) {
        increment(AchieveStatsKeyName(key), static_cast<float>(amount));
    }
    void increment(AchieveStatsKey key, float amount) { increment(AchieveStatsKeyName(key), amount); }
    void increment(const std::string& label, int amount) { increment(label, static_cast<float>(amount)); }
    void increment(const std::string& label, float amount);
    void setDirect(const std::string& label, bool state);
    bool getDirect(const std::string& label) const;

    static std::string keyForModeComplete(AppModel::Mode mode);
    static std::string oldKeyForModeComplete(AppModel::Mode mode);
    void setModeComplete(AppModel::Mode mode);

    float getTimePlayed() const override { return getFloat(AchieveStatsKey::TimePlayed, 0.0f); }
    int getConsecutiveDays() const override { return getInt(AchieveStatsKey::ConsecGameDays, 0); }
    int getGamesPlayed() const override { return getInt(AchieveStatsKey::GamePlayed, 0); }
    int getScoreMax() const override { return getInt(AchieveStatsKey::HighScore, 0); }
    int getScoreTotal() const override { return getInt(AchieveStatsKey::TotalPoints, 0); }
    int getStarsEarned() const override { return getInt(AchieveStatsKey::StarsEarned, 0); }
    int getStarsSpent() const override { return getInt(AchieveStatsKey::StarsSpent, 0); }
    bool getModeComplete(AppModel::Mode mode) const override;
    float getTimeMin() const { return getFloat(AchieveStatsKey::TimeMin, 0.0f); }
    int getScoreTotalEndless() const { return getInt(AchieveStatsKey::TotalPointsEndless, 0); }
    int getScoreTotalChallenge() const { return getInt(AchieveStatsKey::TotalPointsChallenge, 0); }

    static std::string saveFilename(bool newPath) {
        return std::string(newPath ? countersFile : legacyCountersFile);
    }
    static std::string saveFilenameB(bool newPath) {
        return std::string(newPath ? flagsFile : legacyFlagsFile);
    }

    // Reads the saved counters and flags, keeping keys already held.
    void load();
    // Queues both files on the save writer when forced or when changes are pending; true when both
    // were queued. A write that then fails on disk marks the statistics for the next save again.
    bool save(bool forced);
    // Deletes the files of both formats and empties both maps.
    void deleteAllData();
    void dump() const;
    // Players from before the star counters existed start them from what they own and what their
    // store balls cost; needs the ball catalogue, so it waits for a scene that has one.
    void doSpecialAccounting();

    // Merges one incoming counter into a key the local map holds, by the key's rule.
    void applyMergeStrategy(std::map<std::string, float>& localData, const std::string& key,
                            float value) const;
    // Merges a cloud copy of the counters and of the flags (either may be absent).
    // Without addCounters the counters that add up keep their local value (the copy already
    // holds this device's own counts).
    void mergeFromCloudSave(const std::map<std::string, float>* raw, const std::map<std::string, bool>* flags,
                            bool addCounters = true);
    // Replaces the counters and the flags by those of a cloud copy (either may be absent).
    void copyFromCloudSave(const std::map<std::string, float>* raw, const std::map<std::string, bool>* flags);

    std::map<std::string, float> rawData;
    std::map<std::string, bool> boolData;
    bool localSaveNeeded = false;
    bool cloudSaveNeeded = false;
    std::string cloudSaveKeyRaw = "achievestats-raw";
    std::string cloudSaveKeyBool = "achievestats-bool";
    IAchievementEvaluationDelegate* evalDelegate = nullptr;
    std::map<std::string, MergeStrategy> mergeTable;

    AchieveStats();

    // The account document's "achieveRaw" and "achieveBool".
    void saveToCloud(NimboCloudData& document) const;
    void mergeFromCloudSave(const NimboCloudData& document, bool addCounters);
    void copyFromCloudSave(const NimboCloudData& document);

    // ---- the game-services cloud copy (the "achievestats-raw" and "achievestats-bool" chunks) ----
    void saveToCloud(CloudSaveData& container);
    void mergeFromCloudSave(const CloudSaveData& container);
    void copyFromCloudSave(const CloudSaveData& container);

private:
    engine::SaveWriter::Owner mSaves;
};
