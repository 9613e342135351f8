#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/AppModel.h"

enum class LeaderboardPlatform : int32_t { Any = 0, Ios = 1, Android = 2 };

// The 27 leaderboards, one per endless mode: every endless run's score is posted as it ends, and once
// per installation, after the first sign-in, the best score stored for every endless mode.
class LeaderboardModel {
public:
    class EndlessDef {
    public:
        EndlessDef(std::string ldrId, std::string android, std::string name, std::string descr,
                   AppModel::Mode mode, LeaderboardPlatform plat);

        std::string id;
        std::string androidId;
        std::string displayName;
        std::string desc;
        std::string iconId;
        LeaderboardPlatform platform = LeaderboardPlatform::Any;
        AppModel::Mode modeId = AppModel::Mode::None;

        // "[id] displayName", also the board's name for the game services.
        std::string ToString() const;
        // The game-services id; an empty one is logged.
        std::string nativeId() const;
    };

    static LeaderboardModel& Instance();

    void init();
    void addEndless(EndlessDef d);
    void checkUniqueIds() const;
    static bool Enabled() { return true; }
    // Posts a score above 0 to the mode's board; nothing for a mode without one.
    void scoreEndless(AppModel::Mode mode, int score);
    const std::vector<EndlessDef>& getAll() const { return endlessDefs; }
    const EndlessDef* find(AppModel::Mode mode) const;
    // Posts the best score of every endless mode; false (posting nothing) when signed out.
    bool reportOldScores();
    void touch() {}

    // In insertion order; one row per mode.
    std::vector<EndlessDef> endlessDefs;

    LeaderboardModel() { init(); }
};
