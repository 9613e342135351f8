#pragma once
#include <chrono>
#include <cstdint>

namespace server {

// The server's notion of now, in whole seconds since 1970. Session expiry and the slow-down of
// failed sign-ins read it, so tests can move time on without waiting.
class Clock {
public:
    virtual ~Clock() = default;
    virtual int64_t nowSeconds() const = 0;
};

class SystemClock : public Clock {
public:
    int64_t nowSeconds() const override {
        return std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    }
};

} // namespace server
