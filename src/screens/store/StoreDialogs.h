#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/AlertDialog.h"
#include "framework/AppModel.h"
#include "playerdata/IItemCatalog.h"

class StoreItemView;

// Asks before a purchase, with a preview cell of the item and its price on the buy button.
class StoreConfirmationDialog : public AlertDialog {
public:
    engine::Ref<engine::Transform> itemViewSlot;
    engine::Ref<engine::Text> buyButtonText;
    engine::Ref<engine::GameObject> itemView;

    template <class F> static void fields(F& f) {
        AlertDialog::fields(f);
        f("itemViewSlot", &StoreConfirmationDialog::itemViewSlot);
        f("buyButtonText", &StoreConfirmationDialog::buyButtonText);
    }

    using AlertDialog::show;
    void show(const IItemCatalog::InventoryItem& item, const engine::GameObject* cellTemplate,
              const IItemCatalog& catalog);
    void hide(bool animated) override;
};

// Tells why a purchase or a paid spin did not happen.
class PurchaseFailDialog : public AlertDialog {
public:
    enum class FailReason : int32_t { StarFail = 0, ProgressFail = 1, NoAdReady = 2 };

    engine::Ref<engine::Text> label;

    template <class F> static void fields(F& f) {
        AlertDialog::fields(f);
        f("label", &PurchaseFailDialog::label);
    }

    void showFailedItem(FailReason reason, const std::string& itemKind);
    void showFailedPrizeWheel(FailReason reason);
    static std::string itemText(FailReason reason, const std::string& itemKind);
    static std::string prizeWheelText(FailReason reason);

private:
    void open(const std::string& text);
};

// Shown for a mode reward ball not earned yet: names the mode and leads to its levels.
class ProgressItemDialog : public AlertDialog {
public:
    engine::Ref<engine::Text> modeLabel;
    std::vector<engine::Ref<engine::Image>> modeBanner;
    engine::Ref<engine::Image> modeBackdrop;
    AppModel::Mode associatedMode = AppModel::Mode::ClassicChallenge;

    template <class F> static void fields(F& f) {
        AlertDialog::fields(f);
        f("modeLabel", &ProgressItemDialog::modeLabel);
        f("modeBanner", &ProgressItemDialog::modeBanner);
        f("modeBackdrop", &ProgressItemDialog::modeBackdrop);
    }

    using AlertDialog::show;
    void show(AppModel::Mode mode, bool animated, Action closeAction);
    void launchMode();
};

// Shown for a prize ball not won yet: leads to the prize wheel.
class PrizeItemDialog : public AlertDialog {
public:
    template <class F> static void fields(F& f) { AlertDialog::fields(f); }

    void launchPrizeWheel();
};
