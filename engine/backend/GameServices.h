#pragma once
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine::backend {

// The platform's game services: sign-in, achievements and leaderboards. Every request completes at
// most once, later, on the main thread; a service that never answers does not call back at all, so
// callers that must go on wrap their completion with ReplyTimeout.
class IGameServices {
public:
    using Completion = std::function<void(bool success)>;
    struct AchievementState {
        std::string id;
        bool completed = false;
    };
    using AchievementsLoaded = std::function<void(bool success, const std::vector<AchievementState>&)>;
    using ScoreLoaded = std::function<void(bool success, int64_t best)>;

    virtual ~IGameServices() = default;
    virtual bool isAuthenticated() const = 0;
    virtual void authenticate(Completion onComplete) = 0;
    // Progress of an achievement in percent; 100 unlocks it.
    virtual void reportProgress(const std::string& achievementId, double percent, Completion onComplete) = 0;
    virtual void reportScore(const std::string& leaderboardId, int64_t score, Completion onComplete) = 0;
    // The player's achievements as the platform knows them.
    virtual void loadAchievements(AchievementsLoaded onLoaded) = 0;
    // The player's best score on a leaderboard; 0 when there is none yet.
    virtual void loadBestScore(const std::string& leaderboardId, ScoreLoaded onLoaded) = 0;

    // The name players know the service by, for messages ("Not signed into <name>.").
    virtual std::string serviceName() const = 0;
    // The platform's own request logging (on in the sandbox build).
    virtual void setDebugLogging(bool on) = 0;

    // Saved games: one named blob of bytes a player keeps with the service. A name is opened first
    // (a copy that has never been written opens with no bytes); reading, committing and deleting
    // work on what the open gave. When two devices saved, the open keeps the most recent copy. A
    // commit over a copy another device has written since this one opened or read it is refused as
    // a Conflict: open and read it again, merge, and commit the merged whole.
    enum class SavedGameStatus {
        Success,
        BadInput,
        NotAuthorized,
        NetworkError,
        InternalError,
        TimedOut,
        Conflict
    };
    struct SavedGameMetadata {
        std::string fileName;
        std::string description;
        std::string coverImageUrl;
        int64_t playedTimeMs = 0;
        // Seconds since 1970, UTC; 0 when never written.
        int64_t lastModified = 0;
        bool isOpen = false;
    };
    struct SavedGameUpdate {
        int64_t playedTimeMs = 0;
        std::string description;
        std::optional<std::vector<uint8_t>> coverImagePng;
    };
    using SavedGameOpened = std::function<void(SavedGameStatus, const SavedGameMetadata&)>;
    using SavedGameRead = std::function<void(SavedGameStatus, const std::vector<uint8_t>&)>;
    using SavedGameDeleted = std::function<void(SavedGameStatus)>;
    static const char* statusName(SavedGameStatus status);
    // A saved game's name: 1 to 64 letters, digits, '.', '_' or '-' (it becomes a file or a route).
    static bool isPlainName(const std::string& name);
    static constexpr std::size_t kMaxSavedGameBytes = std::size_t{3} << 20;

    virtual void openSavedGame(const std::string& fileName, SavedGameOpened onOpened) = 0;
    virtual void readSavedGame(const SavedGameMetadata& game, SavedGameRead onRead) = 0;
    virtual void commitSavedGame(const SavedGameMetadata& game, const SavedGameUpdate& update,
                                 const std::vector<uint8_t>& bytes, SavedGameOpened onCommitted) = 0;
    virtual void deleteSavedGame(const SavedGameMetadata& game, SavedGameDeleted onDeleted) = 0;
};

inline bool IGameServices::isPlainName(const std::string& name) {
    if (name.empty() || name.size() > 64)
        return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-')
            return false;
    return true;
}

inline const char* IGameServices::statusName(SavedGameStatus status) {
    switch (status) {
    case SavedGameStatus::Success:
        return "Success";
    case SavedGameStatus::BadInput:
        return "BadInputError";
    case SavedGameStatus::NotAuthorized:
        return "AuthenticationError";
    case SavedGameStatus::NetworkError:
        return "NetworkError";
    case SavedGameStatus::InternalError:
        return "InternalError";
    case SavedGameStatus::TimedOut:
        return "TimeoutError";
    case SavedGameStatus::Conflict:
        return "ConflictError";
    }
    return "InternalError";
}

} // namespace engine::backend
