#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/SaveWriter.h"
#include "framework/AppModel.h"
#include "framework/LevelDifficulty.h"
#include "playerdata/NimboCloudMetaData.h"

class NimboCloudData;

class CloudSaveData;
class CloudSaveMetadata;

// The single record of the player's progress: for every mode its best score, collect counter, the
// state of each level of the five tiers and its markers, plus the common key/value texts that other
// parts of the game keep with the progress. One save file per mode and one for the common data.
class ProgressModel {
public:
    using Mode = AppModel::Mode;
    using Tier = GameModeModelTypes::LevelDifficulty;
    using DateTime = std::chrono::system_clock::time_point;

    // Bits of one level; any combination may be present.
    enum LevelStatus : int32_t { Locked = 0, Open = 1, Done = 2, Star = 4, Key = 8 };
    enum class CommonDataKeys : int32_t {
        Timestamp = 0,
        PrizeSpinsTaken = 1,
        PrizeCurrentCycle = 2,
        PrizeSpinsWithoutBall = 3,
        MergedIds = 4,
    };
    using StatusList = std::vector<int32_t>;

    // The progress of one mode.
    class ModeData {
    public:
        Mode id = Mode::None;
        float topScore = 0.0f;
        StatusList easy, med, hard, secret, bonus;
        std::map<std::string, int32_t> markers;
        int32_t cookieCounter = 0;

        // The tier's list; none for a tier without levels (None, Endless, BeyondLast).
        StatusList* list(Tier tier);
        const StatusList* list(Tier tier) const;

        // True when the bit was not set before.
        bool setFlag(Tier tier, int level, int32_t flag);
        bool getFlag(Tier tier, int level, int32_t flag) const;
        bool setOpen(Tier tier, int level) { return setFlag(tier, level, Open); }
        bool getOpen(Tier tier, int level) const { return getFlag(tier, level, Open); }
        bool setDone(Tier tier, int level) { return setFlag(tier, level, Done); }
        bool getDone(Tier tier, int level) const { return getFlag(tier, level, Done); }
        // Grows the tier's list to at least count entries; never shortens it.
        void setAvailable(Tier tier, int count);

        static void ExpandList(StatusList& list, int toLevel);
        static bool setStatusFlag(StatusList& list, int level, int32_t bit);
        static void setStatusValue(StatusList& list, int level, int32_t value);
        // A level outside the list reads as open and not done.
        static bool GETStatusFlag(const StatusList& list, int level, int32_t bit);

        // The first open, undone level of Easy, Medium or Hard; Easy 0 when there is none.
        void GetFirstOpened(Tier& tier, int& level) const;

        int countDone() const { return countStatusFlags(Done); }
        int countStar() const { return countStatusFlags(Star); }
        int countKey() const { return countStatusFlags(Key); }
        int countOpen() const { return countStatusFlags(Open); }
        int countFlag(int32_t flag) const { return countStatusFlags(flag); }
        // Entries over the five lists that share a bit with flag.
        int countStatusFlags(int32_t flag) const;
        // The mode's levels, bonus levels included, secret levels while unlocked.
        int countTotal() const;
        // Percent done, 0..100.
        int countProgress() const;

        // An absent key is stored with the default first.
        int32_t getMarker(const std::string& key, int32_t defaultValue);
        void setMarker(const std::string& key, int32_t value) { markers[key] = value; }

        void dump() const;
        static std::string StatusToString(int32_t bits);
        static void DumpLevelStatus(int index, int32_t bits);
        static char Code(int32_t bits);

        bool operator==(const ModeData&) const = default;
    };

    static ProgressModel& Instance();
    // Creates the model.
    static void touch() { Instance(); }

    ModeData* findMode(Mode mode);
    const ModeData* findMode(Mode mode) const;
    ModeData* findMode(Mode mode, bool addIfMissing);
    ModeData& createModeData(Mode mode);
    // The record of a mode no save has touched: its first level of each tier open.
    static ModeData freshModeData(Mode mode);

