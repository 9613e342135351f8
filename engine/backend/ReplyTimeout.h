#pragma once
#include <functional>

namespace engine::backend {

// Makes a service request complete exactly once: the returned callback, handed to the service,
// passes the service's answer on; when no answer came within the time-out (unscaled engine time),
// onComplete gets false and a later answer is dropped. Pending time-outs end with the engine's run
// without calling anything.
class ReplyTimeout {
public:
    static std::function<void(bool)> guard(float seconds, std::function<void(bool)> onComplete);
    // Requests still waiting for their answer or their time-out.
    static int pending();
};

} // namespace engine::backend
