/*
 * Moves the account's cloud document between the backend's document service and the local
 * progress. A fetch runs from DownloadFromCloud through FetchData to finishFetch, which records
 * the status and snapshot before it calls back. An upload turns the document into text and hands
 * it to writeDocument; a conflict goes on to mergeAndWrite, which reads the newer copy, merges it
 * into ProgressModel and calls writeDocument again with one merge fewer left. Replies arrive in
 * lambdas that hold a Ref to the controller and test it before using it.
 */
#include "playerdata/NimboCloudSaveController.h"

#include "engine/backend/Services.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "playerdata/ProgressModel.h"
#include "services/AuthenticationController.h"

ENGINE_REGISTER_COMPONENT(NimboCloudSaveController);

using engine::backend::DocumentResult;
using engine::backend::RequestOutcome;

namespace {

// A userID held without authentication counts as no account; callers test for the empty string.
std::string signedInId() {
    const auto* auth = AuthenticationController::instance.get();
    return auth && auth->authenticated ? auth->userID : std::string();
}

} // namespace

void NimboCloudSaveController::awake() {
    // The first instance wins: a later one destroys itself and returns before it can replace
    // Instance or be kept across scene loads.
    if (Instance && Instance.get() != this) {
        engine::destroy(this);
        return;
    }
    Instance = this;
    engine::dontDestroyOnLoad(gameObject());
}

void NimboCloudSaveController::onEnable() {
    GameplayEvents::OnUserAccountDelete.add<&NimboCloudSaveController::DeleteAccount>(this);
    GameplayEvents::OnUserRestoreAccount.add<&NimboCloudSaveController::FetchBackupData>(this);
}

void NimboCloudSaveController::onDisable() {
    GameplayEvents::OnUserAccountDelete.remove<&NimboCloudSaveController::DeleteAccount>(this);
    GameplayEvents::OnUserRestoreAccount.remove<&NimboCloudSaveController::FetchBackupData>(this);
}

void NimboCloudSaveController::onDestroy() {
    // A duplicate destroyed by awake also ends up here and must leave the first instance
    // registered.
    if (Instance.get() == this)
        Instance = nullptr;
}

void NimboCloudSaveController::DownloadFromCloud(CompleteCallback onComplete, FailCallback onFail,
                                                 const std::string& userId) {
    // All three members must be set before FetchData runs: it takes the id from mPendingId and,
    // when no id is found, calls mFailCallback before it returns.
    mCompleteCallback = std::move(onComplete);
    mFailCallback = std::move(onFail);
    mPendingId = userId;
    FetchData();
}

void NimboCloudSaveController::FetchForUpload(CompleteCallback onComplete, FailCallback onFail,
                                              const std::string& userId) {
    engine::Log::info("FetchForUpload");
    DownloadFromCloud(std::move(onComplete), std::move(onFail), userId);
}

void NimboCloudSaveController::FetchData() {
    engine::Log::info("FetchData");
    // A requested id serves one fetch. Since it is cleared here, a later direct call to FetchData
    // reads the signed-in account instead of repeating the earlier id.
    const std::string id = mPendingId.empty() ? signedInId() : mPendingId;
    mPendingId.clear();
    // An empty id would address every account's documents at once: it is refused here, before any
    // request, and answered like any other failure so no waiting view is left hanging.
    if (id.empty()) {
        finishFetch(id, false, "no account is signed in", false, {});
        return;
    }
    engine::Ref<NimboCloudSaveController> self = this;
    // The id is captured by value, so the snapshot is labelled with the account this request asked
    // for, whatever mPendingId holds when the reply comes.
    engine::backend::Services::cloudDocuments().readDocument(id, [self, id](const DocumentResult& result) {
        if (self)
            self->finishFetch(id, result.outcome == RequestOutcome::Completed, result.message,
                              result.hasValue, result.value);
    });
}

void NimboCloudSaveController::finishFetch(const std::string& key, bool ok, const std::string& error,
                                           bool hasValue, const std::string& value) {
    engine::Log::info("OnFetchComplete");
    if (!ok) {
        // A failure leaves the previous snapshot in place, so lastSnapshot() can still return an
        // older fetch. An error "timeout" gives the status "IsFaulted :: timeout", and the
        // callback receives that whole text.
        mFetchStatus = "IsFaulted :: " + (error.empty() ? std::string("Exception is null") : error);
        if (mFailCallback)
            mFailCallback(mFetchStatus);
        return;
    }
    engine::Log::info("Fetch completed");
    mFetchStatus = "Is Completed";
    // A completed read without a value is still a success: the complete callback gets a snapshot
    // whose hasValue is false and must check it.
    mLastSnapshot = NimboSnapshot{key, hasValue, value};
    mHasSnapshot = true;
    if (mCompleteCallback)
        mCompleteCallback(mLastSnapshot);
}

void NimboCloudSaveController::UploadToCloud(const NimboCloudData& document, UploadCallback callback) {
    engine::Log::info("Final method for save");
    // The text is stored before the sign-in check, so Dump and LoadFromString work on it even when
    // the upload is then skipped.
    mProgressString = NimboCloudData::Save(document);
    engine::Log::info("Progress serialized");
    const std::string id = signedInId();
    if (id.empty()) {
        engine::Log::warning("Upload skipped: no account is signed in");
        if (callback)
            callback(false, "no account is signed in");
        return;
    }
    // With three merges allowed, one upload makes at most four writes: they carry 3, 2, 1 and 0
    // merges left, and a conflict on the last is reported to the callback.
    writeDocument(id, mProgressString, std::move(callback), kConflictMerges);
}

