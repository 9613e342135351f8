/*
 * Gives each game mode a typed group of audio sources, with no playing code of its own. Playback,
 * volume scaling, the single music track and haptics come from AudioModel, to which callers pass
 * these members. Each class that adds sources has a static fields() that calls its base's version
 * first and then hands its own names and members to a visitor, so the shared settings come first,
 * then modeMusic, then the mode's sounds. Two classes add nothing and use the fields() they
 * inherit. A new source needs both a member and a line in fields(), as nothing ties the two
 * together.
 */
#pragma once
#include "audio/AudioModel.h"
#include "engine/audio/AudioSource.h"

// A game mode's sound set; `modeMusic` is the mode's own track, when it has one.
class ModeAudioModel : public AudioModel {
public:
    // May stay empty, in which case PlayMusic has nothing to start. Played through PlayMusic it
    // becomes the application's one active music, stops the track before it and marks this set as
    // having owned the music.
    engine::Ref<engine::AudioSource> modeMusic;

    // The visitor receives a name and a pointer to member, not an object, so the fields can be
    // walked without an instance. It must accept several member types: bool and float from
    // AudioModel, and source references from here.
    template <class F> static void fields(F& f) {
        // This static function hides the base's version rather than overriding it, so the call
        // must be written out. Without it debugSounds and the two music fade times would not be
        // visited.
        AudioModel::fields(f);
        // The string is separate from the member's identifier: renaming the member leaves the
        // visited name as it was until the string is changed too.
        f("modeMusic", &ModeAudioModel::modeMusic);
    }
};

// The classic jump and the modes that keep its sounds.
class ModeAudioModelClassic : public ModeAudioModel {
public:
    // The tap is declared mode by mode, not in ModeAudioModel, so code holding a ModeAudioModel
    // pointer reaches modeMusic but needs the concrete type to reach this.
    engine::Ref<engine::AudioSource> tapBall;
    engine::Ref<engine::AudioSource> collectStar;

    // A full walk gives debugSounds, musicFadeIn, musicFadeOut, modeMusic, tapBall and
    // collectStar, in that order. ModeAudioModelLiteBrite inherits this function and gives the
    // same six.
    template <class F> static void fields(F& f) {
        // Each level calls the one directly above it. Calling AudioModel::fields here would skip
        // modeMusic.
        ModeAudioModel::fields(f);
        // A pointer to a member of this class also applies to objects derived from it, which is
        // why ModeAudioModelLiteBrite needs no list of its own.
        f("tapBall", &ModeAudioModelClassic::tapBall);
        f("collectStar", &ModeAudioModelClassic::collectStar);
    }
};

// The black-and-white mode.
class ModeAudioModelBlackWhite : public ModeAudioModel {
public:
    // Unrelated to the classic set's tapBall despite the shared name: this class derives from
    // ModeAudioModel directly, so it is no ModeAudioModelClassic and has no collectStar.
    engine::Ref<engine::AudioSource> tapBall;

    template <class F> static void fields(F& f) {
        ModeAudioModel::fields(f);
        f("tapBall", &ModeAudioModelBlackWhite::tapBall);
    }
};

// The line runner.
class ModeAudioModelLine : public ModeAudioModel {
public:
    // A type of its own, though its members match other tap-only sets, lets a sound be added for
    // this mode without touching theirs.
    engine::Ref<engine::AudioSource> tapBall;

    template <class F> static void fields(F& f) {
        ModeAudioModel::fields(f);
        f("tapBall", &ModeAudioModelLine::tapBall);
    }
};

// The spring mode.
class ModeAudioModelSpring : public ModeAudioModel {
public:
    // An empty reference is allowed: Play then starts nothing and returns false, so the mode is
    // merely silent on a tap.
    engine::Ref<engine::AudioSource> tapBall;

    template <class F> static void fields(F& f) {
        ModeAudioModel::fields(f);
        // The pointer must name this class. One copied from a sibling set would point into an
        // unrelated type and could not be applied to a ModeAudioModelSpring.
        f("tapBall", &ModeAudioModelSpring::tapBall);
    }
};

