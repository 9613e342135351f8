#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "playerdata/CatalogItems.h"
#include "playerdata/ItemCatalog.h"

// The catalogue of colour schemes: a bought scheme replaces the four ball colours and the
// background of play; the free default keeps the standard palette.
class SchemeModel : public ItemCatalog<CatalogItems::SchemeItem> {
public:
    using SchemeItem = CatalogItems::SchemeItem;

    static inline engine::Ref<SchemeModel> Instance;

    std::vector<SchemeItem> allSchemes;

    template <class F> static void fields(F& f) {
        f("catalogue", &SchemeModel::catalogue);
        f("allSchemes", &SchemeModel::allSchemes);
        f("currentIndex", &SchemeModel::currentIndex);
        f("currentItemID", &SchemeModel::currentItemID);
    }

    void awake() override;
    void onDestroy() override;

    std::string CatalogKind() const override { return "scheme"; }
    std::vector<const SchemeItem*> getSchemes(Availability availability, bool ownedOnly) const {
        return itemsWhere({availability}, ownedOnly);
    }
    std::vector<const SchemeItem*> getSchemes(const std::vector<Availability>& avails, bool ownedOnly) const {
        return itemsWhere(avails, ownedOnly);
    }
    int getNumSchemes(bool ownedOnly) const { return countItems(ownedOnly); }
    void buyDefaultScheme() { buyDefault(); }
    // Blue, gold, pink and purple of the current scheme; none for a free scheme (the standard palette).
    std::optional<std::array<engine::Color, 4>> getColorScheme() const;
    engine::Color getBackgroundColor() const;

protected:
    std::vector<SchemeItem>& entries() override { return allSchemes; }
    const std::vector<SchemeItem>& entries() const override { return allSchemes; }
    std::string storedChoice() const override;
    void storeChoice(const std::string& itemID) override;
    SchemeItem builtInDefault() const override;
};
