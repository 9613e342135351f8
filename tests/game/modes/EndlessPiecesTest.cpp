// An endless course reuses its pieces: a piece drawn again after the ball broke or took something in
// it comes back whole, in every endless mode whose pieces hold breakables, keys, chests or stars.
#include "game/play/GameRunFixture.h"

#include <functional>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/physics/Collider2D.h"
#include "levels/Collectible.h"
#include "levels/LevelItemBrick.h"
#include "levels/LevelItemPlatformerBlock.h"
#include "levels/LevelLayoutModel.h"
#include "levels/TreasureChest.h"
#include "modes/defender/LevelItemEnemy.h"
#include "modes/dungeon/GameModeControllerDungeon.h"
#include "modes/lava/GameModeControllerLava.h"
#include "modes/lucky/GameModeControllerLucky.h"
#include "obstacles/LevelItemCollider.h"

namespace runtest {
namespace {

using Type = Collectible::Type;

// What a break may use of the run: the mode, the game scene's controller and frames played.
struct Run {
    GameModeController* mode;
    GameControllerPrismhop* game;
    std::function<void(int)> frames;
};

// How one kind of breakable is found in a piece, broken the way its mode breaks it, and seen whole.
// Pieces the course places only by a schedule (keys, chests, clover leaves) are found among the
// mode's scheduled templates; others among its random ones.
struct Breakable {
    std::string name;
    Mode mode;
    std::function<LevelItem*(engine::GameObject*)> find;
    std::function<void(const Run&, LevelItem*)> breakIt;
    std::function<bool(LevelItem*)> whole;
    std::function<std::vector<engine::GameObject*>(GameModeController*)> scheduled = {};
};

bool collidersOn(LevelItem* item) {
    for (auto* named : item->gameObject()->getComponentsInChildren<LevelItemCollider>(true))
        if (auto* col = named->getComponent<engine::Collider2D>(); col && !col->isEnabled())
            return false;
    return true;
}

// A pick-up as it was placed: not taken, its item shown and its touch on.
bool available(LevelItem* item) {
    auto* c = static_cast<Collectible*>(item);
    return c->isAvailable() && (!c->item || c->item->activeSelf()) && (!c->mCol || c->mCol->isEnabled());
}

// Taken by the ball the way a touch takes it.
void take(const Run& run, LevelItem* item) {
    run.game->collectItem(static_cast<Collectible*>(item), run.mode->getActiveBall(), nullptr);
}

std::vector<engine::GameObject*> templatesOf(const std::vector<EndlessObstacleScheduleEntry>& rows) {
    std::vector<engine::GameObject*> out;
    for (const auto& row : rows)
        for (const auto& prefab : row.prefabs)
            if (prefab)
                out.push_back(prefab.get());
    return out;
}

template <class T> std::function<LevelItem*(engine::GameObject*)> first(std::function<bool(T*)> keep) {
    return [keep](engine::GameObject* piece) -> LevelItem* {
        for (T* t : piece->getComponentsInChildren<T>(true))
            if (t->gameObject() != piece && keep(t))
                return t;
        return nullptr;
    };
}

std::function<LevelItem*(engine::GameObject*)> collectible(Type type) {
    return first<Collectible>([type](Collectible* c) { return c->type == type; });
}

TreasureChest* chestIn(LevelItem* item) {
    return item->gameObject()->getComponentInChildren<TreasureChest>(true);
}

// A star inside a piece, taken and drawn again, in each endless mode whose pieces hold stars.
Breakable starIn(const std::string& name, Mode mode) {
    return {name, mode, collectible(Type::Star), take, available};
}

std::vector<Breakable> breakables() {
    std::vector<Breakable> rows = {
        {"DungeonKey", Mode::DungeonEndless, collectible(Type::KeyPiece), take, available,
         [](GameModeController* m) {
             return templatesOf(dynamic_cast<GameModeControllerDungeon*>(m)->endlessKeySchedule);
         }},
        // The key is in, the ball opens the chest and its prize is paid once the lid is up.
        {"DungeonChest", Mode::DungeonEndless, collectible(Type::Unlockable),
         [](const Run& run, LevelItem* item) {
             TreasureChest* chest = chestIn(item);
             chest->keyCollected = true;
             chest->collectibleActivation();
             chest->triggerEntered(run.mode->getActiveBall()->getComponent<engine::Collider2D>());
             run.frames(90);
         },
         [](LevelItem* item) {
             TreasureChest* chest = chestIn(item);
             const bool shut = chest->collectAnim && chest->collectAnim->currentStateName() != "Open" &&
                               chest->collectAnim->currentStateName() != "Opened";
             return !chest->collected && shut && chest->blockingCol->isEnabled() &&
                    static_cast<Collectible*>(item)->isAvailable();
         },
         [](GameModeController* m) {
             return templatesOf(dynamic_cast<GameModeControllerDungeon*>(m)->endlessChestSchedule);
         }},
        {"LuckyLeaf", Mode::LuckyEndless, collectible(Type::KeyPiece), take, available,
         [](GameModeController* m) {
             return templatesOf(dynamic_cast<GameModeControllerLucky*>(m)->endlessCloverSchedule);
         }},
        {"LuckyClover", Mode::LuckyEndless, collectible(Type::Unlockable), take, available,
         [](GameModeController* m) -> std::vector<engine::GameObject*> {
             return {dynamic_cast<GameModeControllerLucky*>(m)->fullClover.get()};
         }},
        {"LavaBrick", Mode::LavaEndless,
         first<LevelItemBrick>([](LevelItemBrick* b) { return !b->isBoundary; }),
         [](const Run& run, LevelItem* item) {
             auto* lava = dynamic_cast<GameModeControllerLava*>(run.mode);
             auto* brick = static_cast<LevelItemBrick*>(item);
             while (!brick->hasBeenDestroyed())
                 lava->ballHitBrick(nullptr, brick);
             lava->breakQueuedBricks();
         },
         [](LevelItem* item) {
             auto* brick = static_cast<LevelItemBrick*>(item);
             return brick->hitsTaken == 0 && collidersOn(brick);
         }},
        {"DefenderEnemy", Mode::DefenderEndless, first<LevelItemEnemy>([](LevelItemEnemy*) { return true; }),
         [](const Run&, LevelItem* item) {
             auto* enemy = static_cast<LevelItemEnemy*>(item);
             enemy->addHit(true, 1);
             enemy->forceKill();
         },
         [](LevelItem* item) { return !static_cast<LevelItemEnemy*>(item)->hasBeenDestroyed(); }},
        {"EasterBlock", Mode::EasterEndless,
         first<LevelItemPlatformerBlock>([](LevelItemPlatformerBlock* b) { return !b->isUnbreakable; }),
         [](const Run&, LevelItem* item) {
             auto* block = static_cast<LevelItemPlatformerBlock*>(item);
             block->addHit(true, 1);
             block->forceKill();
         },
         [](LevelItem* item) { return static_cast<LevelItemPlatformerBlock*>(item)->hitsTaken == 0; }},
    };
    for (Mode mode :
         {Mode::DungeonEndless, Mode::TowerEndless, Mode::LavaEndless, Mode::EasterEndless, Mode::IceEndless,
          Mode::UpDownEndless, Mode::GravityEndless, Mode::SummerEndless, Mode::DeepOceanEndless,
          Mode::LaunchEndless, Mode::MiniGolfEndless, Mode::FireworksEndless})
        rows.push_back(starIn(AppModel::ModeEnumName(mode) + "Star", mode));
    return rows;
}

class EndlessPiecesTest : public GameRunTest, public testing::WithParamInterface<Breakable> {};

TEST_P(EndlessPiecesTest, APieceDrawnAgainAfterABreakComesBackWhole) {
    const Breakable& kind = GetParam();
    AppModel::ActiveMode(kind.mode);
    loadGame();
    LevelLayoutModel* model = LevelLayoutModel::Instance.get();
    ASSERT_NE(model, nullptr);
    std::vector<engine::GameObject*> pieces;
    if (kind.scheduled)
        pieces = kind.scheduled(mode());
    else
        for (LevelItem* candidate : model->sortedObstacles)
            pieces.push_back(candidate->gameObject());
    engine::GameObject* prefab = nullptr;
    for (engine::GameObject* candidate : pieces)
        if (candidate && kind.find(candidate)) {
            prefab = candidate;
            break;
        }
    ASSERT_NE(prefab, nullptr) << "the mode's endless pieces hold a " << kind.name;

    LevelItem* piece = model->spawnEndlessPrefab(prefab, false);
    ASSERT_NE(piece, nullptr);
    LevelItem* part = kind.find(piece->gameObject());
    ASSERT_NE(part, nullptr);
    ASSERT_TRUE(kind.whole(part)) << "a fresh piece is whole";
    kind.breakIt({mode(), game, [this](int n) { frames(n); }}, part);
    ASSERT_FALSE(kind.whole(part));

    // Passed below the view, the piece goes back to the pool; drawn again, the same instance returns.
    piece->gameObject()->setActive(false);
    LevelItem* again = nullptr;
    for (int draw = 0; draw < 16 && again != piece; ++draw) {
        again = model->spawnEndlessPrefab(prefab, false);
        ASSERT_NE(again, nullptr);
        if (again != piece)
            again->gameObject()->setActive(false);
    }
    ASSERT_EQ(again, piece) << "the pool hands the used piece out again";
    EXPECT_TRUE(kind.whole(part));
}

INSTANTIATE_TEST_SUITE_P(EndlessModes, EndlessPiecesTest, testing::ValuesIn(breakables()),
                         [](const testing::TestParamInfo<Breakable>& info) { return info.param.name; });

} // namespace
} // namespace runtest
