#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "levels/Collectible.h"
#include "levels/LevelItemStart.h"

namespace engine {
class SpriteRenderer;
}

// Reads a level entry's parameters for a start item. A value that is there but is not a number keeps
// the field as it was; so does a counted key ("pup2" of "numpups" 3) that is missing. Whatever was
// wrong with one entry is said in one log line, by report().
class StartParamReader {
public:
    using Params = std::map<std::string, std::string>;

    StartParamReader(const Params& params, std::string owner) : mParams(params), mOwner(std::move(owner)) {}

    bool has(const std::string& key) const { return mParams.count(key) != 0; }
    int getInt(const std::string& key, int def);
    float getFloat(const std::string& key, float def);
    // A key the entry must give: missing is worth saying too.
    int getCountedInt(const std::string& key, int def);
    float getCountedFloat(const std::string& key, float def);
    // A count of indexed keys: negative is 0, more than limit is limit (said once).
    int getCount(const std::string& key, int def, int limit);
    void note(std::string problem) { mProblems.push_back(std::move(problem)); }
    // One warning naming every problem of the entry; nothing when there was none.
    void report() const;

private:
    const Params& mParams;
    std::string mOwner;
    std::vector<std::string> mProblems;
    std::vector<std::string> mMissing;
};

// The indexed key "pup{0}" with index i: "pup" + i.
std::string indexedKey(const char* stem, int index);

// ---- the start items of the themed modes ----

// The black-and-white mode hides the first switcher of a level unless its start says otherwise; the
// tutorial finger shows in the inverted background colour.
class LevelItemStartBlackWhite : public LevelItemStartBottomPivot {
public:
    bool hideFirstSwitcher = true;
    engine::Ref<engine::SpriteRenderer> startFinger;

    template <class F> static void fields(F& f) {
        LevelItemStart::fields(f);
        f("hideFirstSwitcher", &LevelItemStartBlackWhite::hideFirstSwitcher);
        f("startFinger", &LevelItemStartBlackWhite::startFinger);
    }

    void updateFromEntry(const LevelLayoutLoader::ObstacleEntry* entry) override;
    void setColor(engine::Color color);
};

// A level's own list of random power-ups, replacing the mode's list for that level while override
// is set; kinds and weights pair by index. Shared by the brick and defender start items.
void readPowerupOverride(StartParamReader& params, bool& override, std::vector<Collectible::Type>& kinds,
                         std::vector<float>& weights);

class LevelItemStartBrick : public LevelItemStart {
public:
    // Where the player's paddle starts, in the item's own frame.
    engine::Vec3 paddleOffset;
    bool overrideRandomPowerups = false;
    std::vector<Collectible::Type> randomPowerups;
    std::vector<float> randomWeights;

    template <class F> static void fields(F& f) {
        LevelItemStart::fields(f);
        f("paddleOffset", &LevelItemStartBrick::paddleOffset);
        f("overrideRandomPowerups", &LevelItemStartBrick::overrideRandomPowerups);
        f("randomPowerups", &LevelItemStartBrick::randomPowerups);
        f("randomWeights", &LevelItemStartBrick::randomWeights);
    }

    void updateFromEntry(const LevelLayoutLoader::ObstacleEntry* entry) override;
};

// The enabled control start items.
class LevelItemStartControl : public LevelItemStartBottomPivot {
public:
    static inline std::vector<LevelItemStartControl*> ActiveControlItems;

    void enableInstance() override;
    void disableInstance() override;
    void reset() override;
};

// Carried for the designer; the deep-ocean mode keeps its own darkness.
class LevelItemStartDeepOcean : public LevelItemStart {
public:
    float caveDarknessPercentage = 1.0f;

    template <class F> static void fields(F& f) {
        LevelItemStart::fields(f);
        f("caveDarknessPercentage", &LevelItemStartDeepOcean::caveDarknessPercentage);
    }
};

class LevelItemStartDefender : public LevelItemStartBottomPivot {
public:
    bool overrideRandomPowerups = false;
    std::vector<Collectible::Type> randomPowerups;
    std::vector<float> randomWeights;

    template <class F> static void fields(F& f) {
        LevelItemStart::fields(f);
        f("overrideRandomPowerups", &LevelItemStartDefender::overrideRandomPowerups);
        f("randomPowerups", &LevelItemStartDefender::randomPowerups);
        f("randomWeights", &LevelItemStartDefender::randomWeights);
    }

    void updateFromEntry(const LevelLayoutLoader::ObstacleEntry* entry) override;
};

// The control scheme of a fireworks level.
enum class FireworksControlMode : int32_t { Tap = 0, Thrust = 1, Drag = 2 };

class LevelItemStartFireworks : public LevelItemStart {
public:
    FireworksControlMode controlMode = FireworksControlMode::Tap;

    template <class F> static void fields(F& f) {
        LevelItemStart::fields(f);
        f("controlMode", &LevelItemStartFireworks::controlMode);
    }

    void updateFromEntry(const LevelLayoutLoader::ObstacleEntry* entry) override;
};

// Gravity and sideways drift in force when the level starts ("gravscale", "gravdirX" ...).
void readDrift(StartParamReader& params, engine::Vec2& gravityDirection, float& gravityScale,
               engine::Vec2& slideDirection, float& slideSpeed);

class LevelItemStartGravity : public LevelItemStart {
public:
    // 1 or more: the first switchers of the run wait before they enable.
    int disableFirstObstacleSwitchers = 1;
    engine::Vec2 gravityDirection;
    float gravityScale = 0.0f;
    engine::Vec2 slideDirection;
    float slideSpeed = 0.0f;

