#include "screens/GameTimerView.h"

#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/math/Mathf.h"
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
