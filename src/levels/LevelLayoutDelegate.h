#pragma once

// The strategy by which the level layout model places a mode's items one after another.
class LevelLayoutDelegate {
public:
    virtual ~LevelLayoutDelegate() = default;
};

// The default strategy: items stacked upward.
class LevelLayoutDelegateStackVert : public LevelLayoutDelegate {};

// The strategy that picks the items of an endless run; none for the modes that need no composer.
class LevelCompositionDelegate {
public:
    virtual ~LevelCompositionDelegate() = default;
};
