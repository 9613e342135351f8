#pragma once
#include <vector>

#include "engine/anim/Gradient.h"
#include "framework/Anim.h"
#include "levels/LevelItemLaunch.h"
#include "modes/aimed/GameModeControllerAimed.h"

namespace engine {
class LineRenderer;
}
class ModeAudioModelLaunch;

// The launch mode: each tap flies the ball straight to the next target, where it takes the node and
// rests again. An aim line grows toward the target and a spark runs along it; a target's stars blink
// out if the player waits too long.
class GameModeControllerLaunch : public GameModeControllerAimed, public ILaunchStarDelegate {
public:
    static inline engine::Ref<GameModeControllerLaunch> Instance;

    engine::Ref<ModeAudioModelLaunch> audioModel;
    engine::Ref<engine::GameObject> aimLinePrefab;
    std::vector<engine::Ref<engine::GameObject>> aimFXPrefabs;
    engine::Vec3 aimFXStart;
    engine::Vec3 aimFXEnd;
    bool clearParticles = false;
    engine::Ref<engine::LineRenderer> aimLine;
    std::vector<engine::GradientColorKey> aimLineColors;
    bool hideAimLineOnTap = true;
    bool useAimLine = false;
    float aimLineTime = 0.0f;
    float aimLineTimeMax = 1.0f;
    Anim::Modes aimLineMode = Anim::Modes::EaseOut;
    bool useAimFX = true;
    bool recolorTrail = true;
    float aimFXTime = 0.0f;
    engine::Vec2 aimFXMinMax{0.0f, 0.8f};
    float aimFXCycle = 1.0f;
    Anim::Modes aimFXMode = Anim::Modes::Linear;

    template <class F> static void fields(F& f) {
        GameModeControllerAimed::fields(f);
        f("audioModel", &GameModeControllerLaunch::audioModel);
        f("aimLinePrefab", &GameModeControllerLaunch::aimLinePrefab);
        f("aimFXPrefabs", &GameModeControllerLaunch::aimFXPrefabs);
        f("hideAimLineOnTap", &GameModeControllerLaunch::hideAimLineOnTap);
        f("useAimLine", &GameModeControllerLaunch::useAimLine);
        f("aimLineTimeMax", &GameModeControllerLaunch::aimLineTimeMax);
        f("aimLineMode", &GameModeControllerLaunch::aimLineMode);
        f("useAimFX", &GameModeControllerLaunch::useAimFX);
        f("recolorTrail", &GameModeControllerLaunch::recolorTrail);
        f("aimFXMinMax", &GameModeControllerLaunch::aimFXMinMax);
        f("aimFXCycle", &GameModeControllerLaunch::aimFXCycle);
        f("aimFXMode", &GameModeControllerLaunch::aimFXMode);
    }

    // ---- mode controller slots ----
    void init() override;
    void autoTapBall() override;
    engine::Routine autoTapRepeat(engine::Ref<ColorBall> ball) override;
    void setupLayoutDelegate() override;
    void updateModeTitles() override;

    // ---- the after-frame loop ----
    void ManagedLateUpdate() override;

    void starMissed(LevelItemLaunch* item, Collectible* star) override;

    void setupAimLine();
    LevelItem* findNextItem() override;
    // Where a shot at the item ends: a launch item's node, else the item's far end.
    static engine::Vec3 getTargetForItem(LevelItem* item);
    void updateAimLine();
    void updateAimFX();
    // The points of an aim line of `count` points from start to end (two points: the ends, else spread
    // over the part of the way between the aim effect's fractions).
    static void aimLinePoints(engine::Vec3 start, engine::Vec3 end, engine::Vec2 minMax, int count,
                              std::vector<engine::Vec3>& out);

protected:
    ModeAudioModelAimed* aimedAudio() const override;
    bool timedStars() const override { return true; }
    const engine::Ref<engine::Transform>* finishLineOf(LevelItem* item) const override;
    bool readyToShoot() override;
    void shoot(LevelItem* target) override;
    void setupAim() override { setupAimLine(); }
    void plainStarSpawning(GameSessionPrismhop* game, Collectible* star) override;

private:
    void shootTo(engine::Vec3 point);
    std::vector<engine::Vec3> mLinePoints;
};
