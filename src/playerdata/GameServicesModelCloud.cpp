// The saved game of GameServicesModel: the cloud copy of the whole progress, loaded, merged or
// taken over, and written back.
#include <cmath>
#include <utility>

#include "engine/backend/Services.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/net/WebRequest.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/DataFolder.h"
#include "framework/Formatter.h"
#include "framework/debug/DebugConsoleView.h"
#include "playerdata/AchieveStats.h"
#include "playerdata/CloudSaveData.h"
#include "playerdata/GameServicesModel.h"
#include "playerdata/Inventory.h"
#include "playerdata/ProgressModel.h"
#include "playerdata/SettingsModel.h"
#include "services/Analytics.h"

namespace {

using Status = engine::backend::IGameServices::SavedGameStatus;
using MetaStatus = CloudSaveMetadata::Status;

engine::backend::IGameServices& services() {
    return engine::backend::Services::gameServices();
}

const char* boolText(bool b) {
    return b ? "True" : "False";
}

} // namespace

// The stored id wins over the fresh one whenever it can be read and is not empty. Without a data
// folder nothing is stored, so a later call gives another id; getSaveId keeps the first in memory
// for that reason.
std::string GameServicesModel::fakeDeviceId() {
    const std::string fresh = ProgressModel::createGuid();
    const auto file = engine::DataFolder::file(fakeDeviceIdFilename());
    if (!file)
        return fresh;
    if (auto text = engine::AtomicFile::readText(*file, 256); text && !text->empty())
        return *text;
    // An empty or unreadable file ends up here and gets the new id, which later runs then find.
    engine::AtomicFile::writeText(*file, fresh);
    return fresh;
}

// Each step passes its cut-off fraction on to the next: 4050 seconds are 1.125 hours, so 1 hour;
// 0.125 × 60 = 7.5, so 7 minutes; 0.5 × 60 = 30 seconds.
GameServicesModel::PlayedTime GameServicesModel::playedTime(double totalSeconds) {
    const double hoursExact = totalSeconds / 3600.0;
    PlayedTime t;
    t.hours = static_cast<int64_t>(std::trunc(hoursExact));
    const double minutesExact = (hoursExact - static_cast<double>(t.hours)) * 60.0;
    t.minutes = static_cast<int64_t>(std::trunc(minutesExact));
    t.seconds = static_cast<int64_t>(std::trunc((minutesExact - static_cast<double>(t.minutes)) * 60.0));
    return t;
}

void GameServicesModel::reportError(const std::string& text) {
    operationResult = text;
    if (errorCallback) {
        // Moved out and cleared before the call, so a callback that starts another request can
        // install its own without losing it afterwards. With nobody waiting, the text is still
        // kept as the result.
        auto callback = std::move(errorCallback);
        errorCallback = nullptr;
        callback(text);
    }
}

// A sync leaves no handler set, so error paths shared by both kinds of load can call this without
// asking which one is running.
void GameServicesModel::answerMetadata(const CloudSaveMetadata& metadata) {
    if (!metadataHandler)
        return;
    // Cleared before the call, so that the handler can ask for metadata again from inside.
    auto handler = std::move(metadataHandler);
    metadataHandler = nullptr;
    handler(metadata);
}

// ---- requests ----

void GameServicesModel::getCloudSaveMetadata(MetadataHandler callback, ErrorCallback onError) {
    // There is one slot for the error callback: a request begun while another waits takes over its
    // place.
    errorCallback = std::move(onError);
    ProgressModel::touch();
    // Being offline or having cloud sync switched off is an answer here, not an error: the handler
    // gets a status at once, the service isn't called and the error callback stays silent.
    // syncSavedGame reports the same two cases as errors.
    if (!engine::WebRequest::networkReachable()) {
        DebugConsoleView::writeLine("Game Services: syncSavedGame - no network, skipping sync");
        if (callback)
            callback(CloudSaveMetadata(MetaStatus::Offline));
        return;
    }
    if (!SettingsModel::Instance().enableCloudSync) {
        DebugConsoleView::writeLine("Game Services: syncSavedGame - cloud sync disabled");
        if (callback)
            callback(CloudSaveMetadata(MetaStatus::Disabled));
        return;
    }
    platformGetCloudSaveMetadata(std::move(callback));
}

