#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/backend/GameServices.h"
#include "engine/backend/WebBackend.h"
#include "engine/core/Application.h"

namespace engine::backend {

// The game services on the game's own backend server, through the web client's requests and its
// session: the player counts as signed in while the backend account is. Saved games are kept by the
// server with their description and time played; a cover image is not kept. Requests log only their
// route and status (with debug logging on), never a body or a token; a reply that comes after this
// client is gone is dropped.
class WebGameServices : public IGameServices {
public:
    explicit WebGameServices(WebBackend& backend) : mBackend(backend) {}
    ~WebGameServices() override;
    WebGameServices(const WebGameServices&) = delete;
    WebGameServices& operator=(const WebGameServices&) = delete;

    bool isAuthenticated() const override;
    // Succeeds while the server still holds the kept session.
    void authenticate(Completion onComplete) override;
    void reportProgress(const std::string& achievementId, double percent, Completion onComplete) override;
    void reportScore(const std::string& leaderboardId, int64_t score, Completion onComplete) override;
    void loadAchievements(AchievementsLoaded onLoaded) override;
    void loadBestScore(const std::string& leaderboardId, ScoreLoaded onLoaded) override;
    std::string serviceName() const override { return "Game Services"; }
    void setDebugLogging(bool on) override { mDebugLogging = on; }

    void openSavedGame(const std::string& fileName, SavedGameOpened onOpened) override;
    void readSavedGame(const SavedGameMetadata& game, SavedGameRead onRead) override;
    void commitSavedGame(const SavedGameMetadata& game, const SavedGameUpdate& update,
                         const std::vector<uint8_t>& bytes, SavedGameOpened onCommitted) override;
    void deleteSavedGame(const SavedGameMetadata& game, SavedGameDeleted onDeleted) override;

    // How a reply ends a saved-game request.
    static SavedGameStatus statusOf(const WebBackend::Reply& reply);

private:
    // Sends for the signed-in account; onReply runs only while this client lives.
    void send(const std::string& method, const std::string& path, std::string body,
              std::function<void(const WebBackend::Reply&)> onReply, WebBackend::Headers headers = {});
    // Answers later, on the main thread and while this client lives, without asking the server:
    // calls onDone (when set) with the given values.
    template <class F, class... Values> void answerLater(F onDone, Values... values) {
        std::weak_ptr<bool> alive = mAlive;
        Application::runOnMainThread([alive, onDone = std::move(onDone), values...] {
            if (alive.lock() && onDone)
                onDone(values...);
        });
    }
    // Why a saved-game request is refused before it is sent (Success: it is not).
    SavedGameStatus refusal(const std::string& fileName, bool open) const;

    WebBackend& mBackend;
    bool mDebugLogging = false;
    struct Commit {
        SavedGameMetadata game;
        SavedGameUpdate update;
        std::vector<uint8_t> bytes;
    };
    struct Commits {
        std::optional<Commit> next; // the newest waiting
        std::vector<SavedGameOpened> waiting;
    };
    // Sends one commit; the commits waiting for it follow when it is done.
    void startCommit(Commit commit, std::vector<SavedGameOpened> callers);
    // Per saved game with a commit in flight: what waits for it.
    std::map<std::string, Commits> mCommits;
    // Per saved game: the version last opened, read or written here (0: none there), which its next
    // commit must still find.
    std::map<std::string, int64_t> mVersions;
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};

} // namespace engine::backend
