#pragma once
#include <optional>
#include <vector>

#include "levels/LevelItemStart.h"

class ColorObstacle;

// An item of the two-colour jump modes. Consecutive items alternate between an odd colouring (the
// obstacles as authored) and an even one (Blue and Gold exchanged); the mode tells each item its
// parity. The item keeps its switchers in a list of its own, so that a mode can clear the ones near
// the ball.
class LevelItemBlackWhite : public LevelItemBottomPivot {
public:
    // The item takes part in the odd and even recolouring at all.
    bool flipColorsBySpawnLocation = false;
    bool isOdd = false;
    // This item advances the parity counter; from the entry's "advanceOdd".
    bool advanceOdd = true;
    bool isStarted = false;
    // A parity was given and is not applied yet.
    bool needsOddFlip = false;
    std::vector<engine::Ref<Collectible>> collectSwitchers;
    // The authored colours, captured once for the life of the object (endless reuse included).
    std::optional<std::vector<engine::Ref<ColorObstacle>>> startBlueObstacles, startGoldObstacles;
    std::optional<std::vector<engine::Ref<Collectible>>> startGoldSwitchers, startBlueSwitchers;
    ColorModel::Preset startEndlessSwitch = ColorModel::Preset::None;
    bool endlessSwitchSaved = false;

    template <class F> static void fields(F& f) {
        LevelItemBottomPivot::fields(f);
        f("flipColorsBySpawnLocation", &LevelItemBlackWhite::flipColorsBySpawnLocation);
        f("advanceOdd", &LevelItemBlackWhite::advanceOdd);
    }

    void startInstance() override;
    void gatherCollectibles() override;
    void updateFromEntry(const LevelLayoutLoader::ObstacleEntry* entry) override;

    void collectStartObstacles();
    void setOdd(bool newOdd);
    void updateOddColors();
    void copyParams(const LevelItemBottomPivot& other);
    void disableSwitchers();
    void enableSwitchers();
    // Clears every switcher within dist of pos (boundary included) and keeps it from coming back.
    void disableSwitcherNear(engine::Vec3 pos, float dist);
};