    template <class F> static void fields(F& f) {
        LevelItemStart::fields(f);
        f("disableFirstObstacleSwitchers", &LevelItemStartGravity::disableFirstObstacleSwitchers);
        f("gravityDirection", &LevelItemStartGravity::gravityDirection);
        f("gravityScale", &LevelItemStartGravity::gravityScale);
        f("slideDirection", &LevelItemStartGravity::slideDirection);
        f("slideSpeed", &LevelItemStartGravity::slideSpeed);
    }

    void updateFromEntry(const LevelLayoutLoader::ObstacleEntry* entry) override;
    // The origin goes exactly to the start point, whichever way the level runs.
    engine::Vec3 setPosition(engine::Vec3 startPos, engine::Vec3 layoutDir) override;
};

class LevelItemStartLava : public LevelItemStart {
public:
    float lavaCreepSpeed = 0.5f;

    template <class F> static void fields(F& f) {
        LevelItemStart::fields(f);
        f("lavaCreepSpeed", &LevelItemStartLava::lavaCreepSpeed);
    }

    void updateFromEntry(const LevelLayoutLoader::ObstacleEntry* entry) override;
};

// The ball's cruising speed in the constant-motion modes.
class LevelItemStartVerticalConstantMotion : public LevelItemStart {
public:
    float ballSpeed = 5.0f;

    template <class F> static void fields(F& f) {
        LevelItemStart::fields(f);
        f("ballSpeed", &LevelItemStartVerticalConstantMotion::ballSpeed);
    }

    void updateFromEntry(const LevelLayoutLoader::ObstacleEntry* entry) override;
};

class LevelItemStartLucky : public LevelItemStartVerticalConstantMotion {};

// The node the mini-golf ball rests on at the start.
class LevelItemStartMiniGolf : public LevelItemStart {
public:
    engine::Ref<engine::GameObject> startingNode;

    template <class F> static void fields(F& f) {
        LevelItemStart::fields(f);
        f("startingNode", &LevelItemStartMiniGolf::startingNode);
    }
};

class LevelItemStartTavora : public LevelItemStart {
public:
    // Fireballs needed for the power-up.
    int fireballsToTavora = 3;
    // The level's own "fireballs" value; 0 when the level gave none or one below 1, so that the mode's
    // default applies.
    int levelFireballs = 0;

    template <class F> static void fields(F& f) {
        LevelItemStart::fields(f);
        f("fireballsToTavora", &LevelItemStartTavora::fireballsToTavora);
    }

    void updateFromEntry(const LevelLayoutLoader::ObstacleEntry* entry) override;
};

class LevelItemStartRebound : public LevelItemStart {
public:
    engine::Vec3 paddleOffset;
    // The skill range the opponent's paddle swings through.
    engine::Vec2 paddleDifficultyRange;
    // The colours to clear, and those the ball may start with.
    std::vector<ColorModel::Preset> colorTypesToWin;
    std::vector<ColorModel::Preset> colorTypesToStart;

    template <class F> static void fields(F& f) {
        LevelItemStart::fields(f);
        f("paddleOffset", &LevelItemStartRebound::paddleOffset);
        f("paddleDifficultyRange", &LevelItemStartRebound::paddleDifficultyRange);
        f("colorTypesToWin", &LevelItemStartRebound::colorTypesToWin);
        f("colorTypesToStart", &LevelItemStartRebound::colorTypesToStart);
    }

    void updateFromEntry(const LevelLayoutLoader::ObstacleEntry* entry) override;
};

class LevelItemStartSummer : public LevelItemStart {
public:
    // The camera's tracking ray starts at getCameraStart() and points along cameraDirection.
    engine::Vec2 cameraDirection{0.0f, 1.0f};
    engine::Vec2 cameraOffset{0.0f, 3.0f};
    engine::Vec2 gravityDirection;
    float gravityScale = 1.0f;
    engine::Vec2 slideDirection;
    float slideSpeed = 0.0f;

    template <class F> static void fields(F& f) {
        LevelItemStart::fields(f);
        f("cameraDirection", &LevelItemStartSummer::cameraDirection);
        f("cameraOffset", &LevelItemStartSummer::cameraOffset);
        f("gravityDirection", &LevelItemStartSummer::gravityDirection);
        f("gravityScale", &LevelItemStartSummer::gravityScale);
        f("slideDirection", &LevelItemStartSummer::slideDirection);
        f("slideSpeed", &LevelItemStartSummer::slideSpeed);
    }

    void updateFromEntry(const LevelLayoutLoader::ObstacleEntry* entry) override;
    engine::Vec3 setPosition(engine::Vec3 startPos, engine::Vec3 layoutDir) override;
    engine::Vec3 getCameraStart() const;
    void getEndlessBounds(engine::Vec2& boundMin, engine::Vec2& boundMax) const override;
};

enum class WorldCupControlMode : int32_t { TapHold = 0, Drag = 1 };

class LevelItemStartWorldCup : public LevelItemStart {
public:
    WorldCupControlMode controlMode = WorldCupControlMode::Drag;
    bool stickToObstacles = false;

    template <class F> static void fields(F& f) {
        LevelItemStart::fields(f);
        f("controlMode", &LevelItemStartWorldCup::controlMode);
        f("stickToObstacles", &LevelItemStartWorldCup::stickToObstacles);
    }

    void updateFromEntry(const LevelLayoutLoader::ObstacleEntry* entry) override;
};
