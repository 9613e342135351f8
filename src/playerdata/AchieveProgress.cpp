/*
 * Keeps the completed achievement ids as a set in memory and mirrors it to disk. The constructor
 * loads the set, from the current file or else the previous format's. Saving writes the whole set
 * in the current format only, so ids read from an old file move over with the next save.
 */
#include "playerdata/AchieveProgress.h"

#include "engine/core/RunScoped.h"
#include "framework/debug/DebugConsoleView.h"
#include "playerdata/AchivementSaveData.h"
#include "playerdata/LegacySaveData.h"
#include "playerdata/PlayerDataFile.h"

AchieveProgress& AchieveProgress::Instance() {
    static engine::RunScoped<AchieveProgress> instance;
    return instance.get();
}

void AchieveProgress::load() {
    completedIDs.clear();
    auto source = PlayerDataFile::choose(saveFileName(true), saveFileName(false));
    if (!source)
        return;
    const std::string_view kind =
        source->legacy ? Quenby::LegacyAchivementSaveData::kind : Tavora::AchivementSaveData::kind;
    auto read = PlayerDataFile::read(source->path, kind);
    if (read.status == PlayerDataFile::ReadResult::Status::Empty) {
        DebugConsoleView::writeLine("Achievement progress file is empty");
        return;
    }
    if (read.status == PlayerDataFile::ReadResult::Status::Invalid) {
        DebugConsoleView::writeLine("Error parsing achievement file");
        return;
    }
    // Other failed reads end here without a log line from this method, leaving the set empty.
    if (!read.ok() || read.record.isNull())
        return;
    if (source->legacy) {
        if (auto record = Quenby::LegacyAchivementSaveData::fromRecord(read.record)) {
            record->copyTo(completedIDs);
            return;
        }
    } else if (auto record = Tavora::AchivementSaveData::fromRecord(read.record)) {
        record->copyTo(completedIDs);
        return;
    }
    // Reached when the file was read but its record did not convert, in either format; the set is
    // still empty.
    DebugConsoleView::writeLine("Error parsing achievement file");
    PlayerDataFile::keepAside(source->path, "the record has another layout");
}

bool AchieveProgress::save() {
    Tavora::AchivementSaveData record;
    record.copyFrom(completedIDs);
    return PlayerDataFile::write(saveFileName(true), record.toRecord(), Tavora::AchivementSaveData::kind);
}

void AchieveProgress::setComplete(const std::string& achieveID, bool saveNow) {
    // Inserting an id already present changes nothing, yet saveNow still queues the whole set.
    completedIDs.insert(achieveID);
    if (saveNow)
        save();
}

void AchieveProgress::deleteAllData() {
    PlayerDataFile::remove(saveFileName(false));
    PlayerDataFile::remove(saveFileName(true));
}