void GameServicesModel::syncSavedGame(bool forceOverwrite, ErrorCallback onError) {
    errorCallback = std::move(onError);
    if (!isSignedIn()) {
        reportError("Not signed into " + services().serviceName() + ".");
        return;
    }
    // Kept in a member because the choice between merging and overwriting falls in
    // processLoadedData, after the open and the read have been answered. It is set only once the
    // player is known to be signed in.
    _forceOverwrite = forceOverwrite;
    ProgressModel::touch();
    if (!engine::WebRequest::networkReachable()) {
        DebugConsoleView::writeLine("Game Services: syncSavedGame - no network, skipping sync");
        reportError("Cloud data is unavailable.");
        return;
    }
    if (!SettingsModel::Instance().enableCloudSync) {
        reportError("Cloud sync is disabled.");
        DebugConsoleView::writeLine("Game Services: syncSavedGame - cloud sync disabled");
        return;
    }
    platformSyncSavedGame();
}

void GameServicesModel::saveGameData(CloudSaveData& container, ErrorCallback onError) {
    errorCallback = std::move(onError);
    // Only the setting is tested here. An unreachable service shows itself in the status of the
    // later open or commit and is reported from there.
    if (SettingsModel::Instance().enableCloudSync) {
        platformSaveGameData(container);
        return;
    }
    DebugConsoleView::writeLine("Game Services: saveGameData - cloud sync disabled");
    reportError("Cloud sync is disabled.");
}

// ---- loading ----

void GameServicesModel::platformSyncSavedGame() {
    engine::Log::warning("platformSyncSavedGame");
    DebugConsoleView::writeLine("Game Services (Android): platformSyncSavedGame");
    // This marks the load as a sync: a handler left set would send the bytes to
    // processLoadedMetadata, and nothing would be merged.
    metadataHandler = nullptr;
    startLoad();
}

void GameServicesModel::platformGetCloudSaveMetadata(MetadataHandler callback) {
    engine::Log::warning("platformGetCloudSaveMetadata");
    // The handler is also the mark by which onSavedGameDataRead knows that this load only wants
    // the metadata and must not touch the progress.
    metadataHandler = std::move(callback);
    startLoad();
}

// The common start of a sync, a metadata request and the re-read after a refused commit. The path
// runs on through onOpenForLoad to onSavedGameDataRead, which splits it again by whether a handler
// is set.
void GameServicesModel::startLoad() {
    engine::Log::warning("_startLoad");
    services().openSavedGame(saveFilename,
                             [this](Status status, const SavedGame& game) { onOpenForLoad(status, game); });
}

void GameServicesModel::onOpenForLoad(Status status, const SavedGame& game) {
    engine::Log::warning("onOpenForLoad");
    if (status != Status::Success) {
        // The re-read has failed. Left set, the flag would make the next ordinary sync act as a
        // conflict merge and make commitSave pass over a new conflict in silence.
        _resolvingConflict = false;
        const std::string name = engine::backend::IGameServices::statusName(status);
        DebugConsoleView::writeLine("Game Services (Android): onOpenForLoad (error) " + name);
        engine::Log::warning("error opening save game: " + name);
        dumpMetadata(game);
        // A metadata request gets both its status and the error text; for a sync this line does
        // nothing and only the error is reported.
        answerMetadata(CloudSaveMetadata(MetaStatus::InvalidData));
        reportError("Failed to open cloud data file.");
        return;
    }
    DebugConsoleView::writeLine("Game Services (Android): onOpenForLoad (success)");
    // Kept for later: platformSaveGameData commits straight to it while it is marked open, and
    // dumpMetadata prints it when a read or save goes wrong.
    currentSavedGame = game;
    DebugConsoleView::writeLine("Game Services (Android): loadGameData");
    services().readSavedGame(
        game, [this](Status s, const std::vector<uint8_t>& bytes) { onSavedGameDataRead(s, bytes); });
    operationResult = "loaded cloud data";
}

