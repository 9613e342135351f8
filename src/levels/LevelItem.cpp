#include "levels/LevelItem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/ComponentRegistry.h"
#include "engine/math/Mathf.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/VisibilityGroup.h"
#include "items/Collectible.h"

ENGINE_REGISTER_COMPONENT(LevelItem);

LevelItem::LevelItem() = default;

LevelItem::~LevelItem() {
    leaveActiveItems();
}

// ---- life cycle ----

void LevelItem::awake() {
    mTransform = transform();
    gatherCollectibles();
}

void LevelItem::onEnable() {
    joinActiveItems();
    enableInstance();
}

void LevelItem::onDisable() {
    leaveActiveItems();
    disableInstance();
}

void LevelItem::start() {
    // Something for the renderer to report visibility through, even on an item without artwork.
    if (!getComponent<engine::SpriteRenderer>())
        gameObject()->addComponent<engine::SpriteRenderer>();
    startInstance();
}

void LevelItem::onDestroy() {
    disposeCullingGroup();
}

// ---- the active list ----

void LevelItem::joinActiveItems() {
    if (std::find(ActiveItems.begin(), ActiveItems.end(), this) != ActiveItems.end())
        return;
    ActiveItems.push_back(this);
    ActiveItemsSorted = false;
}

void LevelItem::leaveActiveItems() {
    auto it = std::find(ActiveItems.begin(), ActiveItems.end(), this);
    if (it == ActiveItems.end())
        return;
    ActiveItems.erase(it);
    ActiveItemsSorted = false;
}

void LevelItem::pauseAll() {
    for (LevelItem* item : ActiveItems)
        item->pauseItem();
}

void LevelItem::unpauseAll() {
    for (LevelItem* item : ActiveItems)
        item->unpauseItem();
}

void LevelItem::SortItems() {
    if (ActiveItemsSorted)
        return;
    std::stable_sort(ActiveItems.begin(), ActiveItems.end(),
                     [](const LevelItem* a, const LevelItem* b) { return CompareItemHeight(a, b) < 0; });
    ActiveItemsSorted = true;
}

int LevelItem::CompareItemHeight(const LevelItem* a, const LevelItem* b) {
    if (a == b)
        return 0;
    const float d = a->getPosition().y - b->getPosition().y;
    if (std::fabs(d) <= std::numeric_limits<float>::denorm_min())
        return 0;
    return d > 0.0f ? 1 : -1;
}

int LevelItem::CompareItemHeightInverted(const LevelItem* a, const LevelItem* b) {
    return -CompareItemHeight(a, b);
}

int LevelItem::CompareItemSpawnLevel(const LevelItem* a, const LevelItem* b) {
    if (a == b)
        return 0;
    const float sa = std::nearbyint(a->endlessStartEnd.x), sb = std::nearbyint(b->endlessStartEnd.x);
    return sa < sb ? -1 : sa > sb ? 1 : 0;
}

// ---- placement ----

engine::Vec3 LevelItem::getPosition() const {
    return transform()->position();
}

engine::Vec3 LevelItem::getPositionEnd(engine::Vec3 layoutDir) const {
    return getPosition() + layoutDir * (size * 0.5f);
}

engine::Vec3 LevelItem::getPositionStart(engine::Vec3 layoutDir) const {
    return getPosition() - layoutDir * (size * 0.5f);
}

engine::Vec3 LevelItem::setPosition(engine::Vec3 start, engine::Vec3 layoutDir) {
    transform()->setPosition(start + layoutDir * (size * 0.5f));
    return getPosition();
}

bool LevelItem::containsPosition(engine::Vec3 pos) const {
    return (getPosition() - pos).magnitude() < size * 0.5f;
}

void LevelItem::getEndlessBounds(engine::Vec2& boundMin, engine::Vec2& boundMax) const {
    const engine::Vec3 p = getPosition();
    const float h = size * 0.5f;
    boundMin = {p.x - h, p.y - h};
    boundMax = {p.x + h, p.y + h};
}

