#include "levels/LevelLayoutModel.h"

#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "levels/LevelItem.h"

ENGINE_REGISTER_COMPONENT(LevelLayoutModel);

void LevelLayoutModel::awake() {
    Instance = this;
}

void LevelLayoutModel::onDestroy() {
    if (Instance.get() == this)
        Instance = nullptr;
}

void LevelLayoutModel::spawnLevel() {
    if (mStartItem || !startItemPrefab)
        return;
    engine::Transform* parent = levelParent ? levelParent->transform() : transform();
    mStartItem = engine::instantiate(startItemPrefab.get(), parent);
}

void LevelLayoutModel::addCatalogPrefabs(const std::vector<engine::Ref<engine::GameObject>>& prefabs) {
    for (size_t i = 0; i < prefabs.size(); ++i) {
        if (!prefabs[i]) {
            engine::Log::error("null entry #" + std::to_string(i) + " in catalog ");
            catalogs.emplace_back();
            continue;
        }
        catalogs.emplace_back(engine::instantiate(prefabs[i].get(), transform()));
    }
}

void LevelLayoutModel::blockItemsWithColor(ColorModel::Preset preset) {
    using P = ColorModel::Preset;
    const bool play = preset == P::Blue || preset == P::Gold || preset == P::Pink || preset == P::Purple;
    blockedColor = play ? preset : P::None;
}

engine::Vec3 LevelLayoutModel::getSafeLocation(engine::Vec3 fromPos, LevelItem* fromItem) {
    if (fromItem)
        return fromItem->transform()->position();
    return fromPos;
}
