#pragma once
#include "game/play/GameRunFixture.h"

#include <array>
#include <ostream>
#include <vector>

#include "items/TriggerModeEvent.h"
#include "levels/Collectible.h"
#include "levels/LevelItemModes.h"
#include "levels/LevelLayoutModel.h"
#include "modes/walking/GameModeControllerWalking.h"

namespace runtest {

// What sets the walking modes (Easter, the sled, UpDown) apart where their rules are shared.
struct WalkingMode {
    const char* name;
    Mode levels;
    Mode endless;
    // The folder of the mode's templates and level files, and its music.
    const char* folder;
    const char* music;
    // The shipped levels of each tier: easy, medium, hard, secret.
    std::array<size_t, 4> tierLevels;
    // What every stretch of a shipped level must hold beyond resolving; the secret tier's flag.
    void (*checkStretch)(engine::GameObject* prefab, bool secret);
    // The secret level is longer than the hard ones, as the tiers grow.
    bool secretGrows;
    // Some stretches of every tier place blocks.
    bool placesBlocks;
    // The kept taps that finish the first level, the frames the finish may take after them, and the
    // gaps the search for new ones tries (the long ones let the ball land and slide under a low roof).
    const char* keptTaps;
    int finishFrames;
    std::vector<int> gaps;
    // A single tap, and nothing more, dies within this many seconds.
    int blindSeconds;
};

inline void PrintTo(const WalkingMode& kind, std::ostream* os) {
    *os << kind.name;
}

// The stars of a secret level in the placed items, in their order: worth two each, or standing in
// the look of one the player found before.
inline std::vector<Collectible*> secretLevelStars(const std::vector<LevelItem*>& items) {
    std::vector<Collectible*> secret;
    for (LevelItem* item : items)
        for (auto* c : item->gameObject()->getComponentsInChildren<Collectible>(true))
            if (c->type == Collectible::Type::Star && (c->collectCount == 2 || c->itemOverride))
                secret.push_back(c);
    return secret;
}

// A zone telling the walking mode `event` (its air-jump event, in any case) lets the ball jump in the
// air while it is inside; leaving it ends that.
inline void expectAirJumpWhileInside(GameModeController* walker, ColorBall* ball, TriggerModeEvent& zone,
                                     const char* event) {
    zone.eventName = event;
    walker->ballEnteredModeTrigger(ball, &zone);
    EXPECT_TRUE(ball->walkingCanAirJump);
    walker->ballExitedModeTrigger(ball, &zone);
    EXPECT_FALSE(ball->walkingCanAirJump);
}

inline void checkEasterStretch(engine::GameObject* prefab, bool) {
    auto* item = prefab->getComponent<LevelItemEaster>();
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->spawnPoint);
}

inline void checkIceStretch(engine::GameObject* prefab, bool) {
    EXPECT_NE(prefab->getComponent<LevelItemIce>(), nullptr);
}

// A piece has its spawn point and at least one gravity to start with; the secret level's stars are
// worth two.
inline void checkUpDownPiece(engine::GameObject* prefab, bool secret) {
    auto* piece = prefab->getComponent<LevelItemUpDown>();
    ASSERT_NE(piece, nullptr);
    EXPECT_TRUE(piece->spawnPoint);
    EXPECT_TRUE(piece->canSpawnStandardGravity || piece->canSpawnReverseGravity);
    for (auto* c : prefab->getComponentsInChildren<Collectible>(true))
        if (c->type == Collectible::Type::Star) {
            EXPECT_EQ(c->collectCount, secret ? 2 : 1);
        }
}

inline const WalkingMode kEasterMode{"Easter",
                                     Mode::Easter,
                                     Mode::EasterEndless,
                                     "easter",
                                     "music-easter",
                                     {24, 32, 44, 1},
                                     checkEasterStretch,
                                     true,
                                     true,
                                     "modes/RUN-finish.input",
                                     900,
                                     {8, 12, 20, 60, 90},
                                     30};
inline const WalkingMode kIceMode{"Ice",
                                  Mode::Ice,
                                  Mode::IceEndless,
                                  "ice",
                                  "music-ice",
                                  {20, 24, 24, 0},
                                  checkIceStretch,
                                  false,
                                  false,
                                  "modes/SLED-finish.input",
                                  900,
                                  {8, 12, 20, 60, 90},
                                  30};
inline const WalkingMode kUpDownMode{"UpDown",
                                     Mode::UpDown,
                                     Mode::UpDownEndless,
                                     "updown",
                                     "music-updown",
                                     {24, 24, 32, 1},
                                     checkUpDownPiece,
                                     false,
                                     false,
                                     "modes/FLIPFLOP-finish.input",
                                     600,
                                     {},
                                     20};

class WalkingModeTest : public GameRunTest {
protected:
    using Tier = GameModeModelTypes::LevelDifficulty;

    // The first easy level of the mode.
    void use(const WalkingMode& kind) { selectLevel(kind.levels, Tier::Easy, 0); }
    GameModeControllerWalking* walker() const { return dynamic_cast<GameModeControllerWalking*>(mode()); }
    const std::vector<LevelItem*>& items() const { return LevelLayoutModel::Instance->getAllItems(); }
    float ballX() const { return ball()->getPosition().x; }
    bool press() { return walker()->tapStart(engine::Vec2{270.0f, 400.0f}); }
    // Frames until the walking ball stands on the ground again.
    void untilLanded() {
        for (int i = 0; i < 180 && !ball()->getWalkingOnGround(); ++i)
            frames(1);
    }
    // From the ground: a jump, a second in the air, and a third refused with no lift.
    void expectTwoJumpsAndARefusedThird() {
        struct Step {
            const char* what;
            int framesBefore;
            bool accepted;
            int jumps;
        };
        const Step steps[] = {
            {"the first jump", 0, true, 1},
            {"the second, in the air", 8, true, 2},
            {"the third is refused", 8, false, 2},
        };
        for (const Step& s : steps) {
            SCOPED_TRACE(s.what);
            frames(s.framesBefore);
            const float vy = ball()->getVelocity().y;
            EXPECT_EQ(press(), s.accepted);
            EXPECT_EQ(walker()->currNumJumps, s.jumps);
            frames(1);
            if (s.accepted) {
                EXPECT_GT(ball()->getVelocity().y, 1.0f);
            } else {
                EXPECT_LT(ball()->getVelocity().y, vy + 0.1f) << "no lift";
            }
        }
    }
};

} // namespace runtest
