#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"

namespace engine {
class WebRequest;
}

// Guards the time-gated rewards against a moved device clock: compares the device's UTC time
// with the Date header of a web page and keeps a small confidence counter. Placed once by the
// first scene and kept across scene loads.
class SystemTimeModel : public engine::Behaviour {
public:
    using TimePoint = engine::Clock::TimePoint;

    // Pages whose servers send a standard Date header; the game's store page and two social pages
    // are added to them at each check.
    std::vector<std::string> outsideAddresses;
    double recheckTimeThresholdMinutes = 0.0;
    // A check that gets no answer within this ends like one that failed.
    float requestTimeoutSeconds = 10.0f;

    template <class F> static void fields(F& f) {
        f("outsideAddresses", &SystemTimeModel::outsideAddresses);
        f("recheckTimeThresholdMinutes", &SystemTimeModel::recheckTimeThresholdMinutes);
        f("requestTimeoutSeconds", &SystemTimeModel::requestTimeoutSeconds);
    }

    int32_t goodCheck = 2;
    float windowMinutes = 3.0f;
    double reverseTimeThresholdMinutes = -2.0;
    double forwardTimeThresholdMinutes = 60.0;
    TimePoint pastGoodTime{};
    TimePoint futureGoodTime{};
    std::optional<TimePoint> networkTime;

    static SystemTimeModel* Instance();
    // True while no check exists or its counter is above 0.
    static bool ValidTime();
    static void UpdateTime();

    void awake() override;
    void onDestroy() override;

    void _updateTime();
    engine::Routine _updateAsync();
    void MarkTimeIsGood();
    void MarkTimeIsBad(bool flagBadCheck);
    bool _validTime() const { return goodCheck > 0; }

    // The ten addresses of one check, in their order.
    std::vector<std::string> checkAddresses() const;
    // Checks started and still waiting for their answer.
    int pendingChecks() const { return mPending; }

private:
    void verdict(const engine::WebRequest& request);

    int mPending = 0;
};
