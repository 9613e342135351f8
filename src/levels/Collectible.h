#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "engine/core/Routine.h"
#include "levels/LevelItem.h"

namespace engine {
class Collider2D;
class ParticleSystem;
class Sprite;
class SpriteRenderer;
} // namespace engine
class ICollectibleDelegate;

// A collectible level item: the colour switcher, the star and the modes' pick-ups. It shows its item
// while available, reports touches to its delegate (the game controller), fades away when consumed
// and can come back on a timer. Its kind is also what a ball carrying a power-up object remembers and
// hands back when the power-up runs out.
class Collectible : public LevelItem {
public:
    enum class Type : int32_t {
        Prismhop = 0,
        Star = 1,
        TavoraFireball = 2,
        LaunchNode = 3,
        LaunchBonusTrigger = 4,
        BrickPowerupGrow = 5,
        BrickPowerupShrink = 6,
        BrickPowerupFast = 7,
        BrickPowerupSlow = 8,
        BrickPowerupMultiball = 9,
        BrickPowerupShooter = 10,
        BrickPowerupSpike = 11,
        BrickPowerupSwitch = 12,
        BrickPowerupMagnet = 13,
        BrickPowerupRocket = 14,
        BrickPowerupReset = 15,
        ReboundTriggerEnd = 16,
        SummerSubmarine = 17,
        SummerJellyfish = 18,
        WorldCupPlayerNode = 19,
        WorldCupTargetRange = 20,
        BrickPowerupTavora = 21,
        BrickPowerupBomb = 22,
        BrickPowerupLaserVertical = 23,
        BrickPowerupLaserHorizontal = 24,
        BrickPowerupLaserCross = 25,
        KeyPiece = 26,
        Unlockable = 27,
        OneTimeCollect = 28,
        MultiRocket = 29,
    };
    enum class CollectMode : int32_t { Ball = 0, Paddle = 1, BothBallAndPaddle = 2 };
    enum class SpawnMode : int32_t { All = 0, EndlessOnly = 1, NotEndless = 2 };
    using CollectiblePredicate = std::function<bool(Collectible*)>;

    // Every enabled collectible that is active in the current mode, in order of enabling.
    static inline std::vector<Collectible*> ActiveSpawners;
    // While set, enabling and disabling collectibles leave ActiveSpawners as it is.
    static inline bool isOverriding = false;
    // The receiver of a scene without a game scene controller (the physics test scene sets itself).
    static inline engine::Ref<ICollectibleDelegate> sceneDelegate;

    engine::Ref<engine::GameObject> item;
    std::vector<engine::Ref<engine::ParticleSystem>> activeParticles;
    engine::Ref<engine::GameObject> itemPrefabReplacement;
    bool itemPrefabSpawned = false;
    bool autoSpawn = true;
    bool resetItemOnSpawn = false;
    engine::Ref<engine::Collider2D> mCol;
    bool setColor = false;
    std::vector<engine::Ref<engine::SpriteRenderer>> sprites;
    engine::Ref<engine::SpriteRenderer> sprite;
    Type type = Type::Prismhop;
    bool overrideType = false;
    bool blockAutoSpawn = false;
    Type typeOverride = Type::Prismhop;
    engine::Ref<engine::GameObject> itemOverride;
    engine::Ref<engine::SpriteRenderer> itemOverrideSprite;
    int collectCount = 1;
    engine::Ref<engine::GameObject> collectFx;
    bool consumed = false;
    bool respawnAfterCollect = false;
    float timeToRespawn = 20.0f;
    float respawnTime = 0.0f;
    bool allowBonusUpgrade = true;
    CollectMode collectMode = CollectMode::Ball;
    bool allowPhysicalObstacleCollects = false;
    // The level's progress bit set when a star is collected outside endless play; 0 = none.
    int32_t levelFlag = 0;
    engine::Ref<engine::GameObject> replaceIfCollected;
    SpawnMode spawnMode = SpawnMode::All;
    std::vector<ColorModel::Preset> colorTypes;
    engine::Ref<ICollectibleDelegate> gameDelegate;

