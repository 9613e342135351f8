#pragma once
#include <vector>

#include "framework/ManagedUpdateController.h"
#include "modes/freedom/GameModeControllerFreedomFamily.h"
#include "stage/BackgroundItem.h"

class ObstacleTargetFollow;

// The classic climb in the dark: a darkness overlay follows the camera from the first tap, the
// level's lights pulse in a range that widens with every star taken and narrows again a little on
// every physics step, and background and foreground tiles are stacked upward and recycled ahead of
// the camera. Switchers follow the freedom family's rules; a continue hides the switcher last taken.
class GameModeControllerFirefly : public GameModeControllerFreedomFamily, public IManagedFixedUpdate {
public:
    engine::Ref<ObstacleTargetFollow> backgroundOverlay;
    float starScaleIncrease = 0.03f;
    float scaleFadeSpeed = 0.005f;
    // Lowest and highest values of the (minimum, maximum) light scale.
    engine::Vec2 baseScaleValues{1.0f, 2.0f};
    engine::Vec2 maxScaleValues{2.0f, 3.0f};
    // Not reset between runs: it shrinks back to the base by itself.
    engine::Vec2 currScaleValues{1.0f, 2.0f};
    std::vector<BackgroundItem> foregroundItems;
    float foregroundBuffer = 5.0f;
    std::vector<BackgroundItem> activeBackgrounds;
    float backgroundBuffer = 5.0f;
    int activeFG = 0;
    float activeFGPos = 0.0f;
    int activeBG = 0;
    float activeBGPos = 0.0f;
    bool starPickedUpThisFrame = false;

    GameModeControllerFirefly() { switcherClearing = SwitcherClearing::HideLastCollected; }

    template <class F> static void fields(F& f) {
        GameModeControllerFreedomFamily::fields(f);
        f("backgroundOverlay", &GameModeControllerFirefly::backgroundOverlay);
        f("starScaleIncrease", &GameModeControllerFirefly::starScaleIncrease);
        f("scaleFadeSpeed", &GameModeControllerFirefly::scaleFadeSpeed);
        f("baseScaleValues", &GameModeControllerFirefly::baseScaleValues);
        f("maxScaleValues", &GameModeControllerFirefly::maxScaleValues);
        f("currScaleValues", &GameModeControllerFirefly::currScaleValues);
        f("foregroundItems", &GameModeControllerFirefly::foregroundItems);
        f("foregroundBuffer", &GameModeControllerFirefly::foregroundBuffer);
        f("activeBackgrounds", &GameModeControllerFirefly::activeBackgrounds);
        f("backgroundBuffer", &GameModeControllerFirefly::backgroundBuffer);
    }

    void onEnable() override;
    void onDisable() override;

    void reset() override;
    void activate(IGameControllerDelegate* delegate, PrismhopCamera* camera) override;
    void assignCamera(PrismhopCamera* camera) override;
    // The classic stack, with gaps and switchers between endless items.
    void setupLayoutDelegate() override { GameModeController::setupLayoutDelegate(); }
    void itemCollected(Collectible* item, ColorBall* ball, engine::GameObject* paddle) override;
    bool tapStart(engine::Vec2 screenPos) override;
    using GameModeController::tapStart;
    void continueGame(LevelItem* hitObstacle) override;
    void ManagedFixedUpdate() override;

    void setupBackgrounds();
    void updateBackgroundsAndForegrounds();
    // Several stars within one step count once.
    void updateFireflyIntensity();
    void increaseFireflyIntensity();
    void reduceFireflyIntensity();
    // Children of a managed tile move to the sides of the view, until one already is at a side.
    void RepositionForegroundTrees(const BackgroundItem& tile);
    void placeBackgrounds(int startIndex, float startPos);
    void placeForegrounds(int startIndex, float startPos);

private:
    // Lays the chain from startIndex upward from startPos; answers the top edge of its lowest tile.
    float placeChain(std::vector<BackgroundItem>& chain, int startIndex, float startPos);
    void applyLightScale();
    bool mWarnedEmptyChain = false;
};
