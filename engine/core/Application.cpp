/*
 * Keeps the application's one shared state and drives the player loop over it. At fixed points
 * frame takes in what comes from outside (finished link handlers, callbacks queued by other
 * threads, a quit signal) and then runs the world and the registered systems phase by phase. Only
 * the callback queue has a lock; the rest of the state belongs to the main thread. init ends a run
 * still open before it starts the next, and frame calls init itself if need be.
 */
#include "engine/core/Application.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <utility>

#include "engine/core/FrameProbes.h"
#include "engine/core/Log.h"
#include "engine/core/RunScoped.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

extern char** environ;

namespace engine {
namespace {
struct AppState {
    bool initialised = false;
    ApplicationOptions options;
    std::vector<PlayerLoopSystem*> systems;
    bool paused = false;
    bool focused = true;
    bool quit = false;
    uint64_t runCount = 0;
    std::vector<std::string> urls;
    // Opened-link handlers not yet reaped, with their address; kept across runs.
    std::vector<std::pair<pid_t, std::string>> children;
    std::function<void(const std::string&)> urlFailed;
    std::mutex queueMutex;
    std::vector<std::function<void()>> mainThreadQueue;
};

AppState& app() {
    static AppState s;
    return s;
}

// Filled while the libraries load and never changed after, so it is not run state itself.
std::vector<RunReset>& runResets() {
    static std::vector<RunReset> resets;
    return resets;
}

// The signal handler sets only this flag, because components, locks and logging must not be
// touched from inside a handler.
volatile sig_atomic_t gQuitSignal = 0;

void onQuitSignal(int sig) {
    if (gQuitSignal) {
        // The first one was not taken in time: the default action ends the process.
        signal(sig, SIG_DFL);
        // The signal is blocked while its own handler runs, so the raised one arrives on return
        // and then meets the default action.
        raise(sig);
        return;
    }
    gQuitSignal = 1;
}

void installQuitSignals() {
    struct sigaction action = {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

// A signal becomes a quit on the main thread, where components may save.
void takeQuitSignal() {
    if (gQuitSignal && !app().quit)
        Application::quit();
}

// A copy, because a system's callback may add or remove systems while the loop runs.
std::vector<PlayerLoopSystem*> systemsSnapshot() {
    return app().systems;
}

// Collects the exit of every link handler that has finished, so none lingers as a zombie.
void urlFailed(const std::string& url) {
    Log::warning("no program could open " + url);
    if (app().urlFailed)
        app().urlFailed(url);
}

// Collects the exit of every link handler that has finished, so none lingers as a zombie; one that
// failed is reported.
void reapChildren() {
    auto& kids = app().children;
    std::vector<std::string> failed;
    kids.erase(std::remove_if(kids.begin(), kids.end(),
                              [&failed](const std::pair<pid_t, std::string>& kid) {
                                  int status = 0;
                                  const pid_t r = waitpid(kid.first, &status, WNOHANG);
                                  // waitpid gives 0 for a handler still running, which stays in
                                  // the list. One ended by a signal or with a code other than 0
                                  // has failed. ECHILD means there is nothing left to collect, so
                                  // that entry goes without a report.
                                  if (r == kid.first && (!WIFEXITED(status) || WEXITSTATUS(status) != 0))
                                      failed.push_back(kid.second);
                                  return r == kid.first || (r < 0 && errno == ECHILD);
                              }),
               kids.end());
    // Reported only once the list is settled: the failure handler may call openUrl, which appends
    // to it.
    for (const std::string& url : failed)
        urlFailed(url);
}

// A system removed during the pass is skipped without touching its pointer, and one added waits
// for the next pass. A standard exception is logged and costs only that system's turn.
template <class Fn> void eachSystem(Fn&& fn) {
    for (PlayerLoopSystem* s : systemsSnapshot()) {
        auto& list = app().systems;
        if (std::find(list.begin(), list.end(), s) == list.end())
            continue;
        try {
            fn(s);
        } catch (const std::exception& e) {
            Log::exception(std::string("engine system: ") + e.what());
        }
    }
}
} // namespace

void Application::init(const ApplicationOptions& options) {
    auto& a = app();
    if (a.initialised)
        shutdown();
    a.options = options;
    a.initialised = true;
    // Counted before the resets run, so code they call already sees the new run's number.
    ++a.runCount;
    for (RunReset reset : runResets())
        reset();
    a.paused = false;
    a.focused = true;
    a.quit = false;
    // A signal left over from the last run must not end this one.
    gQuitSignal = 0;
    installQuitSignals();
    a.urls.clear();
    Time::reset();
    Time::setSimulatedRealtime(options.headless);
    World::get();
}

void Application::shutdown() {
    auto& a = app();
    reapChildren();
    // Systems go first, while the world they may refer to still exists. They stay registered for
    // the next run.
    eachSystem([](PlayerLoopSystem* s) { s->shutdown(); });
    SceneManager::reset();
    World::reset();
    Templates::clearCache();
    World::reset();
    {
        std::lock_guard<std::mutex> lock(a.queueMutex);
        a.mainThreadQueue.clear();
    }
    Time::reset();
    a.initialised = false;
}

// The constant result lets a static variable's initialiser make the call. Duplicates are kept and
// would run twice.
bool addRunReset(RunReset reset) {
    runResets().push_back(reset);
    return true;
}

bool Application::isInitialised() {
    return app().initialised;
}
uint64_t Application::runCount() {
    return app().runCount;
}
bool Application::isHeadless() {
    return app().options.headless;
}
float Application::headlessFrameDelta() {
    return app().options.headlessFrameDelta;
}

// Keeps only the pointer: the caller owns the system and must remove it before destroying it.
void Application::addSystem(PlayerLoopSystem* system) {
    auto& list = app().systems;
    if (std::find(list.begin(), list.end(), system) != list.end())
        return;
    list.push_back(system);
    // Equal orders keep the order of adding: 10, 0, 10 becomes 0, first 10, second 10. A system
    // whose order changes later moves only when another one is added.
    std::stable_sort(list.begin(), list.end(), [](auto* a, auto* b) { return a->order() < b->order(); });
}

void Application::removeSystem(PlayerLoopSystem* system) {
    auto& list = app().systems;
    list.erase(std::remove(list.begin(), list.end(), system), list.end());
}

void Application::frame(float rawDelta) {
    if (!app().initialised)
        init();
    World& w = World::get();
    if (!app().children.empty())
        reapChildren();
    std::vector<std::function<void()>> queued;
    {
        std::lock_guard<std::mutex> lock(app().queueMutex);
        // Only the swap happens under the lock, so a callback may itself call runOnMainThread;
        // what it adds runs in the next frame.
        queued.swap(app().mainThreadQueue);
    }
    for (auto& fn : queued) {
        try {
            fn();
        } catch (const std::exception& e) {
            Log::exception(std::string("main-thread callback: ") + e.what());
        }
    }

    takeQuitSignal();
    Time::beginFrame(rawDelta);
    FrameProbes::beginFrame();
    eachSystem([](PlayerLoopSystem* s) { s->beginFrame(); });
    // A frame may get no step or several. Pending starts run inside each one, since an earlier
    // step may have added components that need start before fixedUpdate.
    while (Time::takeFixedStep()) {
        FrameProbes::Scope probe(FrameProbes::Physics);
        FrameProbes::countPhysicsStep();
        w.runPendingStarts();
        w.runPass(World::FixedUpdate);
        w.resumeRoutines(World::RoutinePhase::FixedStep);
        float dt = Time::fixedDeltaTime();
        eachSystem([dt](PlayerLoopSystem* s) { s->physicsStep(dt); });
        Time::endFixedStep();
    }
    {
        FrameProbes::Scope probe(FrameProbes::Update);
        w.runPendingStarts();
        w.runPass(World::Update);
        w.resumeRoutines(World::RoutinePhase::Frame);
        eachSystem([](PlayerLoopSystem* s) { s->animate(); });
    }
    {
        FrameProbes::Scope probe(FrameProbes::LateUpdate);
        w.runPass(World::LateUpdate);
    }
    {
        FrameProbes::Scope probe(FrameProbes::Render);
        eachSystem([](PlayerLoopSystem* s) { s->render(); });
    }
    w.resumeRoutines(World::RoutinePhase::EndOfFrame);
    w.processDestroys();
    eachSystem([](PlayerLoopSystem* s) { s->endFrame(); });
    // Pending loads come after the phases, so they never change the scene between two of them.
    SceneManager::processPendingLoads();
    FrameProbes::endFrame();
    // Catches a signal that came during the frame, so runFrames stops before the next one.
    takeQuitSignal();
}

// The quit flag is tested before each frame, so a frame that raises it still finishes. With n of
// zero or less nothing runs.
void Application::runFrames(int n) {
    for (int i = 0; i < n && !app().quit; ++i)
        frame(headlessFrameDelta());
}

void Application::notifyPause(bool paused) {
    app().paused = paused;
    World::get().forEachLive([paused](Component* c) { c->onApplicationPause(paused); });
}

void Application::notifyFocus(bool focused) {
    app().focused = focused;
    World::get().forEachLive([focused](Component* c) { c->onApplicationFocus(focused); });
}

bool Application::isPaused() {
    return app().paused;
}
bool Application::isFocused() {
    return app().focused;
}

void Application::quit() {
    if (app().quit)
        return;
    // Set before the components are told, so one that calls quit from its callback returns at once
    // instead of starting a second round.
    app().quit = true;
    World::get().forEachLive([](Component* c) { c->onApplicationQuit(); });
}

bool Application::quitRequested() {
    return app().quit;
}

bool Application::quitSignalled() {
    return gQuitSignal != 0;
}

bool Application::openUrl(const std::string& url) {
    auto startsWith = [&](const char* p) { return url.rfind(p, 0) == 0; };
    if (!(startsWith("https://") || startsWith("http://") || startsWith("mailto:"))) {
        Log::warning("refused to open an address that is not a web or mail link: " + url);
        return false;
    }
    // Recorded before the attempt, so the list also holds addresses that then fail to open.
    app().urls.push_back(url);
    if (isHeadless()) {
        Log::info("open address: " + url);
        return true;
    }
    // Arguments are passed as they are, never through a shell.
    pid_t pid;
    std::string arg = url;
    char* argv[] = {const_cast<char*>("xdg-open"), arg.data(), nullptr};
    // Returns an error number on failure. Success means only that the child was started; whether
    // it could open the address shows later in its exit code, read by reapChildren.
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        urlFailed(url);
        return false;
    }
    // The handler hands the address on and exits; each frame collects it (waiting here could stall).
    app().children.emplace_back(pid, url);
    return true;
}

void Application::setUrlFailureHandler(std::function<void(const std::string& url)> handler) {
    app().urlFailed = std::move(handler);
}

const std::vector<std::string>& Application::openedUrls() {
    return app().urls;
}

std::string Application::executableDir() {
    char buf[PATH_MAX];
    // readlink writes no terminating zero, so the length comes from n. "/opt/game/app" gives
    // "/opt/game".
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return ".";
    std::string p(buf, static_cast<size_t>(n));
    auto slash = p.rfind('/');
    return slash == std::string::npos ? "." : p.substr(0, slash);
}

void Application::runOnMainThread(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(app().queueMutex);
    app().mainThreadQueue.push_back(std::move(fn));
}

} // namespace engine
