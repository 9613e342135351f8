#pragma once
#include <cstdint>
#include <string>

#include "engine/core/GameObject.h"
#include "services/AdModel.h"

// A stand-in for the advert service's rewarded-video control, for builds without an advert network:
// while enabled it is the advert model's control, and it answers every show as the scene or test sets
// it: with the reward, with a failure, or not at all.
class ScriptedRewardedVideo : public engine::Behaviour, public IRewardedVideoControl {
public:
    enum class Answer : int32_t { Success = 0, Failure = 1, Nothing = 2 };

    bool videoReady = true;
    Answer answer = Answer::Success;
    int loads = 0;
    int shows = 0;
    std::string lastPlacement;

    template <class F> static void fields(F& f) {
        f("videoReady", &ScriptedRewardedVideo::videoReady);
        f("answer", &ScriptedRewardedVideo::answer);
    }

    void onEnable() override { AdModel::Instance().setRewardedControl(this); }
    void onDisable() override;

    bool isReady() override { return videoReady; }
    void load() override { ++loads; }
    void show(const std::string& placement) override;
};
