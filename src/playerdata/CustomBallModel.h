#pragma once
#include <string>
#include <vector>

#include "playerdata/CatalogItems.h"
#include "playerdata/ItemCatalog.h"

// The catalogue of ball skins; the current skin dresses the player's ball in play.
class CustomBallModel : public ItemCatalog<CatalogItems::BallItem> {
public:
    using BallItem = CatalogItems::BallItem;

    // The catalogue that woke last; none once it is destroyed.
    static inline engine::Ref<CustomBallModel> Instance;

    std::vector<BallItem> allBalls;

    template <class F> static void fields(F& f) {
        f("catalogue", &CustomBallModel::catalogue);
        f("allBalls", &CustomBallModel::allBalls);
        f("currentIndex", &CustomBallModel::currentIndex);
        f("currentItemID", &CustomBallModel::currentItemID);
    }

    void awake() override;
    void onDestroy() override;

    std::string CatalogKind() const override { return "ball"; }
    std::vector<const BallItem*> getBalls(Availability availability, bool ownedOnly) const {
        return itemsWhere({availability}, ownedOnly);
    }
    std::vector<const BallItem*> getBalls(const std::vector<Availability>& avails, bool ownedOnly) const {
        return itemsWhere(avails, ownedOnly);
    }
    int getNumBalls(bool ownedOnly) const { return countItems(ownedOnly); }
    void buyDefaultBall() { buyDefault(); }
    const BallItem& getCurrentBall() const { return currentItem(); }
    // The stars paid for an owned store ball; 0 for a ball won, granted or not owned.
    static int paidForBall(const BallItem& item);
    int spentOnBalls() const;

protected:
    std::vector<BallItem>& entries() override { return allBalls; }
    const std::vector<BallItem>& entries() const override { return allBalls; }
    std::string storedChoice() const override;
    void storeChoice(const std::string& itemID) override;
    BallItem builtInDefault() const override;
};
