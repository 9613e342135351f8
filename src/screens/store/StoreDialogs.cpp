/*
 * Fills the store's dialogs with text, colours and a preview, then opens them or leads on to
 * another scene. The confirmation and failure dialogs open through one local helper, while the
 * progress dialog runs the same two steps itself because it has a close action to pass on. The
 * confirmation dialog owns a preview cell from show() to hide(). The progress dialog remembers its
 * mode in show(), and launchMode() relies on that.
 */
#include "screens/store/StoreDialogs.h"

#include "audio/MasterAudioModel.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/ui/UIActions.h"
#include "framework/Formatter.h"
#include "playerdata/GameModeModel.h"
#include "screens/GameModeSelectController.h"
#include "screens/store/StoreItemView.h"
#include "stage/TransitionView.h"

ENGINE_REGISTER_COMPONENT(StoreConfirmationDialog);
ENGINE_REGISTER_COMPONENT(PurchaseFailDialog);
ENGINE_REGISTER_COMPONENT(ProgressItemDialog);
ENGINE_REGISTER_COMPONENT(PrizeItemDialog);
ENGINE_REGISTER_UI_ACTION(ProgressItemDialog, launchMode);
ENGINE_REGISTER_UI_ACTION(PrizeItemDialog, launchPrizeWheel);

namespace {

// The preview stays while the dialog fades out.
constexpr float kPreviewLinger = 0.5f;

// Takes the base type, so different dialogs can share it. The object is activated before
// show(true) starts the animated opening.
void open(AlertDialog& dialog) {
    dialog.gameObject()->setActive(true);
    dialog.show(true);
}

} // namespace

void StoreConfirmationDialog::show(const IItemCatalog::InventoryItem& item,
                                   const engine::GameObject* cellTemplate, const IItemCatalog& catalog) {
    // Goes to the local helper with the dialog as argument, not to a method of this class.
    open(*this);
    if (buyButtonText)
        buyButtonText->text = "Buy " + catalog.CatalogKind() + " for " + Formatter::brief(item.cost, "0");
    if (itemViewSlot && cellTemplate) {
        // Empties the slot before the new preview goes in. Detaching lowers childCount at once, so
        // the loop ends no matter when the destruction takes effect: two children give counts 2,
        // 1, 0.
        while (itemViewSlot->childCount() > 0) {
            engine::GameObject* old = itemViewSlot->getChild(0)->gameObject();
            old->transform()->setParent(nullptr, false);
            engine::destroy(old);
        }
        engine::GameObject* preview = engine::instantiate(cellTemplate, itemViewSlot.get());
        itemView = preview;
        // show() is virtual, so a ball, scheme or trail cell draws itself in its own way. The null
        // delegate keeps the preview's buttons from starting a second purchase, and false leaves
        // it unmarked as the item in use.
        if (auto* cell = preview->getComponent<StoreItemView>())
            cell->show(nullptr, item, false);
    } else {
        if (itemViewSlot)
            itemViewSlot->gameObject()->setActive(false);
        // Without a preview, hide() has nothing to destroy.
        itemView = nullptr;
    }
}

// Schedules the preview's end first, then runs the base hide, so the cell is still there during
// the fade. If show() builds a new preview before the delay is over, it empties the slot itself,
// so the old and new cells do not overlap.
void StoreConfirmationDialog::hide(bool animated) {
    if (itemView)
        engine::destroy(itemView.get(), kPreviewLinger);
    AlertDialog::hide(animated);
}

std::string PurchaseFailDialog::itemText(FailReason reason, const std::string& itemKind) {
    switch (reason) {
    case FailReason::StarFail:
        return "You need more stars\n to purchase this " + itemKind + ".";
    case FailReason::ProgressFail:
        return "You must complete more\nlevels to unlock this ball.";
    // NoAdReady has no case of its own and gets this general text.
    default:
        return "Oops! That didn't work.\nPlease try again later.";
    }
}

std::string PurchaseFailDialog::prizeWheelText(FailReason reason) {
    switch (reason) {
    case FailReason::StarFail:
        return "You need more stars\n to spin again.";
    case FailReason::ProgressFail:
        return "You must complete more\nlevels to spin again.";
    default:
        return "Oops! That didn't work.\nPlease try again later.";
    }
}

// This member hides the local open() by name, so the call below needs the leading :: to reach it.
// The text is set first, so the dialog does not open with the previous message.
void PurchaseFailDialog::open(const std::string& text) {
    if (label)
        label->text = text;
    ::open(*this);
}

void PurchaseFailDialog::showFailedItem(FailReason reason, const std::string& itemKind) {
    open(itemText(reason, itemKind));
}

void PurchaseFailDialog::showFailedPrizeWheel(FailReason reason) {
    open(prizeWheelText(reason));
}

void ProgressItemDialog::show(AppModel::Mode mode, bool animated, Action closeAction) {
    gameObject()->setActive(true);
    AlertDialog::show(animated, std::move(closeAction));
    // Kept for launchMode(), which is bound to a button and gets no argument.
    associatedMode = mode;
    const GameModeModel& modes = GameModeModel::Instance();
    if (modeLabel) {
        modeLabel->text = AppModel::ModeName(mode);
        modeLabel->color = modes.getFgColor(mode);
    }
    // Empty entries in the list are skipped, so one unset banner does not stop the others from
    // being tinted.
    for (auto& banner : modeBanner)
        if (banner)
            banner->color = modes.getBgColor(mode);
    if (modeBackdrop)
        modeBackdrop->color = modes.getShadedBgColor(mode);
}

void ProgressItemDialog::launchMode() {
    MasterAudioModel::playButtonTap();
    // The request is left before the scene load begins, so that it is already in place when the
    // mode screen comes up.
    GameModeSelectController::requestJumpTo(associatedMode, 0);
    TransitionView::LoadScene(AppModel::ModeSelectScene(), true);
}

void PrizeItemDialog::launchPrizeWheel() {
    MasterAudioModel::playButtonTap();
    TransitionView::LoadScene(AppModel::PrizeWheelScene(), true);
}
