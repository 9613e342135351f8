#pragma once
#include <string>
#include <vector>

#include "playerdata/Inventory.h"

// What the store and the reward screens ask of any cosmetic catalogue (balls, schemes, trails).
// Lists keep catalogue order; ids are compared exactly.
class IItemCatalog {
public:
    using InventoryItem = Inventory::InventoryItem;
    using Availability = InventoryItem::Availability;

    virtual ~IItemCatalog() = default;
    // "ball", "scheme" or "trail": also the purchase class of the inventory.
    virtual std::string CatalogKind() const = 0;
    // Buys entry 0 when the inventory does not own it yet.
    virtual void buyDefault() = 0;
    virtual std::vector<const InventoryItem*> getItems(Availability availability, bool ownedOnly) const = 0;
    virtual std::vector<const InventoryItem*> getItems(const std::vector<Availability>& avails,
                                                       bool ownedOnly) const = 0;
    virtual int getNumItems(bool ownedOnly) const = 0;
    virtual const InventoryItem* getItemById(const std::string& itemID) const = 0;
    virtual std::string getCurrentId() const = 0;
    virtual void activateItem(const std::string& itemID) = 0;
};