    template <class F> static void fields(F& f) {
        LevelItem::fields(f);
        f("item", &Collectible::item);
        f("activeParticles", &Collectible::activeParticles);
        f("itemPrefabReplacement", &Collectible::itemPrefabReplacement);
        f("autoSpawn", &Collectible::autoSpawn);
        f("resetItemOnSpawn", &Collectible::resetItemOnSpawn);
        f("setColor", &Collectible::setColor);
        f("sprites", &Collectible::sprites);
        f("sprite", &Collectible::sprite);
        // "type" names the component itself in a document.
        f("collectType", &Collectible::type);
        f("blockAutoSpawn", &Collectible::blockAutoSpawn);
        f("collectCount", &Collectible::collectCount);
        f("collectFx", &Collectible::collectFx);
        f("respawnAfterCollect", &Collectible::respawnAfterCollect);
        f("timeToRespawn", &Collectible::timeToRespawn);
        f("allowBonusUpgrade", &Collectible::allowBonusUpgrade);
        f("collectMode", &Collectible::collectMode);
        f("allowPhysicalObstacleCollects", &Collectible::allowPhysicalObstacleCollects);
        f("levelFlag", &Collectible::levelFlag);
        f("replaceIfCollected", &Collectible::replaceIfCollected);
        f("spawnMode", &Collectible::spawnMode);
        f("colorTypes", &Collectible::colorTypes);
    }

    // Replaces the level item's enable and disable steps: collectibles are not in ActiveItems.
    void onEnable() override;
    void onDisable() override;
    void startInstance() override;
    void updateFromEntry(const LevelLayoutLoader::ObstacleEntry* entry) override;
    void onTriggerEnter2D(engine::Collider2D* other) override;

    static void respawnAll();
    static void respawnAllType(Type kind);
    static void clearAllOverrides(const CollectiblePredicate& predicate = {});

    virtual bool isActive() const;
    bool isAvailable() const { return !consumed; }
    virtual void consumeItem();
    virtual void refreshItem();
    virtual void spawnItem(bool animated);
    virtual void triggerEntered(engine::Collider2D* other, engine::Collider2D* triggerObj);
    void despawnItem();
    void cancelRespawn();

    bool setOverrideItem(engine::GameObject* newItem, bool forced, float overrideItemAlpha);
    void clearOverrideItem();
    void setOverrideType(Type newType) {
        overrideType = true;
        typeOverride = newType;
    }

    engine::Vec3 getCollectPosition() const;
    // The override object's count when it is a collectible, else the item's own.
    int getCollectCount() const;
    engine::GameObject* getCollectFx() const;
    void setItemAlpha(float alpha);
    void setItemColor(engine::Color colour);
    // Depth first over the node's subtree (this object's when none), children before the node.
    void enableColliders(bool state, engine::GameObject* node = nullptr);
    void enableRenderers(bool state, engine::GameObject* node = nullptr);
    // A collection by the mode itself, without ball or paddle.
    void autoCollect();
    void setupTriggers(engine::GameObject* parent);
    // The unlockables below it answer to this collectible and remember its collect count.
    void setupUnlockables(engine::GameObject* parent);
    void setupDelegate();
    void setupSprites();

private:
    void showItem(bool shown);
    void playParticles(bool play);
    void setExtraSpritesAlpha(float alpha);
    engine::Routine respawnRoutine();

    engine::RoutineHandle mRespawn;
    std::vector<engine::RoutineHandle> mFades;
};

// Widens a collectible's touch area to another collider below it.
class CollectibleTrigger : public engine::Behaviour {
public:
    engine::Ref<Collectible> parent;
    engine::Ref<engine::Collider2D> mCol;

    void start() override;
    void onTriggerEnter2D(engine::Collider2D* other) override;
};

// A collectible whose kind and picture are set at run time.
class CollectiblePowerup : public Collectible {
public:
    void setPowerup(Type newType, std::shared_ptr<engine::Sprite> newSprite);
};