// There are three outcomes: bytes to work on, a successful read of nothing, which means no save
// exists yet, and a failed read. Only the first reaches the merge or the metadata extraction.
void GameServicesModel::onSavedGameDataRead(Status status, const std::vector<uint8_t>& bytes) {
    engine::Log::warning("onSavedGameDataRead");
    if (status == Status::Success && !bytes.empty()) {
        DebugConsoleView::writeLine("Game Services (Android): onSavedGameDataRead (success)");
        DebugConsoleView::writeLine("good data");
        if (metadataHandler) {
            // Taken out of the member first, so the request is already closed when its handler
            // runs and may start a new one.
            auto handler = std::move(metadataHandler);
            metadataHandler = nullptr;
            processLoadedMetadata(bytes, handler);
        } else {
            processLoadedData(bytes);
        }
        return;
    }
    // Past here no copy is merged: a conflict being resolved ends with this read.
    _resolvingConflict = false;
    if (status == Status::Success) {
        DebugConsoleView::writeLine("no data, starting new save");
        reportError("No cloud data found.");
        // Asking for metadata must change nothing, so it only hears that there is no data. A sync
        // goes on to make the first cloud save.
        if (metadataHandler)
            answerMetadata(CloudSaveMetadata(MetaStatus::NoData));
        else
            ProgressModel::Instance().startNewCloudSave(true, nullptr);
        return;
    }
    const std::string name = engine::backend::IGameServices::statusName(status);
    DebugConsoleView::writeLine("Game Services (Android): onSavedGameDataRead (error) " + name);
    dumpMetadata(currentSavedGame);
    engine::Log::warning("error reading save game: " + name);
    reportError("Error reading cloud data.");
    // A read that fails on a saved game that never had a name is a first save.
    const bool neverWritten =
        status == Status::BadInput && currentSavedGame && currentSavedGame->fileName.empty();
    // In a sync, a failed read of a save that has a name ends with the error report alone: no new
    // save is started over a copy that exists but could not be read.
    if (metadataHandler)
        answerMetadata(CloudSaveMetadata(MetaStatus::InvalidData));
    else if (neverWritten)
        ProgressModel::Instance().startNewCloudSave(true, nullptr);
}

// The whole container is decoded but only its metadata chunk is used; neither the progress nor the
// cloud copy is changed.
void GameServicesModel::processLoadedMetadata(const std::vector<uint8_t>& bytes,
                                              const MetadataHandler& callback) {
    DebugConsoleView::writeLine("processLoadedMetadata: Extracting metadata");
    std::string why;
    const auto container = CloudSaveData::load(bytes, &why);
    const CloudSaveMetadata* metadata =
        container ? container->getChunk<CloudSaveMetadata>(std::string(CloudSaveData::metadataKey)) : nullptr;
    if (!metadata) {
        // A chunk that is simply absent gets the same InvalidData answer as a damaged one, but
        // writes nothing to the console.
        if (!container || container->isDamaged(std::string(CloudSaveData::metadataKey))) {
            DebugConsoleView::writeLine(container ? "the metadata chunk does not read" : why);
            DebugConsoleView::writeLine("Bad metadata chunk");
        }
        if (callback)
            callback(CloudSaveMetadata(MetaStatus::InvalidData));
        return;
    }
    // The metadata lives inside the local container, so the reference is good only during this
    // call. A callback that needs it later must copy it.
    if (callback)
        callback(*metadata);
}

