/*
 * Plays each chosen level once for each kind of blind input and records a problem when such a run
 * completes the level; the idle form gives no input and also records a death, a score or a
 * pick-up. beforeFrame() drives it all: it calls startRun(), waits until the level takes input,
 * then judges the run and calls feed() frame by frame until endRun() moves on. mLoading stays set
 * for the whole run, not just the scene load, and clearing it makes the next call start another
 * run.
 */
#include "tools/debug/BlindInputCheck.h"

#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "framework/GameplayEvents.h"
#include "framework/TimeModel.h"
#include "levels/LevelPlayRecord.h"
#include "play/ColorBall.h"
#include "play/GameControllerPrismhop.h"
#include "play/GameModeController.h"
#include "play/GameSessionPrismhop.h"
#include "play/RunResult.h"
#include "playerdata/GameModeModel.h"

namespace {

// The blind finger, apart from any a player's script could use.
constexpr uint64_t kFinger = 0xb11d;

struct BlindForm {
    BlindInputCheck::Blind blind;
    const char* key;
    const char* name;
    float x;   // across the screen, 0 left, 1 right
    int every; // frames between taps; 0 for a finger held still
};

// The key is what parseBlinds() matches and the name is what reports print. A new kind needs a row
// here, or form() treats it as no input, and its key has to be added to the error text in
// parseBlinds() by hand.
constexpr BlindForm kForms[] = {
    {BlindInputCheck::Blind::None, "none", "no input", 0.5f, 0},
    {BlindInputCheck::Blind::HoldLeft, "hold-left", "a finger held at the left edge", 0.0f, 0},
    {BlindInputCheck::Blind::HoldCentre, "hold-centre", "a finger held at the centre", 0.5f, 0},
    {BlindInputCheck::Blind::HoldRight, "hold-right", "a finger held at the right edge", 1.0f, 0},
    {BlindInputCheck::Blind::TapEvery8, "tap-8", "taps every 8 frames", 0.5f, 8},
    {BlindInputCheck::Blind::TapEvery20, "tap-20", "taps every 20 frames", 0.5f, 20},
};

const BlindForm& form(BlindInputCheck::Blind blind) {
    for (const BlindForm& f : kForms)
        if (f.blind == blind)
            return f;
    return kForms[0];
}

engine::Vec2 fingerAt(float x) {
    // The edges are the outermost pixels, halfway up.
    const float w = static_cast<float>(engine::Screen::width());
    // Scaling by the width less one keeps the right edge on the screen: at a width of 1080, x = 1
    // gives 1079 and x = 0 gives 0.
    return {x * (w - 1.0f), static_cast<float>(engine::Screen::height()) * 0.5f};
}

} // namespace

std::string BlindInputCheck::blindName(Blind blind) {
    return form(blind).name;
}

bool BlindInputCheck::parseBlinds(const std::string& text, std::vector<Blind>& blinds, std::string& error) {
    blinds.clear();
    if (text == "all") {
        blinds.assign(std::begin(kAllBlinds), std::end(kAllBlinds));
        return true;
    }
    size_t from = 0;
    // The test includes the end of the text, so an empty text or a trailing comma yields an empty
    // key, which is refused as unknown. "tap-8" ends the loop after one key, as from becomes 6
    // with a size of 5.
    while (from <= text.size()) {
        // find() returns npos, the largest size_t, when no comma is left, and min() turns that
        // into the end of the text.
        const size_t comma = std::min(text.find(',', from), text.size());
        const std::string key = text.substr(from, comma - from);
        bool known = false;
        for (const BlindForm& f : kForms)
            if (key == f.key) {
                // A key given twice is kept twice, and its runs are then played twice.
                blinds.push_back(f.blind);
                known = true;
            }
        if (!known) {
            error =
                "no blind input \"" + key + "\" (none, hold-left, hold-centre, hold-right, tap-8, tap-20)";
            return false;
        }
        from = comma + 1;
    }
    return true;
}

