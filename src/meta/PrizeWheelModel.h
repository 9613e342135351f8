#pragma once
#include <chrono>
#include <string>
#include <vector>

#include "meta/PrizeWheelSetup.h"
#include "playerdata/CustomBallModel.h"

// The prize wheel's table and bookkeeping: one free spin in each twelve-hour half of the UTC day,
// one extra spin after it, the spin price, and the mercy rule that forces the ball slot after a long
// run without a ball. The counters live in the progress model's common data.
class PrizeWheelModel {
public:
    using DateTime = std::chrono::system_clock::time_point;

    static constexpr const char* prizeTableDocument = "data/prize-wheel.json";

    PrizeWheelModel();
    // Created on first use in each run of the engine, with the table of the day of creation.
    static PrizeWheelModel& Instance();

    std::vector<PrizeWheelEntry> prizeCatalog;
    PrizeWheelSetup currentWheel;
    int resetHours = 12;
    int ballReplacementStars = 250;
    int mercyRule = 40;

    // The July table from July 1 to 14 (UTC), else the build's table.
    void updateCatalog();
    void init() { updateWheel(); }
    void updateWheel() { currentWheel = setupPrizeWheel(); }
    PrizeWheelSetup setupPrizeWheel() const { return PrizeWheelSetup(prizeCatalog); }
    const PrizeWheelSetup& getCurrentWheel() const { return currentWheel; }

    // "MM/dd/yyyy.h": the UTC date and which twelve-hour half of it.
    std::string cycleKey(DateTime utc) const;
    bool canSpinWheel() { return getSpinsTaken() == 0; }
    // Spins of this cycle; the first query of a new cycle starts it at 0.
    int getSpinsTaken();
    // Stars for the next spin: 0 free, -1 none.
    int spinCost();
    void setSpun(bool spunState);
    void markSpin();
    void gotBall(bool yes);
    bool haveMercy() const;
    // Until the current cycle ends.
    std::chrono::seconds getTimeToGo() const;
    // The prize balls of the ball catalogue the player does not own, in catalogue order.
    std::vector<const CustomBallModel::BallItem*> getAvailableBalls() const;
    PrizeWheelEntry getBallReplacement() const;

private:
    static std::vector<PrizeWheelEntry> readTable(const char* name);
};
