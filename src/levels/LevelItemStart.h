#pragma once
#include <vector>

#include "engine/math/Vec3.h"
#include "levels/LevelItem.h"

namespace engine {
class Camera;
}

// Items whose origin is their bottom (the item reaches `size` along its own up axis) or their left end
// (it reaches `size` along its own right axis, for levels that run sideways).
namespace PivotGeometry {
engine::Vec3 bottomEnd(const LevelItem& item);
engine::Vec3 leftEnd(const LevelItem& item);
// A box twice the item's extent around the middle of its start and end.
void bottomBounds(const LevelItem& item, engine::Vec2& boundMin, engine::Vec2& boundMax);
// From its start to its end, as they are.
void leftBounds(const LevelItem& item, engine::Vec2& boundMin, engine::Vec2& boundMax);
// In range while the camera stands within its visible radius + the item's size + tolerance of the
// item's position, for items of courses that wind in every direction.
void checkCameraDistance(LevelItem& item, engine::Camera* camera, float tolerance);
// The switcher's colours from the item's forced colour.
std::vector<ColorModel::Preset> switcherColors(ColorModel::Preset forced);
} // namespace PivotGeometry

// The first item of a level: where the ball starts, where the level title stands and how many obstacle
// colour channels the level has. Endless play's start item carries the first forced colour.
class LevelItemStart : public LevelItem {
public:
    engine::Ref<engine::GameObject> titleParent;
    // In the item's local frame.
    engine::Vec3 titleOffset;
    engine::Vec3 ballOffset{0.0f, 0.25f, 0.0f};
    int levelChannels = 2;

    template <class F> static void fields(F& f) {
        LevelItem::fields(f);
        f("titleParent", &LevelItemStart::titleParent);
        f("titleOffset", &LevelItemStart::titleOffset);
        f("ballOffset", &LevelItemStart::ballOffset);
        f("levelChannels", &LevelItemStart::levelChannels);
    }

    bool isStart() const override { return true; }
    void setAlpha(float newAlpha) override {}
    void updateFromEntry(const LevelLayoutLoader::ObstacleEntry* entry) override;

    virtual engine::Vec3 getTitlePosition() const { return transform()->transformPoint(titleOffset); }
    void hideTitle() {
        if (titleParent)
            titleParent->setActive(false);
    }
    // Follows a palette change: every colour part below the item paints itself again.
    void colorCorrection();
};

class LevelItemStartBottomPivot : public LevelItemStart {
public:
    engine::Vec3 getPositionStart(engine::Vec3) const override { return getPosition(); }
    engine::Vec3 getPositionEnd(engine::Vec3) const override { return PivotGeometry::bottomEnd(*this); }
    engine::Vec3 setPosition(engine::Vec3 start, engine::Vec3) override;
    void getEndlessBounds(engine::Vec2& boundMin, engine::Vec2& boundMax) const override {
        PivotGeometry::bottomBounds(*this, boundMin, boundMax);
    }
};

class LevelItemStartLeftPivot : public LevelItemStart {
public:
    engine::Vec3 getPositionStart(engine::Vec3) const override { return getPosition(); }
    engine::Vec3 getPositionEnd(engine::Vec3) const override { return PivotGeometry::leftEnd(*this); }
    engine::Vec3 setPosition(engine::Vec3 start, engine::Vec3) override;
    void getEndlessBounds(engine::Vec2& boundMin, engine::Vec2& boundMax) const override {
        PivotGeometry::leftBounds(*this, boundMin, boundMax);
    }
};

// The last item of a level: the finish line and the second title; its stars never become bonus
// pick-ups.
class LevelItemEnd : public LevelItem {
public:
    engine::Vec3 titleOffset;
    engine::Ref<engine::Transform> finishLine;

    template <class F> static void fields(F& f) {
        LevelItem::fields(f);
        f("titleOffset", &LevelItemEnd::titleOffset);
        f("finishLine", &LevelItemEnd::finishLine);
    }

