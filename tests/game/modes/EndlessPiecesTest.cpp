// An endless course reuses its pieces: a piece drawn again after the ball broke something in it
// comes back whole, in every endless mode whose pieces hold breakables.
#include "game/play/GameRunFixture.h"

#include <functional>
#include <string>
#include <vector>

#include "engine/physics/Collider2D.h"
#include "levels/LevelItemBrick.h"
#include "levels/LevelItemPlatformerBlock.h"
#include "levels/LevelLayoutModel.h"
#include "modes/defender/LevelItemEnemy.h"
#include "modes/lava/GameModeControllerLava.h"
#include "obstacles/LevelItemCollider.h"

namespace runtest {
namespace {

// How one kind of breakable is found in a piece, broken the way its mode breaks it, and seen whole.
struct Breakable {
    std::string name;
    Mode mode;
    std::function<LevelItem*(engine::GameObject*)> find;
    std::function<void(GameModeController*, LevelItem*)> breakIt;
    std::function<bool(LevelItem*)> whole;
};

bool collidersOn(LevelItem* item) {
    for (auto* named : item->gameObject()->getComponentsInChildren<LevelItemCollider>(true))
        if (auto* col = named->getComponent<engine::Collider2D>(); col && !col->isEnabled())
            return false;
    return true;
}

template <class T> std::function<LevelItem*(engine::GameObject*)> first(std::function<bool(T*)> keep) {
    return [keep](engine::GameObject* piece) -> LevelItem* {
        for (T* t : piece->getComponentsInChildren<T>(true))
            if (t->gameObject() != piece && keep(t))
                return t;
        return nullptr;
    };
}

std::vector<Breakable> breakables() {
    return {
        {"LavaBrick", Mode::LavaEndless,
         first<LevelItemBrick>([](LevelItemBrick* b) { return !b->isBoundary; }),
         [](GameModeController* m, LevelItem* item) {
             auto* lava = dynamic_cast<GameModeControllerLava*>(m);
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
         [](GameModeController*, LevelItem* item) {
             auto* enemy = static_cast<LevelItemEnemy*>(item);
             enemy->addHit(true, 1);
             enemy->forceKill();
         },
         [](LevelItem* item) { return !static_cast<LevelItemEnemy*>(item)->hasBeenDestroyed(); }},
        {"EasterBlock", Mode::EasterEndless,
         first<LevelItemPlatformerBlock>([](LevelItemPlatformerBlock* b) { return !b->isUnbreakable; }),
         [](GameModeController*, LevelItem* item) {
             auto* block = static_cast<LevelItemPlatformerBlock*>(item);
             block->addHit(true, 1);
             block->forceKill();
         },
         [](LevelItem* item) { return static_cast<LevelItemPlatformerBlock*>(item)->hitsTaken == 0; }},
    };
}

class EndlessPiecesTest : public GameRunTest, public testing::WithParamInterface<Breakable> {};

TEST_P(EndlessPiecesTest, APieceDrawnAgainAfterABreakComesBackWhole) {
    const Breakable& kind = GetParam();
    AppModel::ActiveMode(kind.mode);
    loadGame();
    LevelLayoutModel* model = LevelLayoutModel::Instance.get();
    ASSERT_NE(model, nullptr);
    engine::GameObject* prefab = nullptr;
    for (LevelItem* candidate : model->sortedObstacles)
        if (kind.find(candidate->gameObject())) {
            prefab = candidate->gameObject();
            break;
        }
    ASSERT_NE(prefab, nullptr) << "the mode's endless pieces hold a " << kind.name;

    LevelItem* piece = model->spawnEndlessPrefab(prefab, false);
    ASSERT_NE(piece, nullptr);
    LevelItem* part = kind.find(piece->gameObject());
    ASSERT_NE(part, nullptr);
    ASSERT_TRUE(kind.whole(part)) << "a fresh piece is whole";
    kind.breakIt(mode(), part);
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
