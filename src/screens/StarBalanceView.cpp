/*
 * Writes the star count into a label, touching the text just when the number changes.
 */
#include "screens/StarBalanceView.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Text.h"
#include "framework/Formatter.h"
#include "playerdata/Inventory.h"

ENGINE_REGISTER_COMPONENT(StarBalanceView);

void StarBalanceView::refresh() {
    const int balance = Inventory::Instance().getCurrency(Inventory::Currency::Stars);
    // mShown starts at -1, so a first balance of 0 is still written.
    if (!label || balance == mShown)
        return;
    mShown = balance;
    label->setText(Formatter::commaSep(balance));
}
