#pragma once

class RewardDef;

// Who pays through a reward popup: preClaimPrize when the popup opens (grants what it shows), then
// claimPrize when the player takes the reward.
class IRewardController {
public:
    virtual ~IRewardController() = default;
    virtual void preClaimPrize(const RewardDef& reward) = 0;
    virtual void claimPrize(const RewardDef& reward) = 0;
};
