/*
 * Keeps pausable, scalable clocks on top of the engine's time. The updater component drives the
 * one shared model: it zeroes the accumulated times when it awakes, then adds each frame's and
 * each physics step's delta. Reading an accumulated time first brings the frame clocks up to date,
 * so a script that runs before the updater sees the same value as one that runs after it. Pause
 * flags and scales are not touched by the reset.
 */
#include "framework/TimeModel.h"

#include "engine/core/Application.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "framework/debug/ProfileModel.h"

ENGINE_REGISTER_COMPONENT(TimeModelUpdater);

TimeModel& TimeModel::Instance() {
    static engine::RunScoped<TimeModel> model;
    return model.get();
}

bool TimeModel::valid(Channel channel) {
    const auto i = static_cast<int32_t>(channel);
    // All is index 0 and passes; Max equals kChannels and does not.
    return i >= 0 && i < kChannels;
}

template <class Fn> void TimeModel::forChannels(Channel channel, Fn&& fn) {
    if (channel == Channel::All) {
        for (size_t i = 0; i < kChannels; ++i)
            fn(i);
    } else if (valid(channel)) {
        // A channel out of range is ignored.
        fn(static_cast<size_t>(channel));
    }
}

void TimeModel::pause(Channel channel) {
    forChannels(channel, [this](size_t i) { channelPaused[i] = true; });
}

void TimeModel::unpause(Channel channel) {
    forChannels(channel, [this](size_t i) { channelPaused[i] = false; });
}

void TimeModel::backgroundPause(Channel channel) {
    forChannels(channel, [this](size_t i) {
        // Pair each call with one backgroundResume: a second call in between would record the
        // channel as not running, and it would then stay paused.
        channelResumeOnForeground[i] = !channelPaused[i];
        channelPaused[i] = true;
    });
}

void TimeModel::backgroundResume(Channel channel) {
    // Overwrites whatever pause or unpause did in between. The remembered flag starts as true, so
    // a resume with no earlier backgroundPause sets the channel running.
    forChannels(channel, [this](size_t i) { channelPaused[i] = !channelResumeOnForeground[i]; });
}

bool TimeModel::isPaused(Channel channel) const {
    // All's own entry is checked too, so pausing Level, Player and UI one by one does not make
    // this true.
    if (channel == Channel::All) {
        for (bool p : channelPaused)
            if (!p)
                return false;
        return true;
    }
    return valid(channel) && channelPaused[static_cast<size_t>(channel)];
}

void TimeModel::setScale(Channel channel, float scale) {
    forChannels(channel, [this, scale](size_t i) { channelTimeScale[i] = scale; });
}

float TimeModel::getScale(Channel channel) const {
    if (channel == Channel::All || !valid(channel))
        return 1.0f;
    return channelTimeScale[static_cast<size_t>(channel)];
}

float TimeModel::deltaTime(Channel channel) const {
    if (!valid(channel))
        return 0.0f;
    const auto i = static_cast<size_t>(channel);
    return channelPaused[i] ? 0.0f : engine::Time::deltaTime() * channelTimeScale[i];
}

float TimeModel::fixedDeltaTime(Channel channel) const {
    if (!valid(channel))
        return 0.0f;
    const auto i = static_cast<size_t>(channel);
    return channelPaused[i] ? 0.0f : engine::Time::fixedDeltaTime() * channelTimeScale[i];
}

float TimeModel::timeSinceLoad(Channel channel) {
    updateTimeSinceLoad();
    return valid(channel) ? channelTimeSinceLoad[static_cast<size_t>(channel)] : 0.0f;
}

float TimeModel::fixedTimeSinceLoad(Channel channel) {
    updateTimeSinceLoad();
    return valid(channel) ? channelFixedTimeSinceLoad[static_cast<size_t>(channel)] : 0.0f;
}

void TimeModel::resetTimeSinceLoad(Channel channel) {
    // lastFrameUpdate stays as it is, so the next update still adds the current frame's delta
    // unless that frame was already counted.
    forChannels(channel, [this](size_t i) {
        channelTimeSinceLoad[i] = 0.0f;
        channelFixedTimeSinceLoad[i] = 0.0f;
    });
}

void TimeModel::updateTimeSinceLoad() {
    const auto frame = static_cast<int64_t>(engine::Time::frameCount());
    // The engine's frame count starts again when the application is restarted in the same process
    // (tests): a frame of a new run is never taken for one already counted.
    const uint64_t run = engine::Application::runCount();
    // Both the updater and the readers come here, so only the first call in a frame adds time. The
    // start value of -1 lets frame 0 count.
    if (run == mLastFrameRun && lastFrameUpdate >= frame)
        return;
    mLastFrameRun = run;
    // The frame's own delta, also when a physics-step reader brings the clocks up to date.
    const float dt = engine::Time::inFixedTimeStep()
                         ? engine::Time::unscaledDeltaTime() * engine::Time::timeScale()
                         : engine::Time::deltaTime();
    // The flags and scales at that first call decide for the whole frame; a channel paused later
    // in it keeps the full delta.
    for (size_t i = 0; i < kChannels; ++i)
        if (!channelPaused[i])
            channelTimeSinceLoad[i] += dt * channelTimeScale[i];
    lastFrameUpdate = frame;
}

void TimeModel::updateFixedCounter() {
    const float dt = engine::Time::fixedDeltaTime();
    for (size_t i = 0; i < kChannels; ++i)
        if (!channelPaused[i])
            channelFixedTimeSinceLoad[i] += dt * channelTimeScale[i];
    // Counts steps even while channels are paused, and is not reset with the clocks. It starts at
    // -1, so it reads 0 after the first step.
    ++lastFixedFrameUpdate;
}

void TimeModelUpdater::awake() {
    TimeModel::Instance().resetTimeSinceLoad(TimeModel::Channel::All);
}

void TimeModelUpdater::update() {
    if (!profileStartFrame.empty())
        ProfileModel::Snap(profileStartFrame);
    TimeModel::Instance().updateTimeSinceLoad();
}

void TimeModelUpdater::fixedUpdate() {
    TimeModel::Instance().updateFixedCounter();
}
