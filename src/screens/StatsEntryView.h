/*
 * Declares a row component whose references are exposed by name through fields and filled by a
 * single show call.
 */
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

// One value row of the statistics screen: a key, an optional value and up to three icons.
class StatsEntryView : public engine::Behaviour {
public:
    engine::Ref<engine::Text> statKey;
    engine::Ref<engine::Text> statValue;
    engine::Ref<engine::Image> iconImage1, iconImage2, iconImage3;

    // A new reference needs its own line here, or the visitor is never given it.
    template <class F> static void fields(F& f) {
        f("statKey", &StatsEntryView::statKey);
        f("statValue", &StatsEntryView::statValue);
        f("iconImage1", &StatsEntryView::iconImage1);
        f("iconImage2", &StatsEntryView::iconImage2);
        f("iconImage3", &StatsEntryView::iconImage3);
    }

    // An icon left out arrives as null and switches its image off, so repeated calls leave none
    // behind.
    void show(const std::string& key, const std::optional<std::string>& value,
              std::shared_ptr<engine::Sprite> icon1 = {}, std::shared_ptr<engine::Sprite> icon2 = {},
              std::shared_ptr<engine::Sprite> icon3 = {});
};
