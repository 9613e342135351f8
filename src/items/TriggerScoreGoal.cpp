/*
 * Sorts what enters into ball or obstacle and reports it. The player and AI flags are passed on
 * unapplied, so the delegate has to honour them.
 */
#include "items/TriggerScoreGoal.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/physics/Collider2D.h"
#include "items/PhysicalObstacle.h"
#include "items/ZoneContact.h"

ENGINE_REGISTER_COMPONENT(TriggerScoreGoal);

void TriggerScoreGoal::setAllDelegates(IGoalGameDelegate* handler) {
    // A goal enabled after this call keeps whatever handler it had.
    ActiveGoals::forEach([handler](TriggerScoreGoal* g) { g->gameDelegate = handler; });
}

void TriggerScoreGoal::onTriggerEnter2D(engine::Collider2D* other) {
    if (!gameDelegate)
        return;
    if (IColorBall* ball = ZoneContact::ballOf(other)) {
        gameDelegate->ballEnteredGoal(ball, gameObject(), triggerPlayerBall, triggerAIBall);
        return;
    }
    // A null collider stops here, before the component lookup.
    if (!triggerPhysicalObstacle || !other)
        return;
    if (auto* ob = other->getComponent<PhysicalObstacle>())
        gameDelegate->obstacleEnteredGoal(ob, gameObject());
}
