#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "framework/AppModel.h"
#include "playerdata/AchieveStats.h"

// A rule of one achievement: true when it is earned.
using Evaluator = std::function<bool()>;
// Presents one earned entry and calls the completion with whether the game services confirmed it.
template <class T>
using AchievementPresenter = std::function<void(const T& entry, std::function<void(bool)>)>;

enum class AchievementPlatform : int32_t { Any = 0, Ios = 1, Android = 2 };

// The fixed table of 98 achievements with their rules over the statistics, the session, progress,
// the mode rules and the ball catalogue. The home screen's evaluation popup reports every earned
// achievement to the game services, one after the other.
class AchievementsModel : public IAchievementEvaluationDelegate {
public:
    class Def {
    public:
        Def(std::string achId, std::string android, std::string name, std::string descr, Evaluator ev,
            AchievementPlatform plat, bool hide);

        std::string id;
        std::string androidId;
        std::string displayName;
        std::string desc;
        std::string iconId;
        Evaluator evaluator;
        AchievementPlatform platform = AchievementPlatform::Any;
        bool hidden = false;

        // "[id] displayName".
        std::string ToString() const;
        // The game-services id; an empty one is logged, once per run of the program.
        std::string nativeId() const;

    private:
        mutable bool mMissingIdLogged = false;
    };
    using Presenter = AchievementPresenter<Def>;

    static AchievementsModel& Instance();

    void init();
    void add(Def d);
    void checkUniqueIds() const;
    // A flag of the lifetime statistics.
    static bool checkDirect(const std::string& key);
    const std::vector<Def>& getAll() const { return defs; }
    const Def* find(const std::string& id) const;
    // Every row whose rule holds, in table order; with skipComplete the completed ones are left out
    // without running their rule.
    std::vector<const Def*> evaluate(bool skipComplete) const;
    void statsUpdated() override {}

    // The evaluation popup's action.
    void evalAchievements();
    void presentNewAchievements(const Presenter& onAchievementUnlocked);
    void presentAchievementUnlocked(const Def& entry, std::function<void(bool)> onComplete);
    void presentNext(const Presenter& onAchievementUnlocked);
    // Marks completed, without saving, every row with this game-services id.
    void syncAchievementComplete(const std::string& nativeId);
    void touch() {}
    // Whether a presentation chain waits for the game services.
    bool isPresenting() const { return mPresenting; }

    static Evaluator evalModeComplete(AppModel::Mode whichMode);
    static Evaluator evalModeEndless(int score, AppModel::Mode whichMode);
    static Evaluator evalModeCompleteCount(int count);
    static Evaluator evalLevelComplete(int count);
    static Evaluator evalScoreEndlessAny(int score);
    static bool completedChallengeModes(int targetCount);
    static bool scoreAnyEndless(int targetScore);

    // In table order; ids are unique.
    std::vector<Def> defs;
    std::deque<const Def*> forPresentation;

    AchievementsModel() { init(); }

private:
    bool mPresenting = false;
};
