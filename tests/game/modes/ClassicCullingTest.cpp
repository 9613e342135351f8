#include "game/play/GameRunFixture.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/Collider2D.h"
#include "items/ObstacleController.h"
#include "items/ObstacleParent.h"
#include "items/ObstacleRegistry.h"
#include "items/QuadTreeManager.h"
#include "items/SpatialPartitionManager.h"
#include "levels/LevelLayoutDelegate.h"
#include "levels/LevelLayoutModel.h"
#include "obstacles/ColorObstacle.h"
#include "playerdata/GameModeModel.h"

namespace runtest {
namespace {

// What a scripted run of the first hard level did: where the ball went, where the coloured parts
// around it stood, and how it ended.
struct RunRecord {
    std::vector<engine::Vec3> ballPath;
    // Per sample, in a fixed order (the live list's order follows hiding and showing).
    std::vector<std::vector<engine::Vec3>> partsNearBall;
    int deaths = 0;
    int deathFrame = -1;
    bool done = false;
    float score = 0.0f;
    // What the culling did on the way.
    bool groupHidden = false;
    bool farColliderOff = false;
    bool groupShownAgain = false;
};

class ClassicCullingTest : public GameRunTest {
protected:
    // Each run is a fresh start of the game on the first hard level.
    void startLevel(bool culling) {
        AppModel::ActiveDifficulty = GameModeModelTypes::LevelDifficulty::Hard;
        AppModel::ActiveLevel = 0;
        AppModel::ActiveDisplayLevel =
            GameModeModel::getDisplayLevel(AppModel::ActiveMode(), AppModel::ActiveDifficulty, 0);
        int listener = -1;
        if (!culling) {
            // Without the controller's template no group registers; without an entry for the mode the
            // partition leaves the items to their own range culling.
            ObstacleParent::isDependencyReady() = true;
            listener = engine::SceneManager::addSceneLoadedListener([](engine::Scene&) {
                if (SpatialPartitionManager* m = SpatialPartitionManager::Singleton.get()) {
                    m->QuadTreeConfig.ModeParamaters.clear();
                    m->OnModeChange(AppModel::ActiveMode());
                }
            });
        }
        loadGame();
        if (listener >= 0)
            engine::SceneManager::removeSceneLoadedListener(listener);
        ASSERT_EQ(SpatialPartitionManager::partitioningOn(), culling);
        ASSERT_EQ(ObstacleController::Singleton.get() != nullptr, culling);
    }

    void observe(RunRecord& r, std::vector<bool>& wasHidden) {
        const engine::Vec3 b = ball()->getPosition();
        r.ballPath.push_back(b);
        std::vector<engine::Vec3> near;
        for (const auto& part : ColorObstacle::ActiveObstacles) {
            if (!part || !part->gameObject()->activeInHierarchy())
                continue;
            const engine::Vec3 p = part->transform()->position();
            if (std::abs(p.y - b.y) < 2.5f)
                near.push_back(p);
            if (std::abs(p.y - b.y) > 12.0f && part->localCollider && !part->localCollider->enabled())
                r.farColliderOff = true;
        }
        std::sort(near.begin(), near.end(), [](const engine::Vec3& a, const engine::Vec3& c) {
            return a.y != c.y ? a.y < c.y : a.x < c.x;
        });
        r.partsNearBall.push_back(std::move(near));
        if (ObstacleController* c = ObstacleController::Singleton.get()) {
            const auto& groups = c->Registry->parentTransforms;
            wasHidden.resize(std::max(wasHidden.size(), groups.size()), false);
            for (size_t i = 0; i < groups.size(); ++i) {
                if (!groups[i])
                    continue;
                const bool hidden = !groups[i]->gameObject()->activeSelf();
                r.groupHidden = r.groupHidden || hidden;
                r.groupShownAgain = r.groupShownAgain || (wasHidden[i] && !hidden);
                wasHidden[i] = hidden;
            }
        }
    }

