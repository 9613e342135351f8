#include "levels/GameModeModel.h"

bool GameModeModel::isEndless(AppModel::Mode mode) {
    const auto v = static_cast<int32_t>(mode);
    return v == 0 || (v >= 4 && v <= 80 && v % 2 == 0);
}
