#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

namespace engine {

// Real-time probes around the steps of each frame, so a slow frame shows which step took the time.
// Off unless enabled; each finished frame goes to the frame listener. A probe opened again inside
// itself (a step that runs a nested frame) counts only its outermost span.
class FrameProbes {
public:
    enum Phase : int { Physics, Update, LateUpdate, Render, PhaseCount };

    struct Frame {
        uint64_t index = 0;
        // Seconds of the whole frame and of each step in it.
        double total = 0.0;
        std::array<double, PhaseCount> phases{};
        int physicsSteps = 0;
    };

    class Scope {
    public:
        explicit Scope(Phase phase) : mPhase(phase) { FrameProbes::begin(phase); }
        ~Scope() { FrameProbes::end(mPhase); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Phase mPhase;
    };

    static void setEnabled(bool enabled);
    static bool enabled();
    static void beginFrame();
    static void endFrame();
    static void begin(Phase phase);
    static void end(Phase phase);
    static void countPhysicsStep();

    // The last finished frame.
    static const Frame& lastFrame();
    static void setFrameListener(std::function<void(const Frame&)> listener);
    static std::string_view phaseName(Phase phase);

    // Seconds of real time; tests replace it.
    static void setClock(std::function<double()> clock);
};

} // namespace engine