    // Taps on a fixed beat; an invincible ball climbs the whole level past every obstacle, a mortal one
    // until the first part of another colour.
    RunRecord play(bool culling, bool invincible) {
        RunRecord r;
        startLevel(culling);
        if (HasFatalFailure())
            return r;
        if (invincible)
            ball()->setInvincible(1000.0f);
        std::vector<bool> wasHidden;
        for (int frame = 0; frame < 60 * 45 && !game->gameDone && deaths == 0; ++frame) {
            if (frame % 17 == 0) {
                tap();
                ++frame;
            } else {
                frames(1);
            }
            if (frame % 5 == 0)
                observe(r, wasHidden);
            if (deaths > 0 && r.deathFrame < 0)
                r.deathFrame = frame;
        }
        r.deaths = deaths;
        r.done = game->gameDone;
        r.score = game->game->score;
        return r;
    }

    // A fresh engine between runs, as a new start of the game.
    void restart() {
        TearDown();
        deaths = 0;
        gameEnds = 0;
        SetUp();
    }

    static void expectSameRun(const RunRecord& on, const RunRecord& off) {
        EXPECT_EQ(on.deaths, off.deaths);
        EXPECT_EQ(on.deathFrame, off.deathFrame);
        EXPECT_EQ(on.done, off.done);
        EXPECT_EQ(on.score, off.score);
        ASSERT_EQ(on.ballPath.size(), off.ballPath.size());
        for (size_t i = 0; i < on.ballPath.size(); ++i)
            ASSERT_LT((on.ballPath[i] - off.ballPath[i]).magnitude(), 1e-4f) << "ball apart at sample " << i;
        ASSERT_EQ(on.partsNearBall.size(), off.partsNearBall.size());
        // A follower chases a leader that the items' own range culling holds still while out of range,
        // so it may end up a hair away from where it chases under the partition.
        for (size_t i = 0; i < on.partsNearBall.size(); ++i) {
            ASSERT_EQ(on.partsNearBall[i].size(), off.partsNearBall[i].size()) << "sample " << i;
            for (size_t k = 0; k < on.partsNearBall[i].size(); ++k)
                ASSERT_LT((on.partsNearBall[i][k] - off.partsNearBall[i][k]).magnitude(), 2e-3f)
                    << "a part near the ball stood elsewhere, sample " << i;
        }
    }
};

TEST_F(ClassicCullingTest, CullingOnKeepsTheSameRunAsCullingOff) {
    const RunRecord climbOn = play(true, true);
    ASSERT_TRUE(climbOn.done) << "the invincible ball reached the finish";
    EXPECT_TRUE(climbOn.groupHidden) << "far groups were hidden";
    EXPECT_TRUE(climbOn.groupShownAgain) << "groups came back as the ball neared them";
    EXPECT_TRUE(climbOn.farColliderOff) << "far parts had their colliders off";
    restart();
    const RunRecord climbOff = play(false, true);
    EXPECT_FALSE(climbOff.groupHidden);
    expectSameRun(climbOn, climbOff);

    restart();
    const RunRecord blindOn = play(true, false);
    EXPECT_EQ(blindOn.deaths, 1) << "tapping blindly meets a part of another colour" << blindOn.done << " y "
                                 << blindOn.ballPath.back().y << " frames " << blindOn.ballPath.size();
    restart();
    const RunRecord blindOff = play(false, false);
    expectSameRun(blindOn, blindOff);
}

TEST_F(ClassicCullingTest, TheNextLevelsSceneUsesTheTreesKeptFromTheFirst) {
    startLevel(true);
    if (HasFatalFailure())
        return;
    QuadTreeManager* items = QuadTreeManager::liveOf(QuadTreeType::LevelItem);
    QuadTreeManager* parts = QuadTreeManager::liveOf(QuadTreeType::ColorObstacle);
    ASSERT_TRUE(items && parts);
    // The next level loads the game scene again, with its own tree managers, now duplicates.
    AppModel::ActiveLevel = 1;
    loadGame();
    EXPECT_EQ(QuadTreeManager::liveOf(QuadTreeType::LevelItem), items);
    EXPECT_EQ(QuadTreeManager::liveOf(QuadTreeType::ColorObstacle), parts);
    EXPECT_EQ(SpatialPartitionManager::treeOf(QuadTreeType::LevelItem), items);
    EXPECT_EQ(SpatialPartitionManager::treeOf(QuadTreeType::ColorObstacle), parts);
    engine::GameObject* sceneTree = engine::GameObject::find("Level Item Tree");
    ASSERT_NE(sceneTree, nullptr);
    if (sceneTree != items->gameObject()) {
        EXPECT_EQ(sceneTree->getComponent<LevelItemQuadTreeManager>(), nullptr)
            << "the scene's duplicate manager removed itself";
    }
    // Climbing, the parts the ball reaches have their colliders switched on by the kept trees.
    ball()->setInvincible(1000.0f);
    int nearOn = 0;
    for (int i = 0; i < 40 && !game->gameDone; ++i) {
        tap();
        frames(14);
        for (const auto& part : ColorObstacle::ActiveObstacles)
            if (part && part->localCollider && part->localCollider->enabled() &&
                (part->transform()->position() - ball()->getPosition()).magnitude() < 3.0f)
                ++nearOn;
    }
    EXPECT_GT(nearOn, 0);
}

TEST_F(ClassicCullingTest, EndlessItemsUsedAgainBringBackTheGroupsTheCullingHid) {
    AppModel::ActiveMode(Mode::ClassicEndless);
    loadGame();
    ASSERT_TRUE(SpatialPartitionManager::partitioningOn());
    // A course laid far enough ahead to hold more groups than the culling keeps shown, whatever
    // the random draws put in it.
    if (auto* stack = dynamic_cast<LevelLayoutDelegateStackVert*>(
            GameModeController::activeGameMode->layoutDelegate.get()))
        stack->endlessObstacleBuffer = 25.0f;
    ball()->setInvincible(1000.0f);
    ObstacleController* controller = ObstacleController::Singleton.get();
    ASSERT_NE(controller, nullptr);
    const ObstacleRegistry& registry = *controller->Registry;
    bool hidSome = false;
    for (int i = 0; i < 120 && !game->gameDone; ++i) {
        tap();
        frames(14);
        // The list holds exactly the groups of the items in play, shown or hidden, in the course's
        // order: it neither grows over a long climb nor loses a group the ball has still to meet.
        float below = -1e9f;
        for (const auto& t : registry.parentTransforms) {
            ASSERT_TRUE(t);
            LevelItem* holder = t->gameObject()->getComponentInParent<LevelItem>(true);
            ASSERT_TRUE(holder && holder->gameObject()->activeInHierarchy())
                << "a group left in the list after its item left play";
            EXPECT_GE(t->position().y, below) << "the list went out of the course's order";
            below = t->position().y;
        }
        int inPlay = 0;
        for (LevelItem* item : LevelLayoutModel::Instance->getAllItems())
            for (ObstacleParent* group : item->gameObject()->getComponentsInChildren<ObstacleParent>(true)) {
                if (item->gameObject()->activeInHierarchy()) {
                    ++inPlay;
                    EXPECT_TRUE(group->isRegistered())
                        << item->gameObject()->name() << " in play, not listed";
                }
                hidSome = hidSome || group->hiddenByCulling;
                // Near the ball every group shows, whether its item is new or used again.
                if (std::abs(item->getPosition().y - ballY()) < 4.0f) {
                    ASSERT_TRUE(group->gameObject()->activeSelf())
                        << item->gameObject()->name() << " at " << item->getPosition().y << ", ball at "
                        << ballY();
                }
            }
        ASSERT_EQ(registry.ParentCount, inPlay);
        ASSERT_EQ(registry.parentTransforms.size(), static_cast<size_t>(inPlay));
    }
    EXPECT_TRUE(hidSome) << "the climb was long enough for the culling to hide groups";
    EXPECT_GT(ballY(), 150.0f) << "the climb went past items used again";
}

} // namespace
} // namespace runtest
