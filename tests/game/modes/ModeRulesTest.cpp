// The rules every mode plays by at the edges of its view, and the start item each mode's levels begin
// on, walked over every production mode at its first level.
#include "game/play/GameRunFixture.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/modes/ProductionModes.h"
#include "levels/LevelItemStart.h"
#include "levels/LevelItemStartModes.h"
#include "levels/LevelLayoutModel.h"
#include "modes/line/LevelItemStartTrack.h"
#include "stage/PrismhopCamera.h"

namespace runtest {
namespace {

using modestest::productionModes;

// What a ball meets first when it leaves the view through an edge.
enum class Edge { Wall, Pass, Death };

const char* edgeName(Edge e) {
    switch (e) {
    case Edge::Wall:
        return "wall";
    case Edge::Death:
        return "death";
    case Edge::Pass:
        break;
    }
    return "pass";
}

struct EdgeRule {
    Edge top, bottom, sides;
};

// Each mode's top, bottom and side edges. Walls where the camera keeps its colliding boundaries (the
// ball stays in a fixed field or is held up from below), a pass where they are see-through or off (the
// ball may drift past them: the course or the camera brings it back, or the mode ends the run its own
// way), a death where a kill collider waits: above the view, below it where the view never goes back
// down for a ball that sinks (Summer), or at its sides where leaving them ends the run (the line modes'
// camera keeps a ball on its track inside them).
EdgeRule edgeRule(Mode mode) {
    switch (mode) {
    case Mode::Summer:
        return {Edge::Death, Edge::Death, Edge::Death};
    case Mode::Gravity:
    case Mode::DeepOcean:
    case Mode::UpDown:
        return {Edge::Death, Edge::Pass, Edge::Death};
    case Mode::Autumn:
    case Mode::Line:
    case Mode::Ghost:
    case Mode::Valentines:
        return {Edge::Pass, Edge::Pass, Edge::Death};
    case Mode::Defender:
    case Mode::Ski:
    case Mode::Lucky:
    case Mode::Brick:
    case Mode::Brick2:
    case Mode::Ricochet:
    case Mode::Dungeon:
    case Mode::Launch:
    case Mode::MiniGolf:
    case Mode::Easter:
    case Mode::Ice:
    case Mode::Lava:
    case Mode::WorldCup:
    case Mode::Rebound:
        return {Edge::Pass, Edge::Pass, Edge::Pass};
    default:
        return {Edge::Wall, Edge::Wall, Edge::Wall};
    }
}

class ModeRulesTest : public GameRunTest, public testing::WithParamInterface<Mode> {
protected:
    void SetUp() override {
        GameRunTest::SetUp();
        AppModel::ActiveMode(GetParam());
        AppModel::ActiveLevel = 0;
        AppModel::ActiveDisplayLevel = 0;
    }

