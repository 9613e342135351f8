#pragma once
#include "engine/ui/UIBehaviour.h"

namespace engine {

// Base of what lays interface elements out: groups place and size their children, fitters size their
// own object. Controllers run parents first, across before up; on one object the fitters run before
// the group. A change marks the layout around it, and it is rebuilt once before the interface is
// next drawn or hit.
class LayoutController : public UIBehaviour {
public:
    virtual void setLayoutHorizontal() = 0;
    virtual void setLayoutVertical() = 0;
    // Sizes its own object (fitters) rather than its children (groups).
    virtual bool controlsSelf() const { return false; }
    virtual bool isLayoutGroup() const { return false; }

    // Marks the layout around this object for the next rebuild.
    void setDirty();

    // Notes the rectangle's and its parent's sizes once laid out; a change from outside (a new screen
    // size) afterwards calls for a rebuild.
    void noteLaidOut();
    bool resizedSinceLayout() const;

    void onEngineEnable() override;
    void onEngineDisable() override;

private:
    Vec2 mLaidOutSize{-1.0f, -1.0f};
    Vec2 mLaidOutParentSize{-1.0f, -1.0f};
};

} // namespace engine
