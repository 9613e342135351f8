/*
 * Drives coroutine routines from the awaiting side. Each wait writes what it waits for into the
 * RoutineState shared by all nested levels, then suspends. A nested routine borrows its parent's
 * state and hands control back to the parent when it ends. An exception at any level marks the
 * shared state stopped, so no outer level resumes.
 */
#include "engine/core/Routine.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine {

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        // The handle is the sole owner of the coroutine frame, so the old frame is destroyed
        // before a new one is taken.
        if (mHandle)
            mHandle.destroy();
        mHandle = o.mHandle;
        o.mHandle = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (mHandle)
        mHandle.destroy();
}

std::coroutine_handle<>
Routine::promise_type::FinalAwaiter::await_suspend(std::coroutine_handle<promise_type> h) noexcept {
    auto& p = h.promise();
    // Checked before the continuation, so a nested routine that ended by an exception does not
    // resume its parent.
    if (p.state && p.state->stopped)
        return std::noop_coroutine();
    if (p.continuation)
        return p.continuation;
    // Only the outermost level has no continuation, so done means the whole chain has ended.
    if (p.state)
        p.state->done = true;
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    Behaviour* owner = state ? state->owner : nullptr;
    try {
        // Rethrown to recover the exception's type.
        throw;
    } catch (const std::exception& e) {
        World::get().reportException(owner, "routine", &e);
    } catch (...) {
        World::get().reportException(owner, "routine", nullptr);
    }
    if (state)
        state->stopped = true;
}

std::coroutine_handle<> Routine::NestedAwaiter::await_suspend(Handle parent) noexcept {
    child.promise().state = parent.promise().state;
    child.promise().continuation = parent;
    return child;
}

bool RoutineAwaiter::await_ready() const noexcept {
    return false;
}

void RoutineAwaiter::await_suspend(Routine::Handle h) {
    auto& s = h.promise().state;
    if (!s)
        return;
    s->wait = kind;
    // The innermost suspended level, not the outermost routine.
    s->resumePoint = h;
    s->stamp = kind == RoutineWait::FixedStep ? Time::fixedStepCount() : Time::frameCount();
    // A wait(1.5) begun at scaled time 10.0 gives resumeAt 11.5.
    if (kind == RoutineWait::Seconds)
        s->resumeAt = Time::scaledTimeAsDouble() + seconds;
    if (kind == RoutineWait::Realtime)
        s->resumeAt = Time::realtimeSinceStartupAsDouble() + seconds;
    s->predicate = predicate;
}

RoutineAwaiter wait(double seconds) {
    return {RoutineWait::Seconds, seconds, nullptr};
}
RoutineAwaiter waitRealtime(double seconds) {
    return {RoutineWait::Realtime, seconds, nullptr};
}
RoutineAwaiter nextFrame() {
    return {RoutineWait::NextFrame, 0.0, nullptr};
}
RoutineAwaiter endOfFrame() {
    return {RoutineWait::EndOfFrame, 0.0, nullptr};
}
RoutineAwaiter fixedStep() {
    return {RoutineWait::FixedStep, 0.0, nullptr};
}
RoutineAwaiter until(std::function<bool()> predicate) {
    return {RoutineWait::Until, 0.0, std::move(predicate)};
}
RoutineAwaiter whileTrue(std::function<bool()> predicate) {
    return {RoutineWait::While, 0.0, std::move(predicate)};
}

} // namespace engine
