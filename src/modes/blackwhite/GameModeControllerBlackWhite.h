#pragma once
#include "framework/Anim.h"
#include "framework/ManagedUpdateController.h"
#include "modes/freedom/GameModeControllerFreedomFamily.h"

class LevelItemStartBlackWhite;

// The classic climb with two play colours, Blue and Gold, where the background always shows the
// ball's colour: a colour change fades the background to the new colour. Whatever must stay readable
// over it (stars, the start finger, titles, the score, the continue effect) takes the contrast colour,
// and the items of the mode swap their colours by the parity of their place in the level.
class GameModeControllerBlackWhite : public GameModeControllerFreedomFamily, public IManagedLateUpdate {
public:
    ColorModel::Preset bgColor = ColorModel::Preset::Blue;
    float colorFadeTime = 0.0f;
    float colorFadeTimeMax = 1.0f;
    Anim::Modes colorFadeMode = Anim::Modes::EaseInOut;
    engine::Color colorFadeStart;
    engine::Color colorFadeEnd;
    engine::Ref<GameTimerView> gameTimer;
    int endlessItemsSpawned = 0;
    engine::Ref<LevelItemStartBlackWhite> startItemBlackWhite;
    // None takes the start item's colour.
    ColorModel::Preset endlessStartColor = ColorModel::Preset::Gold;
    engine::Color invertedColor;
    // The contrast colour on a dark background, and on a light one.
    engine::Color highVColor;
    engine::Color lowVColor;

    template <class F> static void fields(F& f) {
        GameModeControllerFreedomFamily::fields(f);
        f("colorFadeTimeMax", &GameModeControllerBlackWhite::colorFadeTimeMax);
        f("colorFadeMode", &GameModeControllerBlackWhite::colorFadeMode);
        f("endlessStartColor", &GameModeControllerBlackWhite::endlessStartColor);
    }

    void onEnable() override;
    void onDisable() override;

    void trackBall(bool firstBall) override;
    ColorModel::Preset getStartColorNoLookAhead() override;
    ColorModel::Preset getStartColorWithLookAhead() override;
    void reset() override;
    void activate(IGameControllerDelegate* delegate, PrismhopCamera* camera) override;
    void beginGame() override;
    void setupLayoutDelegate() override;
    void setupStartItem(engine::GameObject* obstacleParent) override;
    void prepareTimer(GameTimerView* timer) override;
    void itemSpawning(GameSessionPrismhop* game, Collectible* item) override;
    // Stars skip the standard burst and sound; the mode shows its own in itemCollected.
    bool collectItem(GameSessionPrismhop* game, Collectible* item, ColorBall* ball,
                     engine::GameObject* paddle) override;
    bool backgroundInverted() override { return colorFadeEnd.r > 0.5f; }
    void itemCollected(Collectible* item, ColorBall* ball, engine::GameObject* paddle) override;
    void endlessItemSpawned(LevelItem* item) override;
    void endlessLevelReset() override { endlessItemsSpawned = 0; }
    void continueGame(LevelItem* hitObstacle) override;
    engine::GameObject* gameContinued(bool backgroundContinue) override;
    void ManagedLateUpdate() override;

    void setupBackgrounds();
    void updateBackgrounds();
    void updateBackgroundFade(bool animated);
    void applyBackgroundColor(engine::Color color);
    void beginColorFade(engine::Color from, engine::Color to);
    engine::Color beeInvert(engine::Color color) const;
    engine::Color getBackgroundColor() const;
    // Plain stars worth 1 to 5 are drawn in the contrast colour; richer ones keep their own.
    static bool itemShouldToggleColor(Collectible* item);
};
