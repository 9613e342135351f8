#pragma once
#include <cstdint>
#include <functional>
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

    virtual ~IGameServices() = default;
    virtual bool isAuthenticated() const = 0;
    virtual void authenticate(Completion onComplete) = 0;
    // Progress of an achievement in percent; 100 unlocks it.
    virtual void reportProgress(const std::string& achievementId, double percent, Completion onComplete) = 0;
    virtual void reportScore(const std::string& leaderboardId, int64_t score, Completion onComplete) = 0;
    // The player's achievements as the platform knows them.
    virtual void loadAchievements(AchievementsLoaded onLoaded) = 0;
};

} // namespace engine::backend