void NimboCloudSaveController::writeDocument(const std::string& userId, const std::string& text,
                                             UploadCallback callback, int mergesLeft) {
    engine::Ref<NimboCloudSaveController> self = this;
    engine::backend::Services::cloudDocuments().writeDocument(
        userId, text, [self, userId, callback, mergesLeft](const DocumentResult& result) {
            // Without the controller or a remaining merge, a conflict falls through to the
            // ordinary report below, so the caller still gets an answer.
            if (result.conflict && self && mergesLeft > 0) {
                self->mergeAndWrite(userId, callback, mergesLeft - 1);
                return;
            }
            const bool ok = result.outcome == RequestOutcome::Completed;
            engine::Log::info(ok ? "Cloud upload complete" : "Cloud upload failed: " + result.message);
            if (callback)
                callback(ok, result.message);
        });
}

void NimboCloudSaveController::mergeAndWrite(const std::string& userId, UploadCallback callback,
                                             int mergesLeft) {
    engine::Log::info("Cloud copy changed since it was read: merging it before writing again");
    engine::Ref<NimboCloudSaveController> self = this;
    // Holds its own copy of the callback and touches no member, so it can still answer after the
    // controller is gone.
    auto fail = [callback](const std::string& why) {
        engine::Log::info("Cloud upload failed: " + why);
        if (callback)
            callback(false, why);
    };
    engine::backend::Services::cloudDocuments().readDocument(
        userId, [self, userId, callback, mergesLeft, fail](const DocumentResult& result) {
            if (!self)
                return fail("the cloud save has stopped");
            if (result.outcome != RequestOutcome::Completed)
                return fail(result.message);
            // Another account signed in meanwhile: its progress is not this copy's to merge.
            if (signedInId() != userId)
                return fail("the account changed during the upload");
            ProgressModel& progress = ProgressModel::Instance();
            // When the read finds no document there is nothing to merge, and the local progress is
            // written alone.
            if (result.hasValue) {
                const auto theirs = NimboCloudData::Load(result.value);
                // A copy that does not read is left for the player to deal with, not written over.
                if (!theirs)
                    return fail("the cloud copy does not read as a cloud document");
                // False asks for a merge without overwrite; LoadFromString passes true.
                progress.MergeFromNimboSave(*theirs, false);
            }
            // The document is rebuilt from the model because the text that met the conflict lacks
            // what was just merged. The stored text is replaced too, so it matches what is sent.
            self->mProgressString = NimboCloudData::Save(progress.buildNimboDocument());
            self->writeDocument(userId, self->mProgressString, callback, mergesLeft);
        });
}

void NimboCloudSaveController::DeleteAccount(const std::string&, const std::string& userId,
                                             const GameplayEvents::AccountDeleteCompletion&) {
    engine::Log::info("User delete account");
    // The snapshot carries its account's key, so one fetched for another account survives. The
    // upload text carries none, so the signed-in id decides below whether it is dropped.
    if (mHasSnapshot && mLastSnapshot.key == userId) {
        mLastSnapshot = NimboSnapshot{};
        mHasSnapshot = false;
    }
    if (userId == signedInId())
        mProgressString.clear();
}

void NimboCloudSaveController::FetchBackupData(const std::string&) {
    engine::Log::info("OnFetchBackupComplete");
    engine::Log::warning("Failed to fetch backup data:: IsFaulted :: the backend serves deletion backups to "
                         "its operator only");
}

// ---- developer operations ----

void NimboCloudSaveController::Dump() {
    if (const auto document = NimboCloudData::Load(mProgressString))
        document->Dumb();
    else
        engine::Log::warning("Dump: the last upload does not read as a cloud document");
}

void NimboCloudSaveController::LoadFromString() {
    // This parse only feeds the log line, where "True" means the text did not read; the overload
    // called below parses the text again before merging.
    const bool readable = NimboCloudData::Load(mProgressString).has_value();
    engine::Log::info(std::string("csd == null ? ") + (readable ? "False" : "True"));
    LoadFromString(mProgressString);
}

void NimboCloudSaveController::LoadFromString(const std::string& text) {
    // A text that does not read leaves the local progress untouched.
    if (const auto document = NimboCloudData::Load(text))
        ProgressModel::Instance().MergeFromNimboSave(*document, true);
}

void NimboCloudSaveController::LoadToCloud() {
    ProgressModel::Instance().saveToNimboCloud([](bool success, const std::string& message) {
        engine::Log::info(success ? "LoadToCloud: uploaded" : "LoadToCloud: upload failed: " + message);
    });
}

void NimboCloudSaveController::LoadGameData() {
    engine::Log::info("Deserialize process");
    if (!mHasSnapshot) {
        engine::Log::info("local snapshot is null");
        return;
    }
    engine::Log::info("snapshot is null False");
    // The fetch itself succeeded here, so the fail callback stored by the last download is called
    // now, while fetchStatus() keeps its value.
    if (!mLastSnapshot.hasValue) {
        engine::Log::info("local snapshot value is null");
        if (mFailCallback)
            mFailCallback("save file not found for your ID");
        return;
    }
    engine::Log::info("local snapshot value != null");
    engine::Log::info("local snapshot key = " + mLastSnapshot.key);
    // The value is the document's text; its size stands in for it, the progress it holds is personal.
    engine::Log::info("local snapshot value = " + std::to_string(mLastSnapshot.value.size()) + " bytes");
    // Loading only tests whether the text reads; the parsed document is discarded and the local
    // progress does not change.
    engine::Log::info(NimboCloudData::Load(mLastSnapshot.value) ? "complete callback" : "new CSD == null ");
}
