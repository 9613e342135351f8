#pragma once
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "meta/IItemCatalog.h"

// The part every cosmetic catalogue shares: the designer's item list (from its data document),
// the current choice restored from the settings at wake-up, the default grant and the queries.
// Item derives from Inventory::InventoryItem; entry 0 is the free default.
template <class Item> class ItemCatalog : public engine::Behaviour, public IItemCatalog {
public:
    // The designer's list as a data document (a JSON list of items); replaces the items when set.
    std::shared_ptr<engine::TextAsset> catalogue;
    int32_t currentIndex = 0;
    std::string currentItemID;

    // The first entry with the id, or none.
    const Item* getItem(const std::string& itemID) const {
        for (const Item& item : entries())
            if (item.itemID == itemID)
                return &item;
        return nullptr;
    }
    // The first entry with the id; 0 when none has it.
    int getItemIndex(const std::string& itemID) const {
        const auto& list = entries();
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].itemID == itemID)
                return static_cast<int>(i);
        return 0;
    }
    std::vector<const Item*> itemsWhere(const std::vector<Availability>& avails, bool ownedOnly) const {
        std::vector<const Item*> out;
        for (const Item& item : entries())
            if (std::find(avails.begin(), avails.end(), item.avail) != avails.end() &&
                (!ownedOnly || Inventory::Instance().checkItemOwned(item.itemID)))
                out.push_back(&item);
        return out;
    }
    int countItems(bool ownedOnly) const {
        if (!ownedOnly)
            return static_cast<int>(entries().size());
        return static_cast<int>(std::count_if(entries().begin(), entries().end(), [](const Item& item) {
            return Inventory::Instance().checkItemOwned(item.itemID);
        }));
    }
    const Item& currentItem() const { return entries()[static_cast<size_t>(currentIndex)]; }

    // IItemCatalog
    void buyDefault() override {
        const Item& first = entries().front();
        if (!Inventory::Instance().checkItemOwned(first.itemID))
            Inventory::Instance().buyItem(first, Inventory::Currency::Stars, CatalogKind(), true);
    }
    std::vector<const InventoryItem*> getItems(Availability availability, bool ownedOnly) const override {
        return getItems(std::vector<Availability>{availability}, ownedOnly);
    }
    std::vector<const InventoryItem*> getItems(const std::vector<Availability>& avails,
                                               bool ownedOnly) const override {
        const auto typed = itemsWhere(avails, ownedOnly);
        return std::vector<const InventoryItem*>(typed.begin(), typed.end());
    }
    int getNumItems(bool ownedOnly) const override { return countItems(ownedOnly); }
    const InventoryItem* getItemById(const std::string& itemID) const override { return getItem(itemID); }
    std::string getCurrentId() const override { return currentItemID; }
    void activateItem(const std::string& itemID) override {
        storeChoice(itemID);
        if (!getItem(itemID))
            engine::Log::warning(CatalogKind() + " catalogue has no item " + itemID +
                                 "; the default is current");
        select(getItemIndex(itemID));
    }

protected:
    virtual std::vector<Item>& entries() = 0;
    virtual const std::vector<Item>& entries() const = 0;
    // The stored choice, and storing a new one, in the settings.
    virtual std::string storedChoice() const = 0;
    virtual void storeChoice(const std::string& itemID) = 0;
    // The free item used when the designer's list is missing or empty.
    virtual Item builtInDefault() const = 0;

    // Wake-up: read the list, restore the stored choice (an unknown one selects entry 0 and stays
    // stored as it was) and grant the default.
    void wake() {
        loadCatalogue();
        select(getItemIndex(storedChoice()));
        buyDefault();
    }

private:
    void select(int index) {
        currentIndex = index;
        currentItemID = entries()[static_cast<size_t>(index)].itemID;
    }
    void loadCatalogue() {
        auto& list = entries();
        if (catalogue) {
            engine::ReadContext ctx;
            ctx.document = catalogue->path();
            ctx.templateResolver = [](const engine::Json& value) -> engine::Object* {
                return value["template"].is_string()
                           ? engine::Templates::get(value["template"].get<std::string>())
                           : nullptr;
            };
            const engine::Json doc = engine::Json::parse(catalogue->text(), nullptr, false);
            if (doc.is_discarded() || !engine::FieldTraits<std::vector<Item>>::read(doc, list, ctx))
                engine::Log::error(catalogue->path() + ": not a list of " + CatalogKind() + " items");
            for (auto& fixup : ctx.takeFixups())
                fixup();
        }
        if (list.empty()) {
            engine::Log::error("The " + CatalogKind() + " catalogue has no items; only the built-in default");
            list.push_back(builtInDefault());
        }
    }
};