// The retro mode.
class ModeAudioModelRetro : public ModeAudioModel {
public:
    // The source's own volume is scaled by the perceived loudness of the sound setting. At a
    // setting of 0.9 that is 1 - sqrt(1 - 0.81), about 0.56, so a source mixed at 0.5 plays at
    // about 0.28.
    engine::Ref<engine::AudioSource> tapBall;

    template <class F> static void fields(F& f) {
        ModeAudioModel::fields(f);
        f("tapBall", &ModeAudioModelRetro::tapBall);
    }
};

// The star mode.
class ModeAudioModelStar : public ModeAudioModel {
public:
    // The tap is this set's only sound besides modeMusic; unlike the classic set it has no
    // collectStar.
    engine::Ref<engine::AudioSource> tapBall;

    template <class F> static void fields(F& f) {
        ModeAudioModel::fields(f);
        f("tapBall", &ModeAudioModelStar::tapBall);
    }
};

// The gravity-flip mode.
class ModeAudioModelGravity : public ModeAudioModel {
public:
    engine::Ref<engine::AudioSource> tapBall;

    template <class F> static void fields(F& f) {
        ModeAudioModel::fields(f);
        f("tapBall", &ModeAudioModelGravity::tapBall);
    }
};

// The fireworks mode.
class ModeAudioModelFireworks : public ModeAudioModel {
public:
    // To share the classic sounds as well, a set can derive from ModeAudioModelClassic, as
    // ModeAudioModelLiteBrite does, and gain the members and their fields() entries together.
    engine::Ref<engine::AudioSource> tapBall;

    template <class F> static void fields(F& f) {
        ModeAudioModel::fields(f);
        f("tapBall", &ModeAudioModelFireworks::tapBall);
    }
};

// The lights modes (LiteBrite and Holiday): the classic jump's two sounds, with their own clips.
class ModeAudioModelLiteBrite : public ModeAudioModelClassic {};

// The underwater modes (Summer and DeepOcean).
class ModeAudioModelSummer : public ModeAudioModel {
public:
    engine::Ref<engine::AudioSource> tapBall;
    // The two pick-ups have a source each, so clip and mix can differ. The base volume is
    // remembered per source, so scaling one leaves the other alone.
    engine::Ref<engine::AudioSource> powerupCollectJelly;
    engine::Ref<engine::AudioSource> powerupCollectSubmarine;

    template <class F> static void fields(F& f) {
        ModeAudioModel::fields(f);
        f("tapBall", &ModeAudioModelSummer::tapBall);
        f("powerupCollectJelly", &ModeAudioModelSummer::powerupCollectJelly);
        f("powerupCollectSubmarine", &ModeAudioModelSummer::powerupCollectSubmarine);
    }
};

// The lava mode.
class ModeAudioModelLava : public ModeAudioModel {
public:
    engine::Ref<engine::AudioSource> tapBall;
    // Separate from the brickBreak of the brick and paddle sets, with which this class shares only
    // ModeAudioModel.
    engine::Ref<engine::AudioSource> brickBreak;
    engine::Ref<engine::AudioSource> ball;

    template <class F> static void fields(F& f) {
        ModeAudioModel::fields(f);
        f("tapBall", &ModeAudioModelLava::tapBall);
        f("brickBreak", &ModeAudioModelLava::brickBreak);
        f("ball", &ModeAudioModelLava::ball);
    }
};

// The aimed modes (launch and mini-golf): the shot, and the bonus phase's sounds.
class ModeAudioModelAimed : public ModeAudioModel {
public:
    // This class is also the base of the launch and mini-golf sets, so a source added here reaches
    // both.
    engine::Ref<engine::AudioSource> tapBall;
    // The set does not know which phase the game is in; the caller chooses between this and
    // tapBall.
    engine::Ref<engine::AudioSource> tapBallInBonus;
    engine::Ref<engine::AudioSource> bonusTrigger;
    engine::Ref<engine::AudioSource> bonusModeStar;
    // Only one source is the active music at a time, so starting this through PlayMusic stops
    // modeMusic. Going back to the mode's track takes another PlayMusic call.
    engine::Ref<engine::AudioSource> bonusModeMusic;

