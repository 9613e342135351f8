#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/backend/GameServices.h"

namespace engine::backend {

// The local stand-in of the game services. Unlocked achievements and best scores are kept in the
// preferences store ("gameservices.achievements", one id a line, and "gameservices.score.<id>"); every
// request is logged and kept in order, and answered on the main thread at the start of the next
// frame. Saved games are files in the data folder ("gameservices/<name>.sav", its metadata beside it
// in "<name>.meta"). Tests script each kind of request to succeed, fail or never answer.
class LocalGameServices : public IGameServices {
public:
    enum class Request {
        Authenticate,
        ReportProgress,
        ReportScore,
        LoadAchievements,
        LoadBestScore,
        OpenSavedGame,
        ReadSavedGame,
        CommitSavedGame,
        DeleteSavedGame
    };
    enum class Answer { Succeed, Fail, Never };
    struct Record {
        Request request;
        std::string id;
        double value = 0.0;
        Answer answer = Answer::Succeed;
    };

    bool isAuthenticated() const override { return mAuthenticated; }
    void authenticate(Completion onComplete) override;
    void reportProgress(const std::string& achievementId, double percent, Completion onComplete) override;
    void reportScore(const std::string& leaderboardId, int64_t score, Completion onComplete) override;
    void loadAchievements(AchievementsLoaded onLoaded) override;
    void loadBestScore(const std::string& leaderboardId, ScoreLoaded onLoaded) override;
    std::string serviceName() const override { return "Play Games"; }
    void setDebugLogging(bool on) override { debugLogging = on; }
    bool debugLogging = false;

    // A failed saved-game request answers with failStatus (BadInput unless a test says otherwise).
    void openSavedGame(const std::string& fileName, SavedGameOpened onOpened) override;
    void readSavedGame(const SavedGameMetadata& game, SavedGameRead onRead) override;
    void commitSavedGame(const SavedGameMetadata& game, const SavedGameUpdate& update,
                         const std::vector<uint8_t>& bytes, SavedGameOpened onCommitted) override;
    void deleteSavedGame(const SavedGameMetadata& game, SavedGameDeleted onDeleted) override;
    SavedGameStatus failStatus = SavedGameStatus::InternalError;
    // The stored bytes of a saved game, none when it was never written (tests damage them here).
    std::optional<std::vector<uint8_t>> savedGameBytes(const std::string& fileName) const;
    void setSavedGameBytes(const std::string& fileName, const std::vector<uint8_t>& bytes);

    // How later requests of one kind are answered (Succeed until told otherwise). A request that
    // succeeds but cannot (not signed in, no id) fails as the platform would.
    void script(Request request, Answer answer) { mAnswers[request] = answer; }
    // Answers the requests held by Never, oldest first, on the main thread.
    void answerHeld(bool success);
    int heldCount() const { return static_cast<int>(mHeld.size()); }

    const std::vector<Record>& records() const { return mRecords; }
    std::vector<Record> recordsOf(Request request) const;
    void clearRecords() { mRecords.clear(); }

    static std::string scoreKey(const std::string& id) { return "gameservices.score." + id; }
    bool isUnlocked(const std::string& achievementId) const;
    // The best score stored for a board; 0 when none.
    int64_t bestScore(const std::string& leaderboardId) const;

private:
    Answer answerFor(Request request) const;
    // Logs and records the request; answers it later unless it is held.
    void handle(Record record, std::function<void(bool)> answer);

    bool mAuthenticated = false;
    std::map<Request, Answer> mAnswers;
    std::vector<Record> mRecords;
    std::deque<std::function<void(bool)>> mHeld;
};

} // namespace engine::backend