    void setLevelFlag(Mode mode, Tier tier, int level, int32_t flag);
    bool getLevelFlag(Mode mode, Tier tier, int level, int32_t flag) const;
    void setLevelOpen(Mode mode, Tier tier, int level);
    bool getLevelOpen(Mode mode, Tier tier, int level) const;
    // Done and open, and opens the next level of the same tier.
    void setLevelDone(Mode mode, Tier tier, int level);
    bool getLevelDone(Mode mode, Tier tier, int level) const;

    int countDone(Mode mode) const { return countFlag(mode, Done); }
    int countStar(Mode mode) const { return countFlag(mode, Star); }
    int countKey(Mode mode) const { return countFlag(mode, Key); }
    int countFlag(Mode mode, int32_t flag) const;
    bool isModeComplete(Mode mode) const;
    int countDoneAll(bool includeSandbox) const;
    int countLevelsAll(bool includeSandbox) const;
    int countScoreEndlessAll(bool includeSandbox) const;
    int countScoresNotClassic() const;
    std::vector<Mode> allChallengeModes() const;
    std::vector<Mode> allEndlessModes() const;
    std::string getSummaryString() const;

    float getTopScore(Mode mode) const;
    // True (and dirty) only for a new best.
    bool setTopScore(Mode mode, float score);
    int getCookieCount(Mode mode) const;
    // Never lowers the counter.
    bool setCookieCount(Mode mode, int count);
    int getLevelMarker(Mode mode, const std::string& key);
    bool setLevelMarker(Mode mode, const std::string& key, int value);
    bool IsTierRewardReceived(Mode mode, Tier tier);
    void SetTierRewaedReceived(Mode mode, Tier tier);

    // Common data: stored with the next save, without marking the model dirty.
    static std::string keyName(CommonDataKeys key);
    void setCommonProgress(CommonDataKeys key, const std::string& value) {
        setCommonProgress(keyName(key), value);
    }
    void setCommonProgress(CommonDataKeys key, int value) { setCommonProgress(keyName(key), value); }
    void setCommonProgress(CommonDataKeys key, DateTime value) { setCommonProgress(keyName(key), value); }
    void setCommonProgress(const std::string& label, const std::string& value);
    void setCommonProgress(const std::string& label, int value);
    void setCommonProgress(const std::string& label, DateTime value);
    void incrementCommonProgress(CommonDataKeys key, int increment) {
        incrementCommonProgress(keyName(key), increment);
    }
    void incrementCommonProgress(const std::string& label, int increment);
    std::string getCommonProgress(CommonDataKeys key) const { return getCommonProgress(keyName(key)); }
    std::string getCommonProgress(const std::string& label) const;
    int getCommonProgressInt(CommonDataKeys key, int fallback) const {
        return getCommonProgressInt(keyName(key), fallback);
    }
    int getCommonProgressInt(const std::string& label, int fallback) const;
    DateTime getCommonProgressTimestamp(CommonDataKeys key, DateTime fallback) const {
        return getCommonProgressTimestamp(keyName(key), fallback);
    }
    DateTime getCommonProgressTimestamp(const std::string& label, DateTime fallback) const;
    // RFC 1123 ("r"), else the sortable form ("s") as UTC, else the fallback.
    static DateTime parseTimestamp(const std::string& text, DateTime fallback);
    static std::string formatTimestamp(DateTime time);
    DateTime getProgressTimestamp() const;
    void MarkMergedLocal(const std::vector<std::string>& ids);
    std::vector<std::string> getLocalMergedIds() const;

    static std::optional<std::string> getInstallationId();
    static std::string createInstallationId();
    // A new version 4 GUID text, from the game's seeded random numbers.
    static std::string createGuid();