    bool isEnd() const override { return true; }
    void setAlpha(float newAlpha) override {}
    void startInstance() override;
    void updateFromEntry(const LevelLayoutLoader::ObstacleEntry* entry) override;
    virtual engine::Vec3 getTitlePosition() const { return transform()->transformPoint(titleOffset); }

    // Every collectible below the item keeps its plain form.
    static void disableStarChildrenAspirations(LevelItem& item);
};

// An item whose position is its bottom; it can colour its switcher from its forced colour.
class LevelItemBottomPivot : public LevelItem {
public:
    bool useEndlessSwitchColor = false;

    template <class F> static void fields(F& f) {
        LevelItem::fields(f);
        f("useEndlessSwitchColor", &LevelItemBottomPivot::useEndlessSwitchColor);
    }

    void startInstance() override;
    void disableInstance() override;
    engine::Vec3 getPositionStart(engine::Vec3) const override { return getPosition(); }
    engine::Vec3 getPositionEnd(engine::Vec3) const override { return PivotGeometry::bottomEnd(*this); }
    engine::Vec3 setPosition(engine::Vec3 start, engine::Vec3) override;
    void getEndlessBounds(engine::Vec2& boundMin, engine::Vec2& boundMax) const override {
        PivotGeometry::bottomBounds(*this, boundMin, boundMax);
    }
};

class LevelItemEndBottomPivot : public LevelItemBottomPivot {
public:
    engine::Vec3 titleOffset;
    engine::Ref<engine::Transform> finishLine;

    template <class F> static void fields(F& f) {
        LevelItemBottomPivot::fields(f);
        f("titleOffset", &LevelItemEndBottomPivot::titleOffset);
        f("finishLine", &LevelItemEndBottomPivot::finishLine);
    }

    bool isEnd() const override { return true; }
    void setAlpha(float newAlpha) override {}
    void startInstance() override;
    void updateFromEntry(const LevelLayoutLoader::ObstacleEntry* entry) override;
    virtual engine::Vec3 getTitlePosition() const { return transform()->transformPoint(titleOffset); }
};

// An item whose position is its left end, for levels that run sideways: it tests its range against
// the camera's horizontal band and runs its animations only while in range.
class LevelItemLeftPivot : public LevelItem {
public:
    bool useEndlessSwitchColor = false;
    std::vector<engine::Ref<Collectible>> collectibles;
    bool refsReady = false;

    template <class F> static void fields(F& f) {
        LevelItem::fields(f);
        f("useEndlessSwitchColor", &LevelItemLeftPivot::useEndlessSwitchColor);
    }

    void startInstance() override;
    void disableInstance() override;
    void reset() override;
    void setInRange() override;
    void setOutOfRange() override;
    void checkVisibleBounds(engine::Camera* camera, engine::Vec2 camBounds, float tolerance) override;
    engine::Vec3 getPositionStart(engine::Vec3) const override { return getPosition(); }
    engine::Vec3 getPositionEnd(engine::Vec3) const override { return PivotGeometry::leftEnd(*this); }
    engine::Vec3 setPosition(engine::Vec3 start, engine::Vec3) override;
    void getEndlessBounds(engine::Vec2& boundMin, engine::Vec2& boundMax) const override {
        PivotGeometry::leftBounds(*this, boundMin, boundMax);
    }

    void initReferences();
    // Removes every colour switcher within dist of pos and keeps it from spawning again.
    void disableSwitcherNear(engine::Vec3 pos, float dist);
};

class LevelItemEndHorizontal : public LevelItemLeftPivot {
public:
    engine::Vec3 titleOffset;
    engine::Ref<engine::Transform> finishLine;

    template <class F> static void fields(F& f) {
        LevelItemLeftPivot::fields(f);
        f("titleOffset", &LevelItemEndHorizontal::titleOffset);
        f("finishLine", &LevelItemEndHorizontal::finishLine);
    }

    bool isEnd() const override { return true; }
    void setAlpha(float newAlpha) override {}
    void startInstance() override;
    void updateFromEntry(const LevelLayoutLoader::ObstacleEntry* entry) override;
    virtual engine::Vec3 getTitlePosition() const { return transform()->transformPoint(titleOffset); }
};
