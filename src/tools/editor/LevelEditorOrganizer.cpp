/*
 * Places the level items below this object with a strategy object picked by layout style, and
 * answers which item comes before or after another. A reflow makes sure the strategy fits the
 * style, moves the end item to the back while collecting the counted items, and only then places
 * the children one by one. The neighbour queries read the live child list, so they follow a
 * reordering at once. `activeItems` is shared by the reflow and `getAllItems()`, which fill it by
 * different rules.
 */
#include "tools/editor/LevelEditorOrganizer.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "levels/Collectible.h"
#include "levels/LevelItem.h"
#include "levels/LevelLayoutDelegateEscape.h"
#include "levels/LevelLayoutDelegateGravity.h"
#include "levels/LevelLayoutDelegateGrid.h"
#include "levels/LevelLayoutDelegateLaunch.h"
#include "levels/LevelLayoutDelegateOcean.h"
#include "levels/LevelLayoutDelegateStackHorizontal.h"
#include "levels/LevelLayoutDelegateStackVertMultipath.h"
#include "levels/LevelLayoutDelegateStackVertVariants.h"
#include "levels/ObstacleCatalog.h"
#include "modes/line/LevelLayoutDelegateLine.h"
#include "play/GameModeController.h"

ENGINE_REGISTER_COMPONENT(LevelEditorOrganizer);

namespace {

std::shared_ptr<LevelLayoutDelegate> makeLayout(LevelLayoutStyle style) {
    using Style = LevelLayoutStyle;
    switch (style) {
    case Style::Launch:
        return std::make_shared<LevelLayoutDelegateLaunch>();
    case Style::Grid:
        return std::make_shared<LevelLayoutDelegateGrid>();
    case Style::Gravity:
        return std::make_shared<LevelLayoutDelegateGravity>();
    case Style::Ocean:
        return std::make_shared<LevelLayoutDelegateOcean>();
    case Style::StackVerticalMultipath:
        return std::make_shared<LevelLayoutDelegateStackVertMultipath>();
    case Style::Line:
        return std::make_shared<LevelLayoutDelegateLine>();
    case Style::Escape:
        return std::make_shared<LevelLayoutDelegateEscape>();
    case Style::StackHorizontal:
        return std::make_shared<LevelLayoutDelegateStackHorizontal>();
    case Style::StackHorizontalMultipath:
        return std::make_shared<LevelLayoutDelegateStackHorizontalMultipath>();
    case Style::OceanInverted:
        return std::make_shared<LevelLayoutDelegateOceanInvert>();
    case Style::StackVerticalMultipathInverted:
        return std::make_shared<LevelLayoutDelegateStackVertMultipathInverted>();
    case Style::LaunchMultipath:
        return std::make_shared<LevelLayoutDelegateLaunchMultipath>();
    default:
        // The plain and inverted stacks and their variants; any other value stacks upward.
        return makeStackLayoutDelegate(style);
    }
}

} // namespace

void LevelEditorOrganizer::awake() {
    Instance = this;
    ILevelItemManager::editorFallback = this;
}

void LevelEditorOrganizer::setupLayoutDelegate() {
    // Both style fields start out equal, so the test for an existing strategy is what makes the
    // first call build one.
    if (layout && layoutStyle == lastLayoutStyle)
        return;
    lastLayoutStyle = layoutStyle;
    layout = makeLayout(layoutStyle);
}

bool LevelEditorOrganizer::forceSavePos() const {
    // Answers false until `setupLayoutDelegate()` has built a strategy, so a caller that needs the
    // real answer has to reflow first.
    return layout && layout->forceSavePos();
}

bool LevelEditorOrganizer::layoutBottomPivot(LevelItem* forItem) const {
    return layout && layout->usesBottomPivot(forItem);
}

void LevelEditorOrganizer::updateChildren(engine::GameObject* obj) {
    for (engine::Collider2D* c : obj->getComponentsInChildren<engine::Collider2D>(true)) {
        // The earlier state is put back rather than plain true, so a collider that was disabled
        // stays disabled.
        const bool was = c->isEnabled();
        c->setEnabled(false);
        c->setEnabled(was);
    }
}

