#pragma once
#include "levels/LevelItem.h"
#include "modes/line/TrackPiece.h"

// A piece of the track that the line modes' ball walks.
class LevelItemLine : public TrackPiece<LevelItem> {};

// The last piece of a line level: a track like the others, with the finish line and the end title.
class LevelItemEndLine : public LevelItemLine {
public:
    engine::Vec3 titleOffset;
    engine::Ref<engine::Transform> finishLine;

    template <class F> static void fields(F& f) {
        LevelItemLine::fields(f);
        f("titleOffset", &LevelItemEndLine::titleOffset);
        f("finishLine", &LevelItemEndLine::finishLine);
    }

    bool isEnd() const override { return true; }
    void setAlpha(float newAlpha) override {}
    void startInstance() override;
    void updateFromEntry(const LevelLayoutLoader::ObstacleEntry* entry) override;
    virtual engine::Vec3 getTitlePosition() const { return transform()->transformPoint(titleOffset); }
};