// Decides first whether to merge, overwrite, take the levels only or do nothing, then applies
// levels, statistics and inventory in turn and saves locally. A damaged chunk doesn't stop the
// rest: it is noted, and at the end it holds back the upload and is reported.
void GameServicesModel::processLoadedData(const std::vector<uint8_t>& bytes) {
    DebugConsoleView::writeLine("Game Services: processing loaded cloud save data");
    // Each copy is judged on its own: an earlier damaged copy says nothing of this one.
    possibleCorruption = false;
    // Read again after a refused commit: the other device's copy is merged, never taken over, and the
    // merged whole is committed.
    const bool resolving = std::exchange(_resolvingConflict, false);
    // Used at three exits: an unreadable container, damage with nothing to apply, and damage found
    // while applying.
    auto reportCorruption = [this] {
        Analytics::track("ProblemInCloudData", Analytics::AnalyticsLevel::Minimal);
        engine::Log::info("Event: ProblemInCloudData");
        reportError("Corrupted cloud data.");
    };
    std::string why;
    const auto loaded = CloudSaveData::load(bytes, &why);
    if (!loaded) {
        // Nothing of it can be trusted: the local progress stays as it is and nothing is uploaded
        // over the copy, which may still be mended by hand.
        DebugConsoleView::writeLine(why);
        possibleCorruption = true;
        reportCorruption();
        return;
    }
    const CloudSaveData& container = *loaded;
    ProgressModel& progress = ProgressModel::Instance();
    DebugConsoleView::writeLine("Extracting metadata");
    bool maxStar = false, merge = false, newer = false;
    if (const auto* metadata =
            container.getChunk<CloudSaveMetadata>(std::string(CloudSaveData::metadataKey))) {
        // maxStar is handed over here and goes on to the inventory merge further down.
        merge = metadata->shouldMerge(getSaveId(), progress.getLocalMergedIds(), maxStar);
        newer = metadata->shouldOverwrite(progress.getProgressTimestamp());
        DebugConsoleView::writeLine(merge ? "Cloud save has not yet merged to this device"
                                          : "Cloud save has already merged to this device");
        DebugConsoleView::writeLine(newer ? "Cloud save is newer than local data"
                                          : "Cloud save is older than local data");
    } else if (container.isDamaged(std::string(CloudSaveData::metadataKey))) {
        // Without a readable merged list a merge could add this device's own stars and statistics a
        // second time: only the player's explicit load takes such a copy.
        DebugConsoleView::writeLine("Bad metadata chunk");
        possibleCorruption = true;
    }
    // An explicit load overwrites whatever the timestamps say; otherwise only a newer copy does.
    // While a conflict is being resolved neither counts, since this device's unsent progress would
    // be lost.
    const bool shouldOverwrite = (_forceOverwrite || newer) && !resolving;
    // A forced load doesn't merge, except in a conflict, where the flag may be left from an
    // earlier sync. Without force, a copy that is both newer and not yet merged sets both this and
    // shouldOverwrite.
    const bool shouldMerge = merge && (!_forceOverwrite || resolving);
    // A copy that already holds this device's balances and counters gives only its levels.
    const bool levelsOnly = resolving && !shouldMerge;
    DebugConsoleView::writeLine(std::string("force overwrite ") + boolText(_forceOverwrite) +
                                " should overwrite " + boolText(shouldOverwrite) + " should merge " +
                                boolText(shouldMerge));
    // An unforced sync of an older copy that was merged before ends here. So does one with
    // unreadable metadata, as merge and newer both stayed false; that one is reported as
    // corrupted, while a forced load goes on and overwrites.
    if (!shouldMerge && !shouldOverwrite && !levelsOnly) {
        if (possibleCorruption) {
            reportCorruption();
            return;
        }
        DebugConsoleView::writeLine("nothing to do!");
        progress.markSynced(true);
        return;
    }

    DebugConsoleView::writeLine("Extracting progress data");
    engine::Log::info("merging level progress");
    // The levels-only case passes false for both flags, and a newer copy not yet merged passes
    // true for both.
    progress.mergeFromCloudSave(container, shouldMerge, shouldOverwrite);
    auto damagedOf = [&](auto test) {
        for (const std::string& name : container.damagedChunks)
            if (test(name))
                return true;
        return false;
    };
    // Checked after the levels were applied: the damage doesn't undo them, it only marks the copy
    // as not fully used.
    if (damagedOf([](const std::string& n) {
            return n.starts_with(CloudSaveData::modePrefix) || n == CloudSaveData::commonKey;
        })) {
        DebugConsoleView::writeLine("Bad progress data");
        possibleCorruption = true;
    }

    DebugConsoleView::writeLine("Extracting stats data");
    AchieveStats& stats = AchieveStats::Instance();
    Inventory& inventory = Inventory::Instance();
    // The order of the tests matters: a copy both newer and unmerged must add to this device's
    // statistics, not replace them, so merging is asked before overwriting. The inventory below
    // follows the same order.
    if (levelsOnly) {
        DebugConsoleView::writeLine("the cloud copy holds this device's data: only its levels are merged");
    } else if (shouldMerge) {
        engine::Log::info("merging stats progress");
        stats.mergeFromCloudSave(container);
    } else {
        engine::Log::info("overwriting stats progress");
        stats.copyFromCloudSave(container);
    }
    if (container.isDamaged(stats.cloudSaveKeyRaw) || container.isDamaged(stats.cloudSaveKeyBool)) {
        DebugConsoleView::writeLine("Bad stats data");
        possibleCorruption = true;
    }

    DebugConsoleView::writeLine("Extracting inventory data");
    if (container.isDamaged(std::string(CloudSaveData::inventoryKey))) {
        DebugConsoleView::writeLine("Bad inventory data");
        possibleCorruption = true;
    }
    if (shouldMerge) {
        engine::Log::info("merging inventory");
        inventory.mergeFromCloudSave(container, maxStar);
        // This copy is merged now, whatever happens to the upload: listing it keeps a later sync
        // from adding the same stars and statistics again.
        std::vector<std::string> ids = progress.getLocalMergedIds();
        // Three sources are joined: the ids already listed on this device, those of the current
        // metadata if there is any, and this device's own id. The temporary metadata object turns
        // them into the set that MarkMergedLocal takes.
        if (progress.currentMetadata)
            for (const std::string& id : progress.currentMetadata->getMergedSet())
                ids.push_back(id);
        ids.push_back(getSaveId());
        CloudSaveMetadata listed;
        for (const std::string& id : ids)
            listed.markMerged(id);
        // Must stay ahead of the local save below, so that the merged balances and the note that
        // they were merged are kept together. Balances saved without it could be added again by
        // the next sync.
        progress.MarkMergedLocal(listed.getMergedSet());
    } else if (!levelsOnly) { // else the balances stay this device's own
        engine::Log::info("overwriting inventory");
        inventory.copyFromCloudSave(container);
    }

    // What was applied is kept: memory and files must not disagree about what was merged.
    progress.saveAllTogether();
    // The parts that could be read are applied and saved by now; only the upload is withheld.
    if (possibleCorruption) {
        reportCorruption();
        return;
    }
    // The merged whole goes back up only when every part of the copy was used: an upload after a
    // partial merge would replace the others' data with less.
    if (shouldMerge || resolving)
        progress.saveToCloud(nullptr);
}

