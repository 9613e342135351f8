#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

namespace engine {

class Behaviour;

// What a suspended routine is waiting for.
enum class RoutineWait : uint8_t { None, NextFrame, Seconds, Realtime, EndOfFrame, FixedStep, Until, While };

// Shared by every nested level of one running routine; the scheduler reads it to know when to resume.
struct RoutineState {
    RoutineWait wait = RoutineWait::None;
    double resumeAt = 0.0;           // Seconds (scaled time) or Realtime
    uint64_t stamp = 0;              // frame or step at which the wait began
    std::function<bool()> predicate; // Until / While
    std::coroutine_handle<> resumePoint;
    Behaviour* owner = nullptr;
    bool done = false;
    bool stopped = false;
    bool running = false;
};

// A resumable routine: a C++20 coroutine owned by a Behaviour. Write `Routine fade() { co_await wait(1); }`
// and start it with `startRoutine(fade())`. Awaiting a Routine inside another runs it nested.
class Routine {
public:
    struct promise_type {
        std::shared_ptr<RoutineState> state;
        std::coroutine_handle<> continuation;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : mHandle(h) {}
    Routine(Routine&& o) noexcept : mHandle(o.mHandle) { o.mHandle = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool valid() const { return static_cast<bool>(mHandle); }
    Handle handle() const { return mHandle; }

    // Awaiting a routine runs it nested, resuming the caller when it ends.
    struct NestedAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() const noexcept {}
    };
    NestedAwaiter operator co_await() & noexcept { return {mHandle}; }
    NestedAwaiter operator co_await() && noexcept { return {mHandle}; }

private:
    Handle mHandle;
};

// Handle returned by startRoutine; stopRoutine takes it. Reads as not running once the routine ends.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineState> s) : mState(std::move(s)) {}
    bool isRunning() const { return mState && !mState->done && !mState->stopped; }
    explicit operator bool() const { return isRunning(); }
    const std::shared_ptr<RoutineState>& state() const { return mState; }

private:
    std::shared_ptr<RoutineState> mState;
};

// The awaitable wait kinds.
struct RoutineAwaiter {
    RoutineWait kind;
    double seconds = 0.0;
    std::function<bool()> predicate;
    bool await_ready() const noexcept;
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

// Waits this many seconds of scaled game time (frozen while the time scale is 0).
RoutineAwaiter wait(double seconds);
// Waits this many seconds of real time, whatever the time scale.
RoutineAwaiter waitRealtime(double seconds);
// Resumes in the next frame's routine pass.
RoutineAwaiter nextFrame();
// Resumes at the end of this frame, after rendering.
RoutineAwaiter endOfFrame();
// Resumes after the next physics step's fixedUpdate.
RoutineAwaiter fixedStep();
// Resumes in the first frame the predicate holds (checked from the next frame).
RoutineAwaiter until(std::function<bool()> predicate);
// Resumes in the first frame the predicate no longer holds.
RoutineAwaiter whileTrue(std::function<bool()> predicate);

} // namespace engine