    template <class F> static void fields(F& f) {
        ModeAudioModel::fields(f);
        f("tapBall", &ModeAudioModelAimed::tapBall);
        f("tapBallInBonus", &ModeAudioModelAimed::tapBallInBonus);
        f("bonusTrigger", &ModeAudioModelAimed::bonusTrigger);
        f("bonusModeStar", &ModeAudioModelAimed::bonusModeStar);
        f("bonusModeMusic", &ModeAudioModelAimed::bonusModeMusic);
    }
};

// The launch mode: the aimed modes' sounds alone.
class ModeAudioModelLaunch : public ModeAudioModelAimed {};

// The mini-golf mode, with its boosts and teleports.
class ModeAudioModelMiniGolf : public ModeAudioModelAimed {
public:
    // Declared here rather than in ModeAudioModelAimed, so the launch set does not get it.
    engine::Ref<engine::AudioSource> ballHitSpeedupTrigger;
    engine::Ref<engine::AudioSource> ballTeleported;

    template <class F> static void fields(F& f) {
        // The base here is ModeAudioModelAimed, not ModeAudioModel. Naming the latter would still
        // compile but drop the five aimed sources from the walk.
        ModeAudioModelAimed::fields(f);
        f("ballHitSpeedupTrigger", &ModeAudioModelMiniGolf::ballHitSpeedupTrigger);
        f("ballTeleported", &ModeAudioModelMiniGolf::ballTeleported);
    }
};

// The paper mode: a music box and paper; its modeMusic is the mode's own track.
class ModeAudioModelPaper : public ModeAudioModel {
public:
    engine::Ref<engine::AudioSource> tapBall;
    engine::Ref<engine::AudioSource> musicBoxCollect;
    engine::Ref<engine::AudioSource> musicBoxSwitch;
    engine::Ref<engine::AudioSource> musicBoxFinishLine;
    // Stands beside tapBall, not in place of it: both are visited and can be filled, and the
    // caller decides which one a tap plays.
    engine::Ref<engine::AudioSource> musicBoxBallTap;
    engine::Ref<engine::AudioSource> musicBoxDeath;
    // The three paper sounds are separate members, not a list, so the Play overload that takes a
    // list of sources cannot be given them directly.
    engine::Ref<engine::AudioSource> paperTear;
    engine::Ref<engine::AudioSource> paperCut;
    engine::Ref<engine::AudioSource> paperRustle;

    template <class F> static void fields(F& f) {
        ModeAudioModel::fields(f);
        f("tapBall", &ModeAudioModelPaper::tapBall);
        f("musicBoxCollect", &ModeAudioModelPaper::musicBoxCollect);
        f("musicBoxSwitch", &ModeAudioModelPaper::musicBoxSwitch);
        f("musicBoxFinishLine", &ModeAudioModelPaper::musicBoxFinishLine);
        f("musicBoxBallTap", &ModeAudioModelPaper::musicBoxBallTap);
        f("musicBoxDeath", &ModeAudioModelPaper::musicBoxDeath);
        f("paperTear", &ModeAudioModelPaper::paperTear);
        f("paperCut", &ModeAudioModelPaper::paperCut);
        f("paperRustle", &ModeAudioModelPaper::paperRustle);
    }
};

// The fireball mode and its power phase.
class ModeAudioModelTavora : public ModeAudioModel {
public:
    engine::Ref<engine::AudioSource> tapBall;
    engine::Ref<engine::AudioSource> fireballCollect;
    engine::Ref<engine::AudioSource> tavoraStart;
    // If started with PlayLoop, it follows the sound switch and volume, so turning music off does
    // not silence it. It must be handed to StopLoop to end, unlike a sound that plays once.
    engine::Ref<engine::AudioSource> tavoraLoop;
    // Nothing links this to the loop: StopLoop takes a single source, so the closing sound needs a
    // Play call of its own.
    engine::Ref<engine::AudioSource> tavoraEnd;
    engine::Ref<engine::AudioSource> fireballShoot;

