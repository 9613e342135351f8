#pragma once
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "screens/store/StoreItemView.h"

// One row of store cells, filled left to right.
class StoreItemRow : public engine::Behaviour {
public:
    std::vector<engine::Ref<StoreItemView>> itemViews;

    template <class F> static void fields(F& f) { f("itemViews", &StoreItemRow::itemViews); }

    int maxItems() const { return static_cast<int>(itemViews.size()); }
    // Hides every cell and forgets its item.
    void clear();
    // The cell at the index, made visible; none outside the row.
    StoreItemView* activateSlot(int slot);
};

// The banner that opens a section of the store's list.
class StoreDivider : public engine::Behaviour {
public:
    engine::Ref<engine::Text> bannerLabel;
    engine::Ref<engine::Image> banner;

    template <class F> static void fields(F& f) {
        f("bannerLabel", &StoreDivider::bannerLabel);
        f("banner", &StoreDivider::banner);
    }

    void show(const std::string& label, engine::Color color);
};
