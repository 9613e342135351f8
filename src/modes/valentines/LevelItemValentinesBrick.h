#pragma once
#include <string>

#include "levels/LevelItemBrick.h"

class ColorObstacle;

// A target of the shooting mode: a brick whose colour obstacle tells the spawn points which ball
// colour can break it. The ball reaches it through its trigger, whatever state the ball flies in.
class LevelItemValentinesBrick : public LevelItemBrick {
public:
    engine::Ref<ColorObstacle> colorObstacle;
    engine::Ref<engine::Collider2D> mCol;
    // The spawn point group this brick is a target of, from its level entry.
    std::string targetGroup;

    template <class F> static void fields(F& f) {
        LevelItemBrick::fields(f);
        f("colorObstacle", &LevelItemValentinesBrick::colorObstacle);
        f("mCol", &LevelItemValentinesBrick::mCol);
        f("targetGroup", &LevelItemValentinesBrick::targetGroup);
    }

    void triggerEnter(engine::Collider2D* coll, engine::Collider2D* obj) override;
    void reset() override;
    void updateColors() override;
    void updateFromEntry(const LevelLayoutLoader::ObstacleEntry* entry) override;
    // Colour of the brick as its colour obstacle carries it (Grey when it has none).
    ColorModel::Preset targetColor() const;
    void setColliderOn(bool on);
};
