#pragma once

// What the level layout model asks of the active mode; it finds the mode through ActiveModeHandler.
class ILevelLayoutModeDelegate {
public:
    virtual ~ILevelLayoutModeDelegate() = default;
    // Items go in and out of range by a visibility sphere on the camera rather than by the layout
    // model's own check of the visible band.
    virtual bool rangeByVisibilityGroups() const = 0;
    // A level of the mode is finished by reaching its end item, so a level file without one cannot
    // be won; modes that finish a level otherwise (the last brick, the last target) answer false.
    virtual bool levelsEndAtAnEndItem() const = 0;
};
