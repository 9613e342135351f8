/*
 * Holds a brick's settings and its hit count, which is the sole record of its state: it picks the
 * damage sprite and tells whether the brick is broken. The brick can be drawn by a UI image, a
 * sprite renderer or both.
 */
#pragma once
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"

// A brick of the home screen's toy: takes hitsMax hits, showing a damage stage for each, then breaks
// and comes back whole hideUntil seconds later.
class HomeBrickSimpleBrick : public engine::Behaviour {
public:
    float hideUntil = 4.0f;
    int hitsMax = 1;
    // Runs from 0 to hitsMax and goes back to 0 when the brick returns.
    int hitsTaken = 0;
    engine::Ref<engine::Image> image;
    engine::Ref<engine::SpriteRenderer> sprite;
    // Sprites by hits taken, the unhurt look first; when empty, the brick keeps the sprite it has.
    std::vector<std::shared_ptr<engine::Sprite>> breakSprites;
    engine::Ref<engine::Collider2D> mCol;
    engine::Ref<engine::GameObject> brickBreakPrefab;
    engine::Ref<engine::GameObject> brickBreakObj;

    template <class F> static void fields(F& f) {
        f("hideUntil", &HomeBrickSimpleBrick::hideUntil);
        f("hitsMax", &HomeBrickSimpleBrick::hitsMax);
        f("image", &HomeBrickSimpleBrick::image);
        f("sprite", &HomeBrickSimpleBrick::sprite);
        f("breakSprites", &HomeBrickSimpleBrick::breakSprites);
        f("brickBreakPrefab", &HomeBrickSimpleBrick::brickBreakPrefab);
    }

    void start() override;
    void onCollisionEnter2D(const engine::Collision2D& collision) override;

    // True from the breaking hit until resetBrick clears the count.
    bool isBroken() const { return hitsTaken >= hitsMax; }

private:
    void resetBrick();
    void showDamage();
    void setShown(bool shown);
    engine::Routine returnLater();
};
