#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

// A part of the engine that runs at fixed points of the player loop (input, physics, animation,
// rendering). Systems run in ascending order() within each phase.
class PlayerLoopSystem {
public:
    virtual ~PlayerLoopSystem() = default;
    virtual int order() const { return 0; }
    virtual void beginFrame() {}                  // read input
    virtual void physicsStep(float fixedDelta) {} // push transforms, step, messages, pull bodies
    virtual void animate() {}                     // tweens and animators, after update
    virtual void render() {}                      // after lateUpdate
    virtual void endFrame() {}                    // after end-of-frame routines and destroys
    // The application shuts down (tests start each case afresh): drop every per-run state.
    virtual void shutdown() {}
};

struct ApplicationOptions {
    bool headless = true;
    float headlessFrameDelta = 1.0f / 60.0f;
};

// The player loop and the application's life cycle.
//
// One frame: begin-frame systems (input); zero or more physics steps, each running pending starts,
// fixedUpdate, routines waiting for a step and the physics systems; pending starts; update; routines;
// animate systems; lateUpdate; render systems; end-of-frame routines; destroys; scene activation.
class Application {
public:
    static void init(const ApplicationOptions& options = {});
    // Destroys every object and scene and resets time: tests start each case from here.
    static void shutdown();
    static bool isInitialised();
    // How many times init has run. Game state kept across runs of the application in one process
    // (tests) tells a new run from the one being torn down by it.
    static uint64_t runCount();
    static bool isHeadless();

    // Runs one frame with the given raw delta (headless runs pass the fixed frame delta).
    static void frame(float rawDelta);
    // Runs n frames with the headless delta.
    static void runFrames(int n);
    static float headlessFrameDelta();

    static void addSystem(PlayerLoopSystem* system);
    static void removeSystem(PlayerLoopSystem* system);

    // Life-cycle notifications, forwarded to every live component.
    static void notifyPause(bool paused);
    static void notifyFocus(bool focused);
    static bool isPaused();
    static bool isFocused();

    // Ends the run: every live component hears onApplicationQuit (the game saves there). A SIGTERM
    // or SIGINT asks for the same at the next frame; a second one while the first waits ends the
    // process at once.
    static void quit();
    static bool quitRequested();
    // A quit signal arrived and the frame has not taken it yet. Long work inside one frame (building
    // a large level) checks it, so that a stuck frame still honours a quit.
    static bool quitSignalled();
    // Opens an outside address with the desktop's handler, started without a shell. Only http(s) and
    // mailto addresses are opened. Headless runs record the address instead.
    static bool openUrl(const std::string& url);
    // Told of an address no program could open (none to start, or the one started gave up), on the
    // main thread, so that the player hears of it.
    static void setUrlFailureHandler(std::function<void(const std::string& url)> handler);
    static const std::vector<std::string>& openedUrls();
    static std::string platform() { return "desktop"; }
    static std::string executableDir();

    // Runs a callback on the main thread at the start of the next frame (results of background work).
    static void runOnMainThread(std::function<void()> fn);
};

} // namespace engine
