#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "playerdata/AchievementsModel.h"

// The game's side of the platform's game services: sign-in, achievement and score reports, and the
// one-time work after the first sign-in (the achievements read back, the old best scores posted).
// Every report completes exactly once, on the main thread: a service that does not answer within
// the time-out counts as a failure.
class GameServicesModel {
public:
    using Completion = std::function<void(bool)>;

    // The first use in a run signs the player in silently (init).
    static GameServicesModel& Instance();

    void init();
    // Nothing: using it makes the model, which signs in.
    void touch() {}
    bool isSignedIn() const;
    // Silent sign-in, when the model is first used; nothing when already signed in.
    void autoSignIn();
    // Explicit sign-in; nothing when already signed in.
    void signIn();
    // A sign-in has completed, with success or not.
    bool triedSignIn() const { return hasTriedSignIn; }
    // "Success" or "Failed" after an attempt; empty before the first.
    std::string lastAuthenticateResult;

    // True at once for an achievement the platform lists as completed; false when signed out or
    // without a game-services id; else the platform's answer to a 100 percent report.
    void unlockAchievement(const AchievementsModel::Def& def, Completion onComplete);
    // Posts the score when signed in and the id is not empty; else completes with false.
    void reportScore(const std::string& leaderboardName, const std::string& nativeId, int64_t score,
                     Completion onComplete);

    // The game-services ids and the reply time-out, from "data/game-services.json"; an id the file
    // does not give is empty.
    std::string achievementNativeId(const std::string& id) const;
    std::string leaderboardNativeId(const std::string& id) const;
    float replyTimeoutSeconds = 30.0f;
    std::string achievementReadbackKey = "achievement-readback";
    std::string oldScoresKey = "leaderboard-oldscores";

    // Game-services ids of the achievements the platform reported completed, or that it confirmed.
    std::set<std::string> completedNativeIds;

    GameServicesModel();

private:
    void authenticate();
    void OnSignInSucceeded();
    void OnSignInFailed();
    void signedIn();

    bool hasTriedSignIn = false;
    // The first successful sign-in's work runs once per run, whatever signs in again later.
    bool _signInCallbackLock = false;
    void readBackAchievements();

    std::map<std::string, std::string> mAchievementIds;
    std::map<std::string, std::string> mLeaderboardIds;
};
