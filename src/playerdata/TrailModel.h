#pragma once
#include <string>
#include <vector>

#include "playerdata/CatalogItems.h"
#include "playerdata/ItemCatalog.h"

// The catalogue of trails; the chosen trail dresses the ball over its skin's own trail.
class TrailModel : public ItemCatalog<CatalogItems::TrailItem> {
public:
    using TrailItem = CatalogItems::TrailItem;

    // The catalogue that woke last; none once it is destroyed.
    static inline engine::Ref<TrailModel> Instance;

    std::vector<TrailItem> allTrails;

    template <class F> static void fields(F& f) {
        f("catalogue", &TrailModel::catalogue);
        f("allTrails", &TrailModel::allTrails);
        f("currentIndex", &TrailModel::currentIndex);
        f("currentItemID", &TrailModel::currentItemID);
    }

    void awake() override;
    void onDestroy() override;

    std::string CatalogKind() const override { return "trail"; }
    std::vector<const TrailItem*> getTrails(Availability availability, bool ownedOnly) const {
        return itemsWhere({availability}, ownedOnly);
    }
    std::vector<const TrailItem*> getTrails(const std::vector<Availability>& avails, bool ownedOnly) const {
        return itemsWhere(avails, ownedOnly);
    }
    int getNumTrails(bool ownedOnly) const { return countItems(ownedOnly); }
    void buyDefaultTrail() { buyDefault(); }
    void activateItem(const std::string& itemID) override;
    // The entry whose id is the current one, or none.
    const TrailItem* getCustomTrail() const { return getItem(currentItemID); }

protected:
    std::vector<TrailItem>& entries() override { return allTrails; }
    const std::vector<TrailItem>& entries() const override { return allTrails; }
    std::string storedChoice() const override;
    void storeChoice(const std::string& itemID) override;
    TrailItem builtInDefault() const override;
};
