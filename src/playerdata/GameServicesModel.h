#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/backend/GameServices.h"
#include "playerdata/AchievementsModel.h"

class CloudSaveData;
class CloudSaveMetadata;

// The game's side of the platform's game services: sign-in, achievement and score reports, and the
// one-time work after the first sign-in (the achievements read back, the old best scores posted).
// Every report completes exactly once, on the main thread: a service that does not answer within
// the time-out counts as a failure.
class GameServicesModel {
public:
    using Completion = std::function<void(bool)>;

    // The first use in a run signs the player in silently (init).
    static GameServicesModel& Instance();

    void init();
    // Nothing: using it makes the model, which signs in.
    void touch() {}
    bool isSignedIn() const;
    // Silent sign-in, when the model is first used; nothing when already signed in.
    void autoSignIn();
    // Explicit sign-in; nothing when already signed in. `onDone` hears how it ended: at once with true
    // when already signed in.
    void signIn(Completion onDone = nullptr);
    // A sign-in has completed, with success or not.
    bool triedSignIn() const { return hasTriedSignIn; }
    // "Success" or "Failed" after an attempt; empty before the first.
    std::string lastAuthenticateResult;
    // The last failed sign-in got no answer within the time-out (rather than a refusal).
    bool lastSignInUnanswered = false;

    // True at once for an achievement the platform lists as completed; false when signed out or
    // without a game-services id; else the platform's answer to a 100 percent report.
    void unlockAchievement(const AchievementsModel::Def& def, Completion onComplete);
    // Tells the player of an achievement the service has just confirmed: the services here draw no
    // notice of their own. The interface above this floor sets it once as the game loads.
    static inline void (*unlockNotice)(const AchievementsModel::Def& def) = nullptr;
    // Posts the score when signed in and the id is not empty; else completes with false.
    void reportScore(const std::string& leaderboardName, const std::string& nativeId, int64_t score,
                     Completion onComplete);

    // The game-services ids and the reply time-out, from "data/game-services.json"; an id the file
    // does not give is empty.
    std::string achievementNativeId(const std::string& id) const;
    std::string leaderboardNativeId(const std::string& id) const;
    float replyTimeoutSeconds = 30.0f;
    std::string achievementReadbackKey = "achievement-readback";
    std::string oldScoresKey = "leaderboard-oldscores";

    // Game-services ids of the achievements the platform reported completed, or that it confirmed.
    std::set<std::string> completedNativeIds;

    GameServicesModel();
    ~GameServicesModel();
    GameServicesModel(const GameServicesModel&) = delete;
    GameServicesModel& operator=(const GameServicesModel&) = delete;

    // ---- the saved game: the whole progress as one copy kept with the service ----
    using ErrorCallback = std::function<void(const std::string&)>;
    using MetadataHandler = std::function<void(const CloudSaveMetadata&)>;
    using SavedGame = engine::backend::IGameServices::SavedGameMetadata;
    static constexpr const char* saveFilename = "prismhop.cloudsave";

    // The metadata of the cloud copy; every request is answered once the service has answered,
    // also when it fails (InvalidData).
    void getCloudSaveMetadata(MetadataHandler callback, ErrorCallback onError);
    // Loads the cloud copy and merges it in or lets it overwrite the local progress.
    void syncSavedGame(bool forceOverwrite, ErrorCallback onError);
    // Writes the container as the cloud copy.
    void saveGameData(CloudSaveData& container, ErrorCallback onError);
    void platformDeleteCloudSave();
    // The merge-or-overwrite decision for a loaded copy.
    void processLoadedData(const std::vector<uint8_t>& bytes);
    void processLoadedMetadata(const std::vector<uint8_t>& bytes, const MetadataHandler& callback);
    // Keeps the text as the result and hands it to the waiting error callback, once.
    void reportError(const std::string& text);

    // Made on first use, so starting the game draws no random numbers for it.
    const std::string& getSaveId();
    void updateSaveId(const std::string& id) { saveId = id; }
    const std::string& getCloudOperationResult() const { return operationResult; }
    // The cover image of later commits, as PNG bytes.
    void setSaveIcon(std::vector<uint8_t> png) { saveIconData = std::move(png); }
    // A per-installation id kept in the data folder, for devices without an installation id.
    static std::string fakeDeviceId();
    static std::string fakeDeviceIdFilename() { return "progress_id.dat"; }
    // The commit's played time: hours, minutes and seconds, each step truncated.
    struct PlayedTime {
        int64_t hours = 0, minutes = 0, seconds = 0;
    };
    static PlayedTime playedTime(double totalSeconds);

    std::string operationResult;
    ErrorCallback errorCallback;
    // Part of the last loaded copy could not be used; a later good copy clears it.
    bool possibleCorruption = false;
    std::optional<std::vector<uint8_t>> saveIconData;
    std::optional<SavedGame> currentSavedGame;
    std::vector<uint8_t> dataToSave;
    // Set while a load serves a metadata request instead of a sync.
    MetadataHandler metadataHandler;

private:
    void platformGetCloudSaveMetadata(MetadataHandler callback);
    void platformSyncSavedGame();
    void platformSaveGameData(CloudSaveData& container);
    void startLoad();
    void onOpenForLoad(engine::backend::IGameServices::SavedGameStatus status, const SavedGame& game);
    void onSavedGameDataRead(engine::backend::IGameServices::SavedGameStatus status,
                             const std::vector<uint8_t>& bytes);
    void commitSave(const SavedGame& game);
    // Answers a waiting metadata request, once.
    void answerMetadata(const CloudSaveMetadata& metadata);
    static void dumpMetadata(const std::optional<SavedGame>& game);

    std::string saveId;
    bool _forceOverwrite = false;
    // Set from a commit refused because another device wrote the copy since, until the copy read
    // again has been merged; counts the merges one save may take before it gives up.
    bool _resolvingConflict = false;
    int _conflictMerges = 0;
    static constexpr int kConflictMerges = 3;

private:
    void authenticate(Completion onDone = nullptr);
    void OnSignInSucceeded();
    // The services follow the player's account: one signed in after the start (the silent sign-in
    // found nobody) gets the first sign-in's work then.
    void accountChanged();
    void OnSignInFailed();
    void signedIn();

    bool hasTriedSignIn = false;
    // The first successful sign-in's work runs once per run, whatever signs in again later.
    bool _signInCallbackLock = false;
    void readBackAchievements();

    std::map<std::string, std::string> mAchievementIds;
    std::map<std::string, std::string> mLeaderboardIds;
};