    void requestSave();
    // Fills the model from the save files (the current files, else those of the previous format).
    void Load();
    void loadCommonData();
    // Queues the mode files and the common file on the save writer when forced or dirty; true when
    // every file was queued. A file that then fails on disk marks the model dirty again.
    bool save(bool forced);
    bool saveCommonData();
    // Forced saves of the progress, the statistics and the inventory that land on disk together, as
    // a merge leaves them: after a crash the files hold all of the merge or none of it. When any part
    // fails nothing is put in place and all three models stay dirty, to be written whole again. Written
    // at once, after the queued saves: a merge is the player's own request, not a frame of play.
    bool saveAllTogether();
    // Deletes every progress file and loads again.
    void deleteAllData();
    static std::string progressFilename(Mode mode, bool newName);
    static std::string commonFilename(bool newName);
    static constexpr std::string_view legacyFilename = "progress.dat";

    // Debug tools.
    void completeModeTier(Mode mode, Tier tier);
    // Every tier of the mode done, and the mode's completion saved in the statistics.
    void testCompleteMode(Mode mode);
    void testSaveLoadCycle(int iterations);

    // Assigned at the start of every load: 2019-01-01 00:00:00 UTC.
    static inline DateTime defaultTimestamp{};
    static constexpr int32_t Version = 3;

    bool cloudSynced = false;
    int32_t maxExtent = 0;
    bool localSaveNeeded = false;
    bool cloudSaveNeeded = false;
    std::vector<ModeData> modeData;
    std::map<std::string, std::string> commonData;

    // The account's cloud copy.
    // Told once whether an upload reached the backend, with the reason when not.
    using NimboUploadCallback = std::function<void(bool success, const std::string& message)>;
    // The metadata of the last merged account document; later uploads carry it on.
    std::optional<NimboCloudMetaData> currentNimboMetadata;
    // "mode." followed by the mode's enumerator name: the key of its record in a cloud copy.
    static std::string KeyForMode(Mode mode);
    // This device's id in the cloud copies' bookkeeping: the installation id, made when missing.
    static std::string nimboSaveId();
    // The local progress, statistics and inventory as an account document, stamped as written by
    // this device and listing every other device whose currency and counters it already holds.
    NimboCloudData buildNimboDocument();
    // Builds the document and hands it to the account cloud-save controller.
    void saveToNimboCloud(NimboUploadCallback errorCallback);
    // Mode progress is always merged (never lowered). With shouldOverwrite the common data,
    // statistics and inventory are taken from the document; otherwise they are merged, but a
    // document holding this device's own currency and counters (written here, or carrying a copy
    // already merged here) adds none of them again. Saves everything at once.
    void MergeFromNimboSave(const NimboCloudData& document, bool shouldOverwrite);

    // The model lives in Instance(); the load runs there, once the instance can be reached.
    ProgressModel() = default;

    // ---- the game-services cloud copy ----
    using ErrorCallback = std::function<void(const std::string&)>;
    static constexpr std::string_view keyForCommon = "progress-common-data";
    // Marks the progress synced with the cloud copy; with saveNow uploads it at once.
    void startNewCloudSave(bool saveNow, ErrorCallback errorCallback);
    // Uploads the whole progress, statistics and inventory as the cloud copy, only while synced.
    void saveToCloud(ErrorCallback errorCallback);
    // Mode chunks are always merged in; the common data is copied only when overwriting.
    void mergeFromCloudSave(const CloudSaveData& container, bool shouldMerge, bool shouldOverwrite);
    void markSynced(bool state) { cloudSynced = state; }
    // Uploads at a save point when synced and anything changed since the last upload.
    void saveToCloudIfNeeded();
    // The metadata of the copy last merged; later uploads keep its merged list.
    std::shared_ptr<CloudSaveMetadata> currentMetadata;

private:
    void markDirty();
    bool saveMode(const ModeData& record);

    bool mLoaded = false;
    // What the current files are known to hold, so that a save rewrites only the files whose content
    // changes: a run changes one mode, and the eighty-odd files are slow to rewrite on a phone.
    std::map<Mode, ModeData> mSavedModes;
    std::optional<std::map<std::string, std::string>> mSavedCommon;
    engine::SaveWriter::Owner mSaves;
};
