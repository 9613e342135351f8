/*
 * Holds placement and removal steps in which some vertical stacks differ from the classic one, and
 * the factory that picks a stack by style. The work is done by the inherited stackItem and
 * removePassedItems; the code here chooses their direction and offset.
 */
#include "levels/LevelLayoutDelegateStackVertVariants.h"

#include "levels/LevelItem.h"
#include "stage/PrismhopCamera.h"

int LevelLayoutDelegateStackVertConstantMotion::countEndlessItemsToRemove(
    PrismhopCamera* cam, const std::vector<LevelItem*>& items, ILevelLayoutGameDelegate* gameDelegate) {
    // Without a camera there is no view to have passed, so nothing is removed.
    if (!cam)
        return 0;
    return removePassedItems(cam->getVisibleBounds(), items, gameDelegate, 1.0f);
}

void LevelLayoutDelegateStackVertConstantMotionMultipath::placeNextItem(
    LevelItem* item, const std::vector<LevelItem*>& activeItems, int index, int total) {
    if (!item)
        return;
    stackItem(item, false, 1.0f, item->startPos);
}

int LevelLayoutDelegateStackVertConstantMotionInvertedNoSwitch::countEndlessItemsToRemove(
    PrismhopCamera* cam, const std::vector<LevelItem*>& items, ILevelLayoutGameDelegate* gameDelegate) {
    if (!cam)
        return 0;
    // The sign -1 goes with the descending course, just as stackItem gets -1.0f for that
    // direction.
    return removePassedItems(cam->getVisibleBounds(), items, gameDelegate, -1.0f);
}

// Each call makes a fresh delegate, and the result is never null, since an unlisted style falls to
// the default.
std::shared_ptr<LevelLayoutDelegateStackVert> makeStackLayoutDelegate(LevelLayoutStyle style) {
    switch (style) {
    case LevelLayoutStyle::StackVerticalInverted:
        return std::make_shared<LevelLayoutDelegateStackVertInverted>();
    case LevelLayoutStyle::StackVerticalNoGap:
        return std::make_shared<LevelLayoutDelegateStackVertNoGap>();
    case LevelLayoutStyle::StackVerticalConstantMotion:
        return std::make_shared<LevelLayoutDelegateStackVertConstantMotion>();
    case LevelLayoutStyle::StackVerticalConstantMotionInverted:
        return std::make_shared<LevelLayoutDelegateStackVertConstantMotionInverted>();
    case LevelLayoutStyle::StackVerticalConstantMotionInvertedNoSwitch:
        return std::make_shared<LevelLayoutDelegateStackVertConstantMotionInvertedNoSwitch>();
    case LevelLayoutStyle::StackVerticalConstantMotionMultipath:
        return std::make_shared<LevelLayoutDelegateStackVertConstantMotionMultipath>();
    default:
        return std::make_shared<LevelLayoutDelegateStackVert>();
    }
}