// ---- saving ----

void GameServicesModel::platformSaveGameData(CloudSaveData& container) {
    engine::Log::warning("platformSaveGameData");
    DebugConsoleView::writeLine("Game Services (Android): platformSaveGameData");
    // Packed before the service is called, so a container beyond the limits fails here and the
    // cloud copy isn't touched.
    auto bytes = CloudSaveData::save(container, false);
    if (!bytes) {
        DebugConsoleView::writeLine("saveGame failed: the container is beyond the limits");
        reportError("Failed to save game data to cloud.");
        return;
    }
    dumpMetadata(currentSavedGame);
    const bool valid = currentSavedGame && !currentSavedGame->fileName.empty();
    DebugConsoleView::writeLine(valid ? "Game Services (Android): valid save game"
                                      : "Game Services (Android): invalid save game");
    // Held in a member because the open may be answered later. commitSave reads it only then, so a
    // second save made while the first waits replaces the bytes, and whichever commit follows
    // sends the newest.
    dataToSave = std::move(*bytes);
    // A game still open from an earlier load or commit takes the bytes directly; otherwise it has
    // to be opened first, and the commit follows in the answer.
    if (currentSavedGame && currentSavedGame->isOpen) {
        commitSave(*currentSavedGame);
        return;
    }
    DebugConsoleView::writeLine("Game Services (Android): openGameForSave");
    services().openSavedGame(saveFilename, [this](Status status, const SavedGame& game) {
        if (status != Status::Success) {
            const std::string name = engine::backend::IGameServices::statusName(status);
            DebugConsoleView::writeLine("Game Services (Android): onOpenForSave (error) " + name);
            dumpMetadata(game);
            engine::Log::warning("error opening save game: " + name);
            reportError("Failed to save game data to cloud.");
            return;
        }
        DebugConsoleView::writeLine("Game Services (Android): onOpenForSave (success)");
        // Stored before the commit, so that later saves and the metadata dump refer to the game
        // just opened.
        currentSavedGame = game;
        commitSave(game);
    });
}

