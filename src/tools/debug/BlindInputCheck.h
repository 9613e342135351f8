#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "engine/math/Vec3.h"
#include "framework/AppModel.h"
#include "framework/Event.h"
#include "framework/LevelDifficulty.h"

// Plays every level of the given modes with inputs that take no aim: none at all, one finger held still
// at the left edge, the centre or the right edge, and steady taps at the centre. A level any of them
// completes can be won without play; each such level is printed and the check fails.
//
// The idle form leaves each mode's first level and its endless run alone for a minute: nothing may
// die, score or be picked up before the player acts.
class GameControllerPrismhop;

class BlindInputCheck {
public:
    using Mode = AppModel::Mode;
    using LevelDifficulty = GameModeModelTypes::LevelDifficulty;

    enum class Blind { None, HoldLeft, HoldCentre, HoldRight, TapEvery8, TapEvery20 };
    static constexpr Blind kAllBlinds[] = {Blind::None,      Blind::HoldLeft,  Blind::HoldCentre,
                                           Blind::HoldRight, Blind::TapEvery8, Blind::TapEvery20};
    static std::string blindName(Blind blind);
    // "all" or a comma-separated list of "none", "hold-left", "hold-centre", "hold-right", "tap-8",
    // "tap-20".
    static bool parseBlinds(const std::string& text, std::vector<Blind>& blinds, std::string& error);

    // A run that neither ends nor is won in this many frames counts as not won.
    static constexpr int kMaxRunFrames = 60 * 90;
    // Frames a level may take from its load to taking input before it counts as broken.
    static constexpr int kMaxStartFrames = 60 * 30;
    // A run under an unchanging input (none, a finger held still) whose ball and score have not moved
    // for this long has ended: nothing that input does can move it on.
    static constexpr int kStillFrames = 60 * 10;

    // How long the idle form waits for something to happen without input.
    static constexpr int kIdleFrames = 60 * 60;

    // With `idle`, the idle form over the modes (the blind inputs are not used); `onlyLevel` (counted
    // across the tiers) keeps to one level of each mode.
    BlindInputCheck(const std::vector<Mode>& modes, std::vector<Blind> blinds, std::FILE* out,
                    bool idle = false, int onlyLevel = -1);
    BlindInputCheck(const BlindInputCheck&) = delete;
    BlindInputCheck& operator=(const BlindInputCheck&) = delete;
    ~BlindInputCheck();

    // Called before every frame: feeds the run's input, and moves on when the run has ended.
    void beforeFrame();
    bool done() const { return mDone; }
    bool failed() const { return !mProblems.empty(); }
    // How far the check came, for a run cut short.
    std::string progress() const;

private:
    struct Slot {
        Mode mode;
        LevelDifficulty tier;
        int level;
    };
    void startRun();
    bool stuck(GameControllerPrismhop* game);
    // Something happened in an idle run: what, or nothing.
    const char* idleEvent() const;
    void endRun(const char* how);
    void feed();
    void releaseFinger();
    std::string slotName() const;

    std::vector<Slot> mSlots;
    std::vector<Blind> mBlinds;
    std::FILE* mOut;
    bool mIdle;
    size_t mSlot = 0;
    size_t mBlind = 0;
    bool mDone = false;
    bool mLoading = false;
    bool mLive = false;
    int mFrame = 0;
    bool mFingerDown = false;
    int mDeaths = 0;
    // The game scenes set up before this run's, so that the run waits for its own.
    int mSetupsAtStart = 0;
    engine::Vec3 mStillAt;
    float mStillScore = 0.0f;
    int mStillFrames = 0;
    Event<>::Handle mDeathHandle;
    int mLevels = 0;
    std::vector<std::string> mProblems;
};