    template <class F> static void fields(F& f) {
        ModeAudioModel::fields(f);
        f("tapBall", &ModeAudioModelTavora::tapBall);
        f("fireballCollect", &ModeAudioModelTavora::fireballCollect);
        f("tavoraStart", &ModeAudioModelTavora::tavoraStart);
        f("tavoraLoop", &ModeAudioModelTavora::tavoraLoop);
        f("tavoraEnd", &ModeAudioModelTavora::tavoraEnd);
        f("fireballShoot", &ModeAudioModelTavora::fireballShoot);
    }
};

// The tower and dungeon climbs.
class ModeAudioModelTower : public ModeAudioModel {
public:
    engine::Ref<engine::AudioSource> tapBall;
    engine::Ref<engine::AudioSource> teleport;
    // One source for each outcome of trying a chest; the set keeps no chest state, so the caller
    // picks.
    engine::Ref<engine::AudioSource> chestLocked;
    engine::Ref<engine::AudioSource> chestOpened;

    template <class F> static void fields(F& f) {
        ModeAudioModel::fields(f);
        f("tapBall", &ModeAudioModelTower::tapBall);
        f("teleport", &ModeAudioModelTower::teleport);
        f("chestLocked", &ModeAudioModelTower::chestLocked);
        f("chestOpened", &ModeAudioModelTower::chestOpened);
    }
};

// The platform mode (Easter).
class ModeAudioModelPlatformer : public ModeAudioModel {
public:
    engine::Ref<engine::AudioSource> ballBounceBlock;
    engine::Ref<engine::AudioSource> ballBounceBoundary;
    engine::Ref<engine::AudioSource> tapBall;
    // Has the classic set's name for it but is a separate member, because this class does not
    // derive from ModeAudioModelClassic.
    engine::Ref<engine::AudioSource> collectStar;
    // Hit, crack and break are independent sources. Playing one neither stops nor implies another,
    // so the caller decides which of them a blow sounds.
    engine::Ref<engine::AudioSource> blockHitByDamageable;
    engine::Ref<engine::AudioSource> blockCrack;
    engine::Ref<engine::AudioSource> blockBreak;

    template <class F> static void fields(F& f) {
        ModeAudioModel::fields(f);
        f("ballBounceBlock", &ModeAudioModelPlatformer::ballBounceBlock);
        f("ballBounceBoundary", &ModeAudioModelPlatformer::ballBounceBoundary);
        f("tapBall", &ModeAudioModelPlatformer::tapBall);
        f("collectStar", &ModeAudioModelPlatformer::collectStar);
        f("blockHitByDamageable", &ModeAudioModelPlatformer::blockHitByDamageable);
        f("blockCrack", &ModeAudioModelPlatformer::blockCrack);
        f("blockBreak", &ModeAudioModelPlatformer::blockBreak);
    }
};

// The brick breakers (Brick and Ricochet).
class ModeAudioModelBrick : public ModeAudioModel {
public:
    // There is no tapBall in this set, so code shared between modes cannot count on one.
    engine::Ref<engine::AudioSource> ballBouncePaddle;
    engine::Ref<engine::AudioSource> ballBouncePaddleSwitch;
    engine::Ref<engine::AudioSource> ballBounceBrick;
    engine::Ref<engine::AudioSource> ballBounceBoundary;
    engine::Ref<engine::AudioSource> brickHitByDamageable;
    engine::Ref<engine::AudioSource> brickCrack;
    engine::Ref<engine::AudioSource> brickBreak;
    engine::Ref<engine::AudioSource> powerupSpawn;
    engine::Ref<engine::AudioSource> powerupCollect;
    // Start and explosion are two sources with no timing between them here; the caller plays the
    // second when the rocket goes off.
    engine::Ref<engine::AudioSource> powerupRocketStart;
    engine::Ref<engine::AudioSource> powerupRocketExplode;