void LevelItem::gatherCollectibles() {
    for (Collectible* c : gameObject()->getComponentsInChildren<Collectible>(false)) {
        if (c->type == Collectible::Type::Star)
            collectStars.emplace_back(c);
        else if (c->type == Collectible::Type::Prismhop && !collectSwitch)
            collectSwitch = c;
    }
}

void LevelItem::updateFromEntry(const LevelLayoutLoader::ObstacleEntry* entry) {
    if (!entry)
        return;
    if (entry->size)
        size = *entry->size;
    if (entry->customDiff)
        customDifficulty = *entry->customDiff;
    if (entry->pos) {
        startPos = *entry->pos;
        transform()->setPosition(startPos);
    }
    if (entry->rot) {
        startAngles = *entry->rot;
        transform()->setEulerAngles(startAngles);
    }
    if (entry->scale) {
        startScale = *entry->scale;
        transform()->setLocalScale(startScale);
    }
    if (entry->forceColor)
        endlessForceSwitch = *entry->forceColor;
}

void LevelItem::copyFrom(const LevelItem& other) {
    spawnName = other.spawnName;
    catalogGroup = other.catalogGroup;
    endlessForceSwitch = other.endlessForceSwitch;
    endlessForceStar = other.endlessForceStar;
    endlessStartEnd = other.endlessStartEnd;
    endlessMediumHard = other.endlessMediumHard;
    endlessAvailable = other.endlessAvailable;
    endlessCanReverse = other.endlessCanReverse;
    endlessCanFlip = other.endlessCanFlip;
    isSafe = other.isSafe;
    size = other.size;
    cullingBuffer = other.cullingBuffer;
    customDifficulty = other.customDifficulty;
    startPos = other.startPos;
    startAngles = other.startAngles;
    startScale = other.startScale;
}

// ---- range ----

void LevelItem::setCullingGroup(engine::Camera* camera) {
    disposeCullingGroup();
    cullGroup = std::make_unique<engine::VisibilityGroup>();
    cullGroup->setTargetCamera(camera);
    const engine::Vec3 up{0.0f, 1.0f, 0.0f};
    const engine::Vec3 s = getPositionStart(up), e = getPositionEnd(up);
    cullPos = (s + e) * 0.5f;
    cullRad = cullingBuffer + (e - s).magnitude() * 0.5f;
    std::vector<engine::BoundingSphere> spheres(4);
    spheres[0] = {cullPos, cullRad};
    cullGroup->setBoundingSpheres(std::move(spheres));
    cullGroup->setBoundingSphereCount(1);
    engine::Ref<LevelItem> self(this);
    cullGroup->onStateChanged = [self](const engine::VisibilityEvent& ev) {
        LevelItem* item = self.get();
        if (!item)
            return;
        if (ev.hasBecomeInvisible())
            item->setOutOfRange();
        else if (ev.hasBecomeVisible())
            item->setInRange();
    };
    setOutOfRange();
}

void LevelItem::disposeCullingGroup() {
    if (!cullGroup)
        return;
    cullGroup->dispose();
    cullGroup.reset();
}

void LevelItem::checkVisibleBounds(engine::Camera* camera, engine::Vec2 camBounds, float tolerance) {
    const float y = getPosition().y;
    const float reach = size + tolerance;
    const float low = y - reach, high = y + reach;
    const bool covers = camBounds.x <= low && camBounds.y >= high;
    const bool bottomInside = camBounds.x >= low && camBounds.x <= high;
    const bool topInside = camBounds.y >= low && camBounds.y <= high;
    if (covers || bottomInside || topInside)
        setInRange();
    else
        setOutOfRange();
}

void LevelItem::setInRange() {
    inRange = true;
}

void LevelItem::setOutOfRange() {
    inRange = false;
}
