/*
 * Answers game service requests from local storage: achievements and best scores live in
 * Preferences, saved games as pairs of files in the data folder. Every request passes through
 * handle, which records it, looks up its scripted answer and either queues the completion or holds
 * it for answerHeld. The completion, not the request, checks the sign-in and touches storage, so
 * what counts is the state at the time of the answer. Reading and committing a saved game also
 * need metadata marked open, which openSavedGame supplies.
 */
#include "engine/backend/LocalGameServices.h"

#include <chrono>
#include <filesystem>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Json.h"
#include "engine/storage/Preferences.h"

namespace engine::backend {
namespace {

// There is no default case, so a compiler that warns about unhandled enumerators can point out a
// request added without a name.
const char* requestName(LocalGameServices::Request r) {
    switch (r) {
    case LocalGameServices::Request::Authenticate:
        return "authenticate";
    case LocalGameServices::Request::ReportProgress:
        return "reportProgress";
    case LocalGameServices::Request::ReportScore:
        return "reportScore";
    case LocalGameServices::Request::LoadAchievements:
        return "loadAchievements";
    case LocalGameServices::Request::LoadBestScore:
        return "loadBestScore";
    case LocalGameServices::Request::OpenSavedGame:
        return "openSavedGame";
    case LocalGameServices::Request::ReadSavedGame:
        return "readSavedGame";
    case LocalGameServices::Request::CommitSavedGame:
        return "commitSavedGame";
    case LocalGameServices::Request::DeleteSavedGame:
        return "deleteSavedGame";
    }
    return "";
}

const char* answerName(LocalGameServices::Answer a) {
    switch (a) {
    case LocalGameServices::Answer::Succeed:
        return "succeed";
    case LocalGameServices::Answer::Fail:
        return "fail";
    case LocalGameServices::Answer::Never:
        return "no answer";
    }
    return "";
}

constexpr const char* kAchievementsKey = "gameservices.achievements";

// The unlocked achievement ids, one a line.
std::vector<std::string> unlockedIds() {
    std::vector<std::string> ids;
    const std::string text = Preferences::getString(kAchievementsKey);
    size_t start = 0;
    // Splits at line breaks and drops empty pieces: "a\n\nb" gives a, then an empty piece at
    // position 2 that is skipped, then b.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // The last id has no line break after it and runs to the end of the text.
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            ids.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return ids;
}

// A saved game's file in the data folder; none for a name that is not a plain file name.
std::optional<std::filesystem::path> savedGameFile(const std::string& fileName, const char* extension) {
    // A name containing a slash is refused here, so the path below stays a single file name in the
    // gameservices folder: "slot1" with ".sav" gives gameservices/slot1.sav.
    if (!IGameServices::isPlainName(fileName))
        return std::nullopt;
    return DataFolder::file("gameservices/" + fileName + extension);
}

} // namespace

LocalGameServices::Answer LocalGameServices::answerFor(Request request) const {
    // A request that was never scripted succeeds.
    auto it = mAnswers.find(request);
    return it == mAnswers.end() ? Answer::Succeed : it->second;
}

void LocalGameServices::handle(Record record, std::function<void(bool)> answer) {
    // The answer the callers put into the record is only a filler; the scripted one replaces it
    // before the record is logged and stored.
    record.answer = answerFor(record.request);
    // A score of 1200 for "main" logs as "LocalGameServices: reportScore main 1200 (succeed)". The
    // cast drops a fraction, so 33.7 percent shows as 33; the record keeps the full value.
    Log::debug(std::string("LocalGameServices: ") + requestName(record.request) +
               (record.id.empty() ? "" : " " + record.id) +
               (record.request == Request::ReportProgress || record.request == Request::ReportScore
                    ? " " + std::to_string(static_cast<int64_t>(record.value))
                    : "") +
               " (" + answerName(record.answer) + ")");
    // Copied out because the record is moved away on the next line.
    const Answer a = record.answer;
    mRecords.push_back(std::move(record));
    if (a == Answer::Never) {
        // Nothing is called until answerHeld releases it; the record goes on saying Never.
        mHeld.push_back(std::move(answer));
        return;
    }
    const bool success = a == Answer::Succeed;
    Application::runOnMainThread([answer = std::move(answer), success] { answer(success); });
}

// Releases the held completions oldest first, all with the same result. Each still applies its own
// checks, so a score held while nobody is signed in reports failure even when success is passed
// here.
void LocalGameServices::answerHeld(bool success) {
    while (!mHeld.empty()) {
        auto answer = std::move(mHeld.front());
        // Taken off the queue before it is posted, so no completion can be released twice.
        mHeld.pop_front();
        Application::runOnMainThread([answer = std::move(answer), success] { answer(success); });
    }
}

void LocalGameServices::authenticate(Completion onComplete) {
    handle({Request::Authenticate, {}, 0.0, Answer::Succeed}, [this, onComplete](bool success) {
        // Set before the callback, which can then see the player as signed in. A failed attempt
        // leaves an earlier sign-in as it was.
        if (success)
            mAuthenticated = true;
        if (onComplete)
            onComplete(success);
    });
}

void LocalGameServices::reportProgress(const std::string& achievementId, double percent,
                                       Completion onComplete) {
    handle({Request::ReportProgress, achievementId, percent, Answer::Succeed}, [this, achievementId, percent,
                                                                                onComplete](bool success) {
        // The scripted success can only be lowered: without a sign-in or an id the report fails.
        success = success && mAuthenticated && !achievementId.empty();
        // Progress below 100 succeeds without being stored, and an id already in the list is not
        // added again, so the list stays free of duplicates.
        if (success && percent >= 100.0 && !isUnlocked(achievementId)) {
            std::string text = Preferences::getString(kAchievementsKey);
            // The break goes between ids only: "a" followed by "b" is stored as "a\nb".
            Preferences::setString(kAchievementsKey, text + (text.empty() ? "" : "\n") + achievementId);
        }
        if (onComplete)
            onComplete(success);
    });
}

void LocalGameServices::reportScore(const std::string& leaderboardId, int64_t score, Completion onComplete) {
    // The record holds the score as a double, which is exact only up to 2^53; the completion
    // captures the integer itself, so the stored best is not rounded.
    handle({Request::ReportScore, leaderboardId, static_cast<double>(score), Answer::Succeed},
           [this, leaderboardId, score, onComplete](bool success) {
               success = success && mAuthenticated && !leaderboardId.empty();
               // Only a strictly higher score is written, yet a lower one still reports success:
               // after 500, a 300 leaves 500 in place. With nothing stored the best counts as 0,
               // so a first score of 0 or less is not written.
               if (success && score > bestScore(leaderboardId))
                   Preferences::setString(scoreKey(leaderboardId), std::to_string(score));
               if (onComplete)
                   onComplete(success);
           });
}

void LocalGameServices::loadAchievements(AchievementsLoaded onLoaded) {
    handle({Request::LoadAchievements, {}, 0.0, Answer::Succeed}, [this, onLoaded](bool success) {
        success = success && mAuthenticated;
        std::vector<AchievementState> list;
        // Only unlocked achievements are stored, so every entry is completed and partial progress
        // does not appear.
        if (success)
            for (auto& id : unlockedIds())
                list.push_back({std::move(id), true});
        if (onLoaded)
            onLoaded(success, list);
    });
}

void LocalGameServices::loadBestScore(const std::string& leaderboardId, ScoreLoaded onLoaded) {
    handle({Request::LoadBestScore, leaderboardId, 0.0, Answer::Succeed},
           [this, leaderboardId, onLoaded](bool success) {
               success = success && mAuthenticated && !leaderboardId.empty();
               // A failure also hands over 0, so the flag is what tells it from a board without a
               // score.
               if (onLoaded)
                   onLoaded(success, success ? bestScore(leaderboardId) : 0);
           });
}

// Reads directly, with no record, scripted answer or sign-in check. A name that is not plain gives
// none, and the read is limited to kMaxSavedGameBytes.
std::optional<std::vector<uint8_t>> LocalGameServices::savedGameBytes(const std::string& fileName) const {
    const auto file = savedGameFile(fileName, ".sav");
    if (!file)
        return std::nullopt;
    return AtomicFile::read(*file, kMaxSavedGameBytes);
}

// Changes only the bytes, bypassing handle. The metadata file is left alone, so the next open
// still reports the earlier description and times.
void LocalGameServices::setSavedGameBytes(const std::string& fileName, const std::vector<uint8_t>& bytes) {
    if (const auto file = savedGameFile(fileName, ".sav"))
        AtomicFile::write(*file, bytes);
}

void LocalGameServices::openSavedGame(const std::string& fileName, SavedGameOpened onOpened) {
    handle({Request::OpenSavedGame, fileName, 0.0, Answer::Succeed},
           [this, fileName, onOpened](bool success) {
               SavedGameMetadata game;
               const auto meta = savedGameFile(fileName, ".meta");
               // A name that is not plain has no metadata path, which makes the open fail.
               success = success && mAuthenticated && meta;
               if (success) {
                   game.fileName = fileName;
                   game.isOpen = true;
                   // Metadata that is absent or is not a JSON object leaves the defaults, so a
                   // name never written still opens successfully, with lastModified 0.
                   if (const auto text = AtomicFile::readText(*meta, 64 * 1024)) {
                       const auto parsed = Json::parse(*text);
                       if (parsed && parsed->is_object()) {
                           const nlohmann::json& j = *parsed;
                           game.description = j.value("description", std::string());
                           game.playedTimeMs = j.value("playedTimeMs", int64_t{0});
                           game.lastModified = j.value("lastModified", int64_t{0});
                       }
                   }
               }
               // After a failure the metadata is empty and not open, so passing it on to a read or
               // commit is refused as well.
               if (onOpened)
                   onOpened(success ? SavedGameStatus::Success : failStatus, game);
           });
}

void LocalGameServices::readSavedGame(const SavedGameMetadata& game, SavedGameRead onRead) {
    // The metadata is captured by value, because the caller's object may be gone when the answer
    // runs.
    handle({Request::ReadSavedGame, game.fileName, 0.0, Answer::Succeed}, [this, game, onRead](bool success) {
        // Whether the game is open is judged by the caller's metadata alone; no list of open games
        // is kept here.
        success = success && mAuthenticated && game.isOpen && savedGameFile(game.fileName, ".sav");
        std::vector<uint8_t> bytes;
        // Having no bytes to return is not a failure: the result is an empty vector with Success,
        // as for a game opened but never written.
        if (success)
            bytes = savedGameBytes(game.fileName).value_or(std::vector<uint8_t>{});
        if (onRead)
            onRead(success ? SavedGameStatus::Success : failStatus, bytes);
    });
}

void LocalGameServices::commitSavedGame(const SavedGameMetadata& game, const SavedGameUpdate& update,
                                        const std::vector<uint8_t>& bytes, SavedGameOpened onCommitted) {
    // The record's value is the size in bytes, which the log line leaves out.
    handle({Request::CommitSavedGame, game.fileName, static_cast<double>(bytes.size()), Answer::Succeed},
           [this, game, update, bytes, onCommitted](bool success) {
               const auto data = savedGameFile(game.fileName, ".sav");
               const auto meta = savedGameFile(game.fileName, ".meta");
               // The limit is inclusive: 3 << 20 is 3145728 bytes, and one byte more is refused
               // before either file is touched.
               success = success && mAuthenticated && game.isOpen && data && meta &&
                         bytes.size() <= kMaxSavedGameBytes;
               // Starts from the caller's metadata so that the name and the open mark carry over,
               // and the result can be committed again without another open.
               SavedGameMetadata written = game;
               if (success) {
                   written.description = update.description;
                   written.playedTimeMs = update.playedTimeMs;
                   // Whole seconds, taken from the engine's Clock so that the time follows
                   // whatever that clock reports.
                   written.lastModified =
                       std::chrono::duration_cast<std::chrono::seconds>(Clock::utcNow().time_since_epoch())
                           .count();
                   const nlohmann::json j{{"description", written.description},
                                          {"playedTimeMs", written.playedTimeMs},
                                          {"lastModified", written.lastModified}};
                   // The bytes first: a copy with new bytes and old metadata still loads.
                   success = AtomicFile::write(*data, bytes) && AtomicFile::writeText(*meta, j.dump());
               }
               if (onCommitted)
                   onCommitted(success ? SavedGameStatus::Success : failStatus, written);
           });
}

void LocalGameServices::deleteSavedGame(const SavedGameMetadata& game, SavedGameDeleted onDeleted) {
    handle({Request::DeleteSavedGame, game.fileName, 0.0, Answer::Succeed},
           [this, game, onDeleted](bool success) {
               const auto data = savedGameFile(game.fileName, ".sav");
               const auto meta = savedGameFile(game.fileName, ".meta");
               // Unlike reading and committing, deleting does not ask for the open mark; a plain
               // name and a sign-in are enough.
               success = success && mAuthenticated && data && meta;
               if (success) {
                   // With an error code these calls report problems without throwing, and a file
                   // that does not exist is no error, so a game never written can be deleted too.
                   std::error_code ec;
                   std::filesystem::remove(*data, ec);
                   std::filesystem::remove(*meta, ec);
               }
               if (onDeleted)
                   onDeleted(success ? SavedGameStatus::Success : failStatus);
           });
}

bool LocalGameServices::isUnlocked(const std::string& achievementId) const {
    // Compares whole ids, so one id that begins with another is not mistaken for it.
    for (const auto& id : unlockedIds())
        if (id == achievementId)
            return true;
    return false;
}

int64_t LocalGameServices::bestScore(const std::string& leaderboardId) const {
    const std::string text = Preferences::getString(scoreKey(leaderboardId));
    try {
        // std::stoll throws on text that does not start with a number or does not fit, and both
        // cases read as 0, the same as no score.
        return text.empty() ? 0 : std::stoll(text);
    } catch (const std::exception&) {
        return 0;
    }
}

// Returns copies in request order, including failed and held requests, so the result stays valid
// while further requests are recorded.
std::vector<LocalGameServices::Record> LocalGameServices::recordsOf(Request request) const {
    std::vector<Record> out;
    for (const auto& r : mRecords)
        if (r.request == request)
            out.push_back(r);
    return out;
}

} // namespace engine::backend