void LevelEditorOrganizer::reflowLevel() {
    activeItems.clear();
    setupLayoutDelegate();
    // The editor is edit mode: the layouts that record an item as the designer left it (the grid's
    // snap) do so here.
    layout->init(true);

    engine::Transform* root = transform();
    // Stays valid for both loops, since moving the end item only reorders the children.
    const int childCount = root->childCount();
    // First pass: gather the items up to and including the first end. With the children start, A,
    // end, B the list becomes start, A, end, while the child order becomes start, A, B, end. B is
    // therefore placed by the second pass without being in `activeItems`.
    for (int i = 0; i < childCount; ++i) {
        engine::Transform* child = root->children()[static_cast<size_t>(i)];
        LevelItem* item = child->gameObject()->getComponent<LevelItem>();
        if (!item)
            continue;
        activeItems.push_back(item);
        if (item->isEnd()) {
            // Items after the end are laid out but do not count towards the level.
            child->setAsLastSibling();
            // The end has left position i, so going on would skip the child that moved up into its
            // place and meet the end a second time.
            break;
        }
    }

    // Second pass, run after the reordering so that the index handed to the strategy is the
    // child's final position. A child without an item is skipped but still uses up an index, so i
    // is a child position and not a count of items.
    for (int i = 0; i < childCount; ++i) {
        engine::Transform* child = root->children()[static_cast<size_t>(i)];
        LevelItem* item = child->gameObject()->getComponent<LevelItem>();
        if (!item)
            continue;
        // Kept from before the placing, to tell below whether the child really moved.
        const engine::Vec3 before = child->localPosition();
        item->mTransform = child;
        layout->placeNextItem(item, activeItems, i, childCount);
        if (GameModeController* mode = GameModeController::activeGameMode.get())
            mode->levelItemSpawned(item);
        const engine::Vec3 d = child->localPosition() - before;
        // Compares the squared length, so the limit is a move of 0.1 units: 0.05 gives 0.0025 and
        // leaves the colliders alone, 0.2 gives 0.04 and refreshes them.
        if (d.x * d.x + d.y * d.y + d.z * d.z > 0.01f)
            updateChildren(child->gameObject());
    }
}

const std::vector<LevelItem*>& LevelEditorOrganizer::getAllItems() {
    // Unlike the reflow, this also takes in items behind an end. The caller gets a reference to
    // the shared list, whose content changes with the next call or reflow.
    activeItems.clear();
    for (engine::Transform* child : transform()->children())
        if (LevelItem* item = child->gameObject()->getComponent<LevelItem>())
            activeItems.push_back(item);
    return activeItems;
}

int LevelEditorOrganizer::childIndexOf(const LevelItem* item) const {
    const auto& children = transform()->children();
    // Without the null test, a null item would match the first child that has no `LevelItem`.
    for (size_t i = 0; i < children.size(); ++i)
        if (item && children[i]->gameObject()->getComponent<LevelItem>() == item)
            return static_cast<int>(i);
    return -1;
}

LevelItem* LevelEditorOrganizer::itemAt(int childIndex) const {
    const auto& children = transform()->children();
    // Out-of-range positions give null, so callers can ask for the position after the last child
    // without checking first.
    if (childIndex < 0 || childIndex >= static_cast<int>(children.size()))
        return nullptr;
    return children[static_cast<size_t>(childIndex)]->gameObject()->getComponent<LevelItem>();
}

Collectible* LevelEditorOrganizer::getNextSwitcher(LevelItem* after) {
    // A null `after` searches from the first child. An item that is not among the children ends
    // the search with null instead of starting over.
    int from = 0;
    if (after) {
        const int at = childIndexOf(after);
        if (at < 0)
            return nullptr;
        from = at + 1;
    }
    // The cast of a null item is null as well, so children without an item are passed over along
    // with those of other types.
    for (int i = from; i < transform()->childCount(); ++i)
        if (auto* c = dynamic_cast<Collectible*>(itemAt(i)); c && c->type == Collectible::Type::Prismhop)
            return c;
    return nullptr;
}

LevelItem* LevelEditorOrganizer::getNextItem(LevelItem* after) {
    if (!after)
        return itemAt(0);
    const int at = childIndexOf(after);
    // Looks at exactly one neighbour: null can mean an unknown item, the end of the list or a next
    // child that has no item.
    return at < 0 ? nullptr : itemAt(at + 1);
}

LevelItem* LevelEditorOrganizer::getPrevItem(LevelItem* after) {
    const int at = childIndexOf(after);
    // Covers both an unknown item (-1) and the first child (0). A null argument is unknown too, so
    // it gives null here, whereas `getNextItem()` answers it with the first child.
    return at <= 0 ? nullptr : itemAt(at - 1);
}