    // A walk visits fifteen entries: three from AudioModel, modeMusic and the eleven sources here.
    // A missing line would still compile, leaving that source unvisited.
    template <class F> static void fields(F& f) {
        ModeAudioModel::fields(f);
        f("ballBouncePaddle", &ModeAudioModelBrick::ballBouncePaddle);
        f("ballBouncePaddleSwitch", &ModeAudioModelBrick::ballBouncePaddleSwitch);
        f("ballBounceBrick", &ModeAudioModelBrick::ballBounceBrick);
        f("ballBounceBoundary", &ModeAudioModelBrick::ballBounceBoundary);
        f("brickHitByDamageable", &ModeAudioModelBrick::brickHitByDamageable);
        f("brickCrack", &ModeAudioModelBrick::brickCrack);
        f("brickBreak", &ModeAudioModelBrick::brickBreak);
        f("powerupSpawn", &ModeAudioModelBrick::powerupSpawn);
        f("powerupCollect", &ModeAudioModelBrick::powerupCollect);
        f("powerupRocketStart", &ModeAudioModelBrick::powerupRocketStart);
        f("powerupRocketExplode", &ModeAudioModelBrick::powerupRocketExplode);
    }
};

// The paddle duel: goals by who scored and whether the point was still needed.
class ModeAudioModelRebound : public ModeAudioModel {
public:
    // Ten of these names also occur in ModeAudioModelBrick, but the two classes are siblings, so a
    // sound meant for both must be added to each.
    engine::Ref<engine::AudioSource> ballBouncePaddle;
    engine::Ref<engine::AudioSource> ballBouncePaddleFast;
    engine::Ref<engine::AudioSource> ballHitSpeedupTrigger;
    engine::Ref<engine::AudioSource> ballBounceBrick;
    engine::Ref<engine::AudioSource> ballBounceBoundary;
    engine::Ref<engine::AudioSource> ballTeleported;
    // The set keeps no score: the caller works out both answers first. A player's goal that still
    // counted is scorePlayerNeeded; an opponent's goal that no longer mattered is
    // scoreAINotNeeded.
    engine::Ref<engine::AudioSource> scorePlayerNeeded;
    engine::Ref<engine::AudioSource> scorePlayerNotNeeded;
    engine::Ref<engine::AudioSource> scoreAINeeded;
    engine::Ref<engine::AudioSource> scoreAINotNeeded;
    engine::Ref<engine::AudioSource> brickHitByDamageable;
    engine::Ref<engine::AudioSource> brickCrack;
    engine::Ref<engine::AudioSource> brickBreak;
    engine::Ref<engine::AudioSource> powerupSpawn;
    engine::Ref<engine::AudioSource> powerupCollect;
    engine::Ref<engine::AudioSource> powerupRocketStart;
    engine::Ref<engine::AudioSource> powerupRocketExplode;

    template <class F> static void fields(F& f) {
        ModeAudioModel::fields(f);
        f("ballBouncePaddle", &ModeAudioModelRebound::ballBouncePaddle);
        f("ballBouncePaddleFast", &ModeAudioModelRebound::ballBouncePaddleFast);
        f("ballHitSpeedupTrigger", &ModeAudioModelRebound::ballHitSpeedupTrigger);
        f("ballBounceBrick", &ModeAudioModelRebound::ballBounceBrick);
        f("ballBounceBoundary", &ModeAudioModelRebound::ballBounceBoundary);
        f("ballTeleported", &ModeAudioModelRebound::ballTeleported);
        f("scorePlayerNeeded", &ModeAudioModelRebound::scorePlayerNeeded);
        f("scorePlayerNotNeeded", &ModeAudioModelRebound::scorePlayerNotNeeded);
        f("scoreAINeeded", &ModeAudioModelRebound::scoreAINeeded);
        f("scoreAINotNeeded", &ModeAudioModelRebound::scoreAINotNeeded);
        f("brickHitByDamageable", &ModeAudioModelRebound::brickHitByDamageable);
        f("brickCrack", &ModeAudioModelRebound::brickCrack);
        f("brickBreak", &ModeAudioModelRebound::brickBreak);
        f("powerupSpawn", &ModeAudioModelRebound::powerupSpawn);
        f("powerupCollect", &ModeAudioModelRebound::powerupCollect);
        f("powerupRocketStart", &ModeAudioModelRebound::powerupRocketStart);
        f("powerupRocketExplode", &ModeAudioModelRebound::powerupRocketExplode);
    }
};

