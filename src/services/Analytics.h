#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <variant>

// The game's analytics: named events with a parameter dictionary, filtered by the tracking switch
// and level, handed to the analytics and attribution services.
class Analytics {
public:
    enum class Level : int32_t { Minimal = 0, Normal = 1 };
    using Value = std::variant<bool, int64_t, double, std::string>;
    using Parameters = std::map<std::string, Value>;

    // The services that receive the events; set when the online services start. Events tracked
    // while none is set are dropped.
    class Backend {
    public:
        virtual ~Backend() = default;
        virtual void logEvent(const std::string& event, const Parameters& parameters) = 0;
        virtual void attributionEvent(const std::string& event) = 0;
    };
    static void setBackend(Backend* backend) { sBackend = backend; }
    static Backend* backend() { return sBackend; }

    static inline bool trackingOn = true;
    // Events whose minimum level is above this are not sent.
    static inline Level trackingLevel = Level::Minimal;
    // Added to every event as "platform" when not empty.
    static inline std::string platform;

    static void track(const std::string& event, const Parameters& parameters, Level minLevel);
    // Without parameters; also sends an attribution event of the same name.
    static void track(const std::string& event, Level minLevel);
    static void onResume() {}

private:
    static bool allowed(Level minLevel);
    static inline Backend* sBackend = nullptr;
};
