#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Vec3.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "framework/ColorModel.h"
#include "obstacles/ParticleSystemRecolor.h"

// The duel's goal rows on the interface: one target per win colour for each side, drawn as two halves
// in its colour, small and faded until the side fills that slot, when it springs to full size under a
// hit flash. A goal that fills nothing flashes on the slot instead. The opponent's row mirrors the
// player's: its slot k is target n - 1 - k. Each row is placed on the canvas under a world point of the
// field (the goal lines), as the game camera shows it.
class GameTimerViewRebound : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::GameObject>> scoreTargetPlayer;
    std::vector<engine::Ref<engine::Image>> scoreTargetPlayerLeft;
    std::vector<engine::Ref<engine::Image>> scoreTargetPlayerRight;
    std::vector<engine::Ref<engine::GameObject>> scoreTargetAI;
    std::vector<engine::Ref<engine::Image>> scoreTargetAILeft;
    std::vector<engine::Ref<engine::Image>> scoreTargetAIRight;
    std::vector<int> scoreCountPlayer;
    std::vector<int> scoreCountAI;
    float ballScaleHit = 1.0f;
    float ballScaleMiss = 0.5f;
    float ballAlphaMiss = 0.5f;
    engine::Ref<engine::GameObject> scoreHighlightHit;
    engine::Ref<engine::GameObject> scoreHighlightMiss;
    std::vector<engine::Ref<ParticleSystemRecolor>> recolorHits;
    std::vector<engine::Ref<ParticleSystemRecolor>> recolorMiss;
    engine::Ref<engine::GameObject> scoreParentPlayer;
    engine::Ref<engine::GameObject> scoreParentAI;
    engine::Vec3 worldPosPlayer{0.0f, -2.4f, 0.0f};
    engine::Vec3 worldPosAI{0.0f, 9.6f, 0.0f};
    // The interface has no camera of its own: the canvas the display is drawn on maps screen points
    // onto the interface as the interface camera's ray would.
    engine::Ref<engine::Canvas> camUI;
    engine::Ref<engine::Camera> cam3D;

    template <class F> static void fields(F& f) {
        f("scoreTargetPlayer", &GameTimerViewRebound::scoreTargetPlayer);
        f("scoreTargetPlayerLeft", &GameTimerViewRebound::scoreTargetPlayerLeft);
        f("scoreTargetPlayerRight", &GameTimerViewRebound::scoreTargetPlayerRight);
        f("scoreTargetAI", &GameTimerViewRebound::scoreTargetAI);
        f("scoreTargetAILeft", &GameTimerViewRebound::scoreTargetAILeft);
        f("scoreTargetAIRight", &GameTimerViewRebound::scoreTargetAIRight);
        f("ballScaleHit", &GameTimerViewRebound::ballScaleHit);
        f("ballScaleMiss", &GameTimerViewRebound::ballScaleMiss);
        f("ballAlphaMiss", &GameTimerViewRebound::ballAlphaMiss);
        f("scoreHighlightHit", &GameTimerViewRebound::scoreHighlightHit);
        f("scoreHighlightMiss", &GameTimerViewRebound::scoreHighlightMiss);
        f("scoreParentPlayer", &GameTimerViewRebound::scoreParentPlayer);
        f("scoreParentAI", &GameTimerViewRebound::scoreParentAI);
        f("worldPosPlayer", &GameTimerViewRebound::worldPosPlayer);
        f("worldPosAI", &GameTimerViewRebound::worldPosAI);
    }

    void awake() override;
    // How many slots a row can show: the smaller of the two rows.
    size_t targetCount() const;
    void show(const std::vector<ColorModel::Preset>& winColors);
    void reset(const std::vector<ColorModel::Preset>& winColors);
    void setHit(int slot, bool goalPlayer, bool animated, ColorModel::Preset colour);
    void showNonScoringHit(int slot, bool goalPlayer, ColorModel::Preset colour);
    // Puts each row on the interface where the game camera shows its world point; without both
    // cameras the rows stay where the template puts them.
    void updateAnchors();
    // The point of the display's plane under a screen point (pixels from the bottom left); zero without
    // an interface canvas or when the plane is not met.
    engine::Vec3 getUIPosForScreen(engine::Vec3 screenPos) const;
    // Looks up the cameras not yet known: the game camera by its tag, the canvas above the display.
    void setAnchors();
    void hide() { gameObject()->setActive(false); }
    int getAISlot(int which) const { return static_cast<int>(mSlots) - 1 - which; }

    bool targetShown(bool player, size_t target) const;
    float targetScale(bool player, size_t target) const;
    // The left and right half of a target as drawn.
    engine::Color halfColor(bool player, size_t target, bool right) const;

private:
    size_t mSlots = 0;

    float mSpacingPlayer = 0.0f;
    float mSpacingAI = 0.0f;

    static float spacingOf(const std::vector<engine::Ref<engine::GameObject>>& row);
    void centreRow(const std::vector<engine::Ref<engine::GameObject>>& row, float step) const;
    void paintTarget(bool player, size_t target, ColorModel::Preset c);
    // Gives a target's halves the palette's colours of its slot, keeping their alpha.
    void tintHalves(bool player, size_t target, ColorModel::Preset c);
    void setMiss(bool player, size_t target);
    void setHitLook(bool player, size_t target, bool animated, ColorModel::Preset colour);
    // The target a side's slot is drawn on; false when it does not exist.
    bool targetFor(int slot, bool player, size_t& target) const;
    static void recolor(const std::vector<engine::Ref<ParticleSystemRecolor>>& parts, engine::Color c);
    static std::vector<engine::Ref<ParticleSystemRecolor>> recolorersIn(engine::GameObject* highlight);
};