BlindInputCheck::BlindInputCheck(const std::vector<Mode>& modes, std::vector<Blind> blinds, std::FILE* out,
                                 bool idle, int onlyLevel)
    : mBlinds(std::move(blinds)), mOut(out), mIdle(idle) {
    // The idle form ignores the kinds passed in; the single None gives one run per slot.
    if (mIdle)
        mBlinds = {Blind::None};
    for (Mode mode : modes) {
        if (!mIdle) {
            for (LevelDifficulty tier : GameModeModel::ChallengeDifficulties)
                // The secret levels too: a fresh player has not unlocked them, but one who has must not
                // be able to win them without play either.
                for (int i = 0; i < GameModeModel::getShippedLevelsForGroup(mode, tier); ++i)
                    if (onlyLevel < 0 || GameModeModel::getDisplayLevel(mode, tier, i) == onlyLevel)
                        mSlots.push_back({mode, tier, i});
            continue;
        }
        // One level stands for the whole mode here, and onlyLevel plays no part.
        if (GameModeModel::countLevels(mode, false, false) > 0)
            mSlots.push_back({mode, LevelDifficulty::Easy, 0});
        const Mode endless = AppModel::GetSiblingEndlessMode(mode);
        const GameModeSettings::ModeRules* rules = GameModeModel::Settings().getRules(endless);
        if (endless != mode && rules && rules->endless)
            mSlots.push_back({endless, LevelDifficulty::Endless, 0});
    }
    // With nothing to play the check is done from the start, which keeps the other methods from
    // indexing an empty list.
    mDone = mSlots.empty() || mBlinds.empty();
    mDeathHandle = GameplayEvents::OnLevelDeath.add([this] { ++mDeaths; });
}

BlindInputCheck::~BlindInputCheck() {
    // The handler captured this, so it has to be removed before the object is gone.
    GameplayEvents::OnLevelDeath.remove(mDeathHandle);
}

std::string BlindInputCheck::slotName() const {
    const Slot& s = mSlots[mSlot];
    return AppModel::ModeEnumName(s.mode) + " " + GameModeModelTypes::difficultyName(s.tier) + " " +
           std::to_string(s.level);
}

std::string BlindInputCheck::progress() const {
    // Once the last slot is finished mSlot is past the end, so slotName() must not be reached
    // after mDone is set.
    if (mDone)
        return "every level was played";
    return std::to_string(mLevels) + " of " + std::to_string(mSlots.size()) +
           " levels played; cut short in " + slotName() + " (" + blindName(mBlinds[mBlind]) + ")";
}

void BlindInputCheck::startRun() {
    releaseFinger();
    const Slot& s = mSlots[mSlot];
    AppModel::ActiveMode(s.mode);
    AppModel::ActiveDifficulty = s.tier;
    AppModel::ActiveLevel = s.level;
    AppModel::ActiveDisplayLevel =
        s.tier == LevelDifficulty::Endless ? 0 : GameModeModel::getDisplayLevel(s.mode, s.tier, s.level);
    // Each run starts as a level picked afresh does: a run that ended on a dialog leaves its pause behind.
    TimeModel::Instance().unpause(TimeModel::Channel::All);
    RunResult::reset();
    // Noted before the load, because two runs in a row often use a scene of the same name. Only a
    // higher count shows that the new scene has been set up and that the old one is not being
    // judged.
    mSetupsAtStart = LevelPlayRecord::last().sceneSetups;
    engine::SceneManager::loadScene(AppModel::GameSceneForMode(s.mode));
    mLoading = true;
    mLive = false;
    // Counts the frames spent waiting for input first, and is set back to 0 when the level goes
    // live.
    mFrame = 0;
    mDeaths = 0;
    mStillFrames = 0;
}

// Has to run while mBlind still names the input that put the finger down, since the lifting
// position is looked up from it. The flag makes a repeated call harmless.
void BlindInputCheck::releaseFinger() {
    if (mFingerDown)
        engine::Input::pointerUp(kFinger, fingerAt(form(mBlinds[mBlind]).x));
    mFingerDown = false;
}

// A null text ends the run without recording a problem. The kinds of input form the inner loop:
// with six kinds, the sixth call on a level sets mBlind back to 0, counts the level as played and
// moves to the next slot.
void BlindInputCheck::endRun(const char* how) {
    releaseFinger();
    if (how) {
        const std::string line =
            slotName() + ": " + how + (mIdle ? " before any input" : " under " + blindName(mBlinds[mBlind]));
        mProblems.push_back(line);
        if (mOut)
            std::fprintf(mOut, "blind check: %s\n", line.c_str());
    }
    if (++mBlind < mBlinds.size())
        return;
    mBlind = 0;
    ++mLevels;
    if (++mSlot < mSlots.size())
        return;
    mDone = true;
    if (mOut) {
        std::fprintf(mOut, "blind check: %d levels played, %zu %s\n", mLevels, mProblems.size(),
                     mIdle ? "with something happening before any input" : "won or broken without play");
        std::fflush(mOut);
    }
}

