#pragma once
#include <climits>
#include <functional>
#include <string>

// Responds when the measured frame rate stays below its threshold for a whole window, at most
// countLimit times and no more often than once per rateLimit of measured time.
class FrameRateWatchdog {
public:
    std::string responseId;
    float frameRateThreshold = 0.0f;
    float updateWindow = 0.0f;
    std::function<void(FrameRateWatchdog&)> responseAction;
    float windowClock = 0.0f;
    int countLimit = INT_MAX;
    float rateLimit = 0.0f;
    float rateClock = 0.0f;
    float latestRate = 0.0f;

    FrameRateWatchdog(std::string id, float threshold, std::function<void(FrameRateWatchdog&)> response,
                      float minInterval, int maxCount, float windowDuration)
        : responseId(std::move(id)), frameRateThreshold(threshold), updateWindow(windowDuration),
          responseAction(std::move(response)), countLimit(maxCount), rateLimit(minInterval) {}

    // One measured window of `interval` seconds at `rate` frames a second.
    void update(float interval, float rate) {
        rateClock -= interval;
        latestRate = rate;
        if (rate >= frameRateThreshold) {
            windowClock = 0.0f;
            return;
        }
        windowClock += interval;
        if (windowClock >= updateWindow && rateClock < 0.0f && countLimit > 0)
            respond();
    }
    void respond() {
        windowClock = 0.0f;
        --countLimit;
        rateClock = rateLimit;
        if (responseAction)
            responseAction(*this);
    }
};
