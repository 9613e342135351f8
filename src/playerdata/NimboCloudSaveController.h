#pragma once
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "framework/GameplayEvents.h"
#include "playerdata/NimboCloudData.h"

// What a fetch of an account's cloud document found: no value when the account has none yet.
struct NimboSnapshot {
    std::string key;
    bool hasValue = false;
    std::string value;
};

// The persistent owner of the account cloud save: fetches the document of an account from the
// backend and writes the signed-in account's. One fetch at a time: a newer fetch takes over the
// callbacks of one still running.
class NimboCloudSaveController : public engine::Behaviour {
public:
    using CompleteCallback = std::function<void(const NimboSnapshot&)>;
    using FailCallback = std::function<void(const std::string&)>;
    // Told once whether the upload reached the backend, with the reason when not.
    using UploadCallback = std::function<void(bool success, const std::string& message)>;

    static inline engine::Ref<NimboCloudSaveController> Instance;
    static constexpr const char* ROOT_CHILD = "cloudsave";
    static constexpr const char* BACKUP_CHILD = "backup";

    // "None" at first, then "Is Completed", "IsFaulted :: " + reason, or "Is Cancelled".
    const std::string& fetchStatus() const { return mFetchStatus; }
    // The JSON text of the last uploaded document.
    const std::string& progressString() const { return mProgressString; }
    const NimboSnapshot* lastSnapshot() const { return mHasSnapshot ? &mLastSnapshot : nullptr; }

    // An empty userId means the signed-in account.
    void DownloadFromCloud(CompleteCallback onComplete, FailCallback onFail, const std::string& userId = {});
    void FetchForUpload(CompleteCallback onComplete, FailCallback onFail, const std::string& userId = {});
    void FetchData();
    // Writes the document for the signed-in account, whatever id the last fetch read. When another
    // device wrote the copy since this one read it, that copy is merged into the local progress
    // (as merging a download does, never lowering progress) and the merged whole is written instead.
    void UploadToCloud(const NimboCloudData& document, UploadCallback callback);
    // How often one upload merges another device's copy before it gives up.
    static constexpr int kConflictMerges = 3;

    // Reached through OnUserAccountDelete. The backend keeps the backup record as part of the
    // account's deletion (the id and a digest of the address, never the address), and removes the
    // account's document with it; here the copies of that document held in memory are dropped.
    // The completion is the account controller's to call.
    void DeleteAccount(const std::string& email, const std::string& userId,
                       const GameplayEvents::AccountDeleteCompletion& callback);
    // Reached through OnUserRestoreAccount. The backend keeps the deletion backups for its operator
    // and serves them to no client (they name accounts that are gone, and other players'), so
    // nothing is asked: the refusal is logged.
    void FetchBackupData(const std::string& userId);

    // Developer operations of the cloud-progress panel. The three over the last uploaded document do
    // nothing but log when it does not read as a document.
    // Logs the last uploaded document's debug dump.
    void Dump();
    // Merges the last uploaded document back with overwrite, or a given text read as a document.
    void LoadFromString();
    void LoadFromString(const std::string& text);
    // Uploads the local progress for the signed-in account, its outcome only logged.
    void LoadToCloud();
    // Describes the last fetch's snapshot in the log; one without a value fails the fetch's callback.
    void LoadGameData();

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    void writeDocument(const std::string& userId, const std::string& text, UploadCallback callback,
                       int mergesLeft);
    void mergeAndWrite(const std::string& userId, UploadCallback callback, int mergesLeft);
    void finishFetch(const std::string& key, bool ok, const std::string& error, bool hasValue,
                     const std::string& value);

    CompleteCallback mCompleteCallback;
    FailCallback mFailCallback;
    std::string mPendingId;
    std::string mFetchStatus = "None";
    std::string mProgressString;
    NimboSnapshot mLastSnapshot;
    bool mHasSnapshot = false;
};
