#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/RunScoped.h"

// Play's own clocks: four channels, each with its own pause flag, time scale and accumulated
// times, so that pausing a channel freezes exactly what runs on it (obstacles and the camera on
// Level, the ball's motion and timed bonuses on Player, chosen interface animations on UI).
// Given All, the write operations act on every channel; the reads take All's own entry.
class TimeModel {
public:
    enum class Channel : int32_t { All = 0, Level = 1, Player = 2, UI = 3, Max = 4 };
    static constexpr int kChannels = 4;

    static TimeModel& Instance();

    void pause(Channel channel);
    void unpause(Channel channel);
    // Remembers whether the channel was running, then pauses it.
    void backgroundPause(Channel channel);
    // Runs the channel again when it was running at its backgroundPause.
    void backgroundResume(Channel channel);
    // Given All, true only when every channel is paused.
    bool isPaused(Channel channel) const;
    void setScale(Channel channel, float scale);
    // Given All, always 1.
    float getScale(Channel channel) const;

    // 0 while paused, else the engine's delta times the channel's scale.
    float deltaTime(Channel channel) const;
    float fixedDeltaTime(Channel channel) const;
    float timeSinceLoad(Channel channel);
    float fixedTimeSinceLoad(Channel channel);
    void resetTimeSinceLoad(Channel channel);
    int64_t getFixedFrameCount() const { return lastFixedFrameUpdate; }

    // Adds this frame's delta to every running channel, once per engine frame.
    void updateTimeSinceLoad();
    // Adds one physics step's delta to every running channel.
    void updateFixedCounter();

    std::array<float, kChannels> channelTimeSinceLoad{};
    std::array<float, kChannels> channelFixedTimeSinceLoad{};
    std::array<float, kChannels> channelTimeScale{1.0f, 1.0f, 1.0f, 1.0f};
    std::array<bool, kChannels> channelPaused{};
    std::array<bool, kChannels> channelResumeOnForeground{true, true, true, true};
    int64_t lastFrameUpdate = -1;
    int64_t lastFixedFrameUpdate = -1;

private:
    friend class engine::RunScoped<TimeModel>;
    TimeModel() = default;
    uint64_t mLastFrameRun = 0;
    template <class Fn> void forChannels(Channel channel, Fn&& fn);
    static bool valid(Channel channel);
};

// Advances the channels' clocks: once per frame and once per physics step. A scene that carries
// one starts its clocks at 0.
class TimeModelUpdater : public engine::Behaviour {
public:
    // When set, the frame profiler snaps this label at the start of every frame.
    static inline std::string profileStartFrame;

    void awake() override;
    void update() override;
    void fixedUpdate() override;
};
