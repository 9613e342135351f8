#include "meta/AchievementEarnedView.h"

#include <cctype>

#include "engine/core/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(AchievementEarnedView);

void AchievementEarnedView::updateView(const AchievementsModel::Def& entry) {
    std::string upper = entry.displayName;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (title)
        title->setText(upper);
    if (body)
        body->setText(entry.desc);
}