    // A ball-sized body on the balls' layer, moved out through an edge step by step until it meets a
    // collider of the rig: a wall, a kill trigger, or nothing within three units. `at` is the point of
    // the edge the body crosses, `outward` the way out.
    Edge probe(engine::Vec2 at, engine::Vec2 outward) {
        PrismhopCamera* rig = PrismhopCamera::instance.get();
        engine::GameObject* go = engine::GameObject::create("probe");
        go->setLayer(LayerModel::GameBalls);
        auto* body = go->addComponent<engine::Rigidbody2D>();
        body->setGravityScale(0.0f);
        go->addComponent<engine::CircleCollider2D>()->setRadius(0.2f);
        Edge met = Edge::Pass;
        for (float d = -0.5f; d <= 3.0f && met == Edge::Pass; d += 0.1f) {
            go->transform()->setPosition({at.x + outward.x * d, at.y + outward.y * d, 0.0f});
            body->setVelocity({0.0f, 0.0f});
            engine::Physics2D::simulate(0.001f);
            auto* self = go->getComponent<engine::Collider2D>();
            for (const auto& t : rig->killBoundaries)
                if (t && t->gameObject()->activeInHierarchy())
                    if (auto* c = t->gameObject()->getComponent<engine::Collider2D>();
                        c && self->isTouching(*c))
                        met = Edge::Death;
            for (const auto& t : rig->boundaries)
                if (met == Edge::Pass && t && t->gameObject()->activeInHierarchy())
                    if (auto* c = t->gameObject()->getComponent<engine::Collider2D>();
                        c && self->isTouching(*c))
                        met = Edge::Wall;
        }
        engine::destroy(go);
        return met;
    }
};

// The start item class each controller reads its level's values from; a mode not named reads the plain
// start item.
using StartCheck = std::function<bool(LevelItemStart*)>;
template <class T> StartCheck is() {
    return [](LevelItemStart* s) { return dynamic_cast<T*>(s) != nullptr; };
}

const std::map<std::string, StartCheck>& startClassByController() {
    static const std::map<std::string, StartCheck> table = {
        {"GameModeControllerAutumn", is<LevelItemStartLeftPivot>()},
        {"GameModeControllerBlackWhite", is<LevelItemStartBlackWhite>()},
        {"GameModeControllerBrick", is<LevelItemStartBrick>()},
        {"GameModeControllerBrick2", is<LevelItemStartBrick>()},
        {"GameModeControllerRicochet", is<LevelItemStartBrick>()},
        {"GameModeControllerControl", is<LevelItemStartControl>()},
        {"GameModeControllerDeepOcean", is<LevelItemStartDeepOcean>()},
        {"GameModeControllerDefender", is<LevelItemStartDefender>()},
        {"GameModeControllerEaster", is<LevelItemStartLeftPivot>()},
        {"GameModeControllerFireworks", is<LevelItemStartFireworks>()},
        {"GameModeControllerGhost", is<LevelItemStartGhost>()},
        {"GameModeControllerGravity", is<LevelItemStartGravity>()},
        {"GameModeControllerIce", is<LevelItemStartLeftPivot>()},
        {"GameModeControllerLava", is<LevelItemStartLava>()},
        {"GameModeControllerLine", is<LevelItemStartLine>()},
        {"GameModeControllerLucky", is<LevelItemStartLucky>()},
        {"GameModeControllerMiniGolf", is<LevelItemStartMiniGolf>()},
        {"GameModeControllerRebound", is<LevelItemStartRebound>()},
        {"GameModeControllerSki", is<LevelItemStartVerticalConstantMotion>()},
        {"GameModeControllerSummer", is<LevelItemStartSummer>()},
        {"GameModeControllerTavora", is<LevelItemStartTavora>()},
        {"GameModeControllerUpDown", is<LevelItemStartLeftPivot>()},
        {"GameModeControllerWorldCup", is<LevelItemStartWorldCup>()},
    };
    return table;
}

// One set-up per mode: the level's start item is the class the controller reads, and a ball leaving
// the view meets the mode's rule at the top, the bottom and both sides.
TEST_P(ModeRulesTest, TheFirstLevelStartsOnTheControllersStartItemAndKeepsTheEdgeRules) {
    loadGame();
    GameModeController* controller = mode();
    ASSERT_NE(controller, nullptr);
    auto* start = dynamic_cast<LevelItemStart*>(controller->startItem.get());
    ASSERT_NE(start, nullptr) << "every level begins on a start item";
    const auto& table = startClassByController();
    const auto it = table.find(controller->typeName());
    const StartCheck check = it != table.end() ? it->second : is<LevelItemStart>();
    EXPECT_TRUE(check(start)) << controller->typeName() << " starts on a " << start->typeName();

    frames(5);
    ASSERT_TRUE(PrismhopCamera::instance);
    const engine::Vec2 v = PrismhopCamera::instance->getVisibleBounds();
    const engine::Vec2 h = PrismhopCamera::instance->getVisibleBoundsHorizontal();
    const engine::Vec2 middle{(h.x + h.y) * 0.5f, (v.x + v.y) * 0.5f};
    const EdgeRule rule = edgeRule(GetParam());
    EXPECT_STREQ(edgeName(probe({middle.x, v.y}, {0.0f, 1.0f})), edgeName(rule.top)) << "the top edge";
    EXPECT_STREQ(edgeName(probe({middle.x, v.x}, {0.0f, -1.0f})), edgeName(rule.bottom)) << "the bottom edge";
    EXPECT_STREQ(edgeName(probe({h.x, middle.y}, {-1.0f, 0.0f})), edgeName(rule.sides)) << "the left edge";
    EXPECT_STREQ(edgeName(probe({h.y, middle.y}, {1.0f, 0.0f})), edgeName(rule.sides)) << "the right edge";
}

// The camera's kill colliders end the run by themselves: a ball in play that reaches the view's side
// dies there, once.
class KillEdgeTest : public GameRunTest, public testing::WithParamInterface<Mode> {};

TEST_P(KillEdgeTest, ABallInPlayThatReachesTheViewsSideDiesOnce) {
    AppModel::ActiveMode(GetParam());
    AppModel::ActiveLevel = 0;
    AppModel::ActiveDisplayLevel = 0;
    loadGame();
    PrismhopCamera* rig = PrismhopCamera::instance.get();
    ASSERT_TRUE(rig && rig->killEnabled) << "the mode kills at the view's sides";
    // A finger held down starts the tapping modes; the kite sets off with a drag (the first one puts
    // the tutorial away).
    engine::Input::pointerDown(1, {270.0f, 400.0f});
    frames(6);
    for (int drag = 0; drag < 2 && ball()->getState() == ColorBall::BallState::Resting; ++drag) {
        mode()->dragStart(nullptr, {}, {270.0f, 400.0f});
        frames(2);
    }
    ASSERT_NE(ball()->getState(), ColorBall::BallState::Resting) << "the ball is in play";
    ASSERT_EQ(deaths, 0);
    const engine::Vec3 side = rig->killBoundaries[0]->position();
    ball()->teleport({side.x, ballY(), 0.0f});
    frames(30);
    engine::Input::pointerUp(1, {270.0f, 400.0f});
    EXPECT_EQ(deaths, 1);
}

INSTANTIATE_TEST_SUITE_P(KillingModes, KillEdgeTest,
                         testing::Values(Mode::Gravity, Mode::Summer, Mode::DeepOcean, Mode::Autumn),
                         [](const testing::TestParamInfo<Mode>& info) {
                             return AppModel::ModeEnumName(info.param);
                         });

INSTANTIATE_TEST_SUITE_P(ProductionModes, ModeRulesTest, testing::ValuesIn(productionModes()),
                         [](const testing::TestParamInfo<Mode>& info) {
                             return AppModel::ModeEnumName(info.param);
                         });

} // namespace
} // namespace runtest