// The last step of both save paths. It takes the played time from the statistics at the moment of
// the commit and the bytes from dataToSave, so both must be up to date when it is called.
void GameServicesModel::commitSave(const SavedGame& game) {
    const double seconds = AchieveStats::Instance().getFloat("TimePlayed", 0.0f);
    const PlayedTime t = playedTime(seconds);
    DebugConsoleView::writeLine("total seconds played " + std::to_string(seconds) + "\n" +
                                std::to_string(t.hours) + " h " + std::to_string(t.minutes) + " m " +
                                std::to_string(t.seconds) + " s");
    engine::backend::IGameServices::SavedGameUpdate update;
    // Built from the truncated parts, so fractions of a second are dropped: 4050.9 seconds give 1
    // h 7 min 30 s and thus 4,050,000 ms.
    update.playedTimeMs = ((t.hours * 60 + t.minutes) * 60 + t.seconds) * 1000;
    update.description = "Prismhop saved game at " + Formatter::localDateTime(engine::Clock::utcNow(), true);
    update.coverImagePng = saveIconData;
    DebugConsoleView::writeLine("committing save update");
    services().commitSavedGame(game, update, dataToSave, [this](Status status, const SavedGame& written) {
        if (status == Status::Success) {
            DebugConsoleView::writeLine("Game Services (Android): onSavedGameWritten (success)");
            // The service's new record replaces the old one, and its open mark decides whether the
            // next save needs another open.
            currentSavedGame = written;
            operationResult = "cloud save succeeded";
            // The next save starts again with its full allowance of merges.
            _conflictMerges = 0;
            return;
        }
        if (status == Status::Conflict && _resolvingConflict)
            return; // the copy is being read again already; its merge is written after
        // Each refusal costs one merge: the count goes from 0 to 3 over three conflicts in a row,
        // and a fourth falls through to the error report. Without the bound, two devices saving in
        // turn could keep this going without end.
        if (status == Status::Conflict && _conflictMerges < kConflictMerges) {
            // Another device wrote the copy since it was read here: read it again and merge it, and
            // the merged whole is committed in place of this.
            DebugConsoleView::writeLine(
                "Game Services: the cloud copy changed on another device, merging it");
            ++_conflictMerges;
            // Makes processLoadedData merge the copy it reads next, even if the last sync was a
            // forced overwrite. That method clears the flag before it uploads, so a conflict on
            // the new commit is counted as a fresh one.
            _resolvingConflict = true;
            // The record belongs to the copy that has been overtaken. Without it, a save made in
            // the meantime opens the game again instead of committing to the old state.
            currentSavedGame.reset();
            // The re-read has to end in a merge, and a handler still set would turn it into a
            // metadata request.
            metadataHandler = nullptr;
            startLoad();
            return;
        }
        // Cleared on failure too, so the merges used up here don't shorten the allowance of a
        // later save.
        _conflictMerges = 0;
        DebugConsoleView::writeLine(std::string("Game Services (Android): onSavedGameWritten (error) ") +
                                    engine::backend::IGameServices::statusName(status));
        dumpMetadata(written);
        reportError("Failed to save game data to cloud.");
    });
}

// The game is opened first because the deletion needs the record that the open returns. No
// callback is taken: success shows only in operationResult, and a failure also goes to an error
// callback if one is still waiting.
void GameServicesModel::platformDeleteCloudSave() {
    DebugConsoleView::writeLine("Game Services (Android): deleting cloud save");
    services().openSavedGame(saveFilename, [this](Status status, const SavedGame& game) {
        if (status != Status::Success) {
            DebugConsoleView::writeLine(std::string("Game Services (Android): onOpenForDelete (error) ") +
                                        engine::backend::IGameServices::statusName(status));
            dumpMetadata(game);
            reportError("Failed to delete game data from cloud.");
            return;
        }
        DebugConsoleView::writeLine("Game Services (Android): onOpenForDelete (success)");
        services().deleteSavedGame(game, [this](Status s) {
            if (s == Status::Success) {
                // Forgets the deleted game, so the next save opens the file anew instead of
                // committing to a record that no longer stands for anything. After a failed
                // deletion the record is kept.
                currentSavedGame.reset();
                operationResult = "cloud deletion succeeded";
            } else {
                reportError("Failed to delete game data from cloud.");
            }
        });
    });
}

// Takes an optional so that callers can pass either the kept record, which may be absent, or the
// one a service call has just returned.
void GameServicesModel::dumpMetadata(const std::optional<SavedGame>& game) {
    if (!game) {
        DebugConsoleView::writeLine("Game metadata is null!");
        return;
    }
    // The stored number is taken as whole seconds since the clock's epoch.
    const auto modified = engine::Clock::TimePoint(std::chrono::seconds(game->lastModified));
    DebugConsoleView::writeLine("Saved game");
    DebugConsoleView::writeLine("Filename: " + game->fileName);
    DebugConsoleView::writeLine("Description: " + game->description);
    DebugConsoleView::writeLine("Cover: " + game->coverImageUrl);
    DebugConsoleView::writeLine("Time Played: " + std::to_string(game->playedTimeMs / 1000) + " s");
    // Only the first ten characters are printed; a shorter text is printed whole, since substr
    // from position 0 doesn't throw.
    DebugConsoleView::writeLine("Last Timestamp: " + Formatter::localDateTime(modified, true).substr(0, 10));
    DebugConsoleView::writeLine(std::string("Open: ") + boolText(game->isOpen));
    DebugConsoleView::writeLine("---");
}
