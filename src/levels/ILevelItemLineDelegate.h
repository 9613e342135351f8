#pragma once
#include "engine/math/Vec3.h"

class LevelItem;

// A piece of track that the line-walking ball follows, queried by distance or by fraction.
class ILevelItemLineDelegate {
public:
    virtual ~ILevelItemLineDelegate() = default;
    virtual float getLineLength() = 0;
    virtual engine::Vec3 getLineAtDistance(float dist) = 0;
    virtual engine::Vec3 getLineAtPercent(float pct) = 0;
    virtual engine::Vec3 getLineDirAtDistance(float dist) = 0;
    virtual engine::Vec3 getLineDirAtPercent(float pct) = 0;
    virtual LevelItem* getItem() = 0;
};