// The defender shooter.
class ModeAudioModelDefender : public ModeAudioModel {
public:
    // Takes the place a tap sound has in other sets; there is no tapBall here.
    engine::Ref<engine::AudioSource> ballShoot;
    engine::Ref<engine::AudioSource> bulletHitEnemy;
    engine::Ref<engine::AudioSource> enemyDestroyed;
    // The four power-up names match those in the brick and paddle sets, yet each set holds its own
    // references, so a change of source in one does not reach the others.
    engine::Ref<engine::AudioSource> powerupSpawn;
    engine::Ref<engine::AudioSource> powerupCollect;
    engine::Ref<engine::AudioSource> powerupRocketStart;
    engine::Ref<engine::AudioSource> powerupRocketExplode;
    // Enemy and power-up lasers have separate sources, so the two can be mixed and told apart by
    // ear.
    engine::Ref<engine::AudioSource> enemyLaserFired;
    engine::Ref<engine::AudioSource> powerupLaserFired;

    template <class F> static void fields(F& f) {
        ModeAudioModel::fields(f);
        f("ballShoot", &ModeAudioModelDefender::ballShoot);
        f("bulletHitEnemy", &ModeAudioModelDefender::bulletHitEnemy);
        f("enemyDestroyed", &ModeAudioModelDefender::enemyDestroyed);
        f("powerupSpawn", &ModeAudioModelDefender::powerupSpawn);
        f("powerupCollect", &ModeAudioModelDefender::powerupCollect);
        f("powerupRocketStart", &ModeAudioModelDefender::powerupRocketStart);
        f("powerupRocketExplode", &ModeAudioModelDefender::powerupRocketExplode);
        f("enemyLaserFired", &ModeAudioModelDefender::enemyLaserFired);
        f("powerupLaserFired", &ModeAudioModelDefender::powerupLaserFired);
    }
};

// The target-shooting mode.
class ModeAudioModelValentines : public ModeAudioModel {
public:
    // ModeAudioModelWorldCup declares the same five names without a common base beyond
    // ModeAudioModel, so a change to this list does not carry over there.
    engine::Ref<engine::AudioSource> tapBall;
    engine::Ref<engine::AudioSource> hitNode;
    engine::Ref<engine::AudioSource> scoreGoal;
    engine::Ref<engine::AudioSource> ballHitSpeedupTrigger;
    engine::Ref<engine::AudioSource> ballTeleported;

    template <class F> static void fields(F& f) {
        ModeAudioModel::fields(f);
        f("tapBall", &ModeAudioModelValentines::tapBall);
        f("hitNode", &ModeAudioModelValentines::hitNode);
        f("scoreGoal", &ModeAudioModelValentines::scoreGoal);
        f("ballHitSpeedupTrigger", &ModeAudioModelValentines::ballHitSpeedupTrigger);
        f("ballTeleported", &ModeAudioModelValentines::ballTeleported);
    }
};

// The kicking mode; its tap is the kick.
class ModeAudioModelWorldCup : public ModeAudioModel {
public:
    engine::Ref<engine::AudioSource> tapBall;
    engine::Ref<engine::AudioSource> hitNode;
    engine::Ref<engine::AudioSource> scoreGoal;
    engine::Ref<engine::AudioSource> ballHitSpeedupTrigger;
    engine::Ref<engine::AudioSource> ballTeleported;

    // A walk visits nine entries, the same names in the same order as for
    // ModeAudioModelValentines, though the member pointers belong to a different class.
    template <class F> static void fields(F& f) {
        ModeAudioModel::fields(f);
        f("tapBall", &ModeAudioModelWorldCup::tapBall);
        f("hitNode", &ModeAudioModelWorldCup::hitNode);
        f("scoreGoal", &ModeAudioModelWorldCup::scoreGoal);
        f("ballHitSpeedupTrigger", &ModeAudioModelWorldCup::ballHitSpeedupTrigger);
        f("ballTeleported", &ModeAudioModelWorldCup::ballTeleported);
    }
};
