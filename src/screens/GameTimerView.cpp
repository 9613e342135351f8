/*
 * Keeps the score as given and shows it rounded to a whole number, so the change setScore returns
 * is between unrounded values: 10.4 to 10.6 returns 0.2 while the text goes from 10 to 11.
 * Floating pick-up texts come from a pool, made by warmup or by the first effect that finds none.
 */
#include "screens/GameTimerView.h"

#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/math/Mathf.h"
#include "engine/render/TextRenderer.h"
#include "engine/ui/Text.h"

ENGINE_REGISTER_COMPONENT(GameTimerView);

void GameTimerView::reset() {
    setScore(0.0f, false);
}

float GameTimerView::setScore(float newScore, bool animated) {
    const float change = newScore - score;
    score = newScore;
    if (scoreText)
        scoreText->setText(std::to_string(engine::Mathf::roundToInt(newScore)));
    return change;
}

void GameTimerView::warmup() {
    if (!mPool)
        mPool = std::make_unique<PrefabPool>(gameObject());
    if (scoreDeltaPrefab)
        mPool->warmup(scoreDeltaPrefab.get(), 4);
}

void GameTimerView::spawnScoreDeltaEffect(int delta, engine::Vec3 point) {
    if (delta == 0 || !scoreDeltaPrefab)
        return;
    if (!mPool)
        warmup();
    // Pooled instances are reused, so position and text are set again on each spawn.
    engine::GameObject* made = mPool->getInstance(scoreDeltaPrefab.get());
    made->transform()->setPosition(point);
    if (auto* text = made->getComponentInChildren<engine::TextRenderer>(true))
        text->text = "+" + std::to_string(delta);
}
