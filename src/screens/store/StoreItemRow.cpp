/*
 * Refills reused rows and dividers: clear hides a row's cells before activateSlot shows the ones
 * needed, so leftover cells stay hidden.
 */
#include "screens/store/StoreItemRow.h"

#include "engine/core/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(StoreItemRow);
ENGINE_REGISTER_COMPONENT(StoreDivider);

void StoreItemRow::clear() {
    // A reused row keeps nothing of the items it showed before.
    for (auto& view : itemViews)
        if (view) {
            view->hide();
            view->itemID.clear();
        }
}

StoreItemView* StoreItemRow::activateSlot(int slot) {
    // With three cells, slots 0 to 2 pass; an empty reference among them still gives null.
    if (slot < 0 || slot >= maxItems())
        return nullptr;
    StoreItemView* view = itemViews[static_cast<size_t>(slot)].get();
    if (view)
        view->gameObject()->setActive(true);
    return view;
}

void StoreDivider::show(const std::string& label, engine::Color color) {
    // A divider missing either part still updates the other.
    if (bannerLabel)
        bannerLabel->text = label;
    if (banner)
        banner->color = color;
}