void BlindInputCheck::feed() {
    const BlindForm& f = form(mBlinds[mBlind]);
    if (f.blind == Blind::None)
        return;
    const engine::Vec2 at = fingerAt(f.x);
    if (f.every == 0) {
        // A held finger is sent once; repeating the press would not be a finger held still.
        if (!mFingerDown)
            engine::Input::pointerDown(kFinger, at);
        mFingerDown = true;
        return;
    }
    // A tap is a finger down for one frame, lifted on the next.
    if (mFingerDown) {
        engine::Input::pointerUp(kFinger, at);
        mFingerDown = false;
    } else if (mFrame % f.every == 0) {
        // With every = 8 the finger goes down on frames 0, 8 and 16 and up on 1, 9 and 17.
        engine::Input::pointerDown(kFinger, at);
        mFingerDown = true;
    }
}

bool BlindInputCheck::stuck(GameControllerPrismhop* game) {
    // An input that never changes cannot move on a run in which nothing has moved for a while.
    if (form(mBlinds[mBlind]).every > 0)
        return false;
    ColorBall* ball = game->activeMode ? game->activeMode->getActiveBall() : nullptr;
    // Without a ball the origin is used, so a stretch with no ball and no change of score counts
    // as still.
    const engine::Vec3 at = ball ? ball->getPosition() : engine::Vec3{};
    const float score = game->game ? game->game->score : 0.0f;
    // The comparison is with the previous frame, not with the start of the run, so a drift of less
    // than 0.001 a frame counts as still. One frame of real movement or a new score sets the count
    // back to 0.
    const bool same = (at - mStillAt).magnitude() < 1e-3f && score == mStillScore;
    mStillAt = at;
    mStillScore = score;
    mStillFrames = same ? mStillFrames + 1 : 0;
    return mStillFrames >= kStillFrames;
}

const char* BlindInputCheck::idleEvent() const {
    const GameControllerPrismhop* game = GameControllerPrismhop::instance.get();
    // The first match is the one reported, so a run that scored and then died within the same
    // frame reads "died".
    if (mDeaths > 0 || RunResult::outcome() == RunResult::Outcome::Failed)
        return "died";
    if (game && game->game && game->game->score > 0.0f)
        return "scored";
    if (game && game->pickUpsTaken > 0)
        return "took a pick-up";
    return nullptr;
}

void BlindInputCheck::beforeFrame() {
    if (mDone)
        return;
    if (!mLoading) {
        startRun();
        return;
    }
    GameControllerPrismhop* game = GameControllerPrismhop::instance.get();
    const engine::Scene* scene = engine::SceneManager::activeScene();
    const bool inLevel = game && scene && scene->name() == AppModel::GameSceneForMode(mSlots[mSlot].mode);
    // mLive is not tested again once set, so input that is switched off later in the level does
    // not put the run back into waiting.
    if (!mLive) {
        // Fingers go down once the level takes input: one already down would be ignored until it lifts.
        mLive = inLevel && LevelPlayRecord::last().sceneSetups > mSetupsAtStart && game->isTapInputActive();
        // A level that stays closed to input would hold up the whole check, so the wait is limited
        // and running out of it is recorded as a problem.
        if (!mLive && ++mFrame > kMaxStartFrames) {
            mLoading = false;
            endRun("never took input");
            return;
        }
        if (!mLive)
            return;
        // Starting from 0 makes the first tap fall on the first live frame.
        mFrame = 0;
    }
    // Tested before deaths and limits, so a run that completed is recorded even if the ball also
    // died or the time ran out on the same frame.
    if (RunResult::outcome() == RunResult::Outcome::Completed) {
        mLoading = false;
        endRun("completed");
        return;
    }
    if (const char* event = mIdle ? idleEvent() : nullptr) {
        mLoading = false;
        endRun(event);
        return;
    }
    // These ends are expected and record nothing. The order matters: stuck() uses game without a
    // check, and !inLevel before it has already caught a missing game. stuck() also updates its
    // memory of the last frame, so it may be called only once a frame.
    if (mDeaths > 0 || RunResult::outcome() == RunResult::Outcome::Failed ||
        mFrame >= (mIdle ? kIdleFrames : kMaxRunFrames) || !inLevel || (!mIdle && stuck(game))) {
        mLoading = false;
        endRun(nullptr);
        return;
    }
    feed();
    ++mFrame;
}
