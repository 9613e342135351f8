#pragma once

// The device clock check that guards time-gated rewards. The check compares the device clock with a
// trusted time and belongs to the rewards screens; while none exists the clock counts as valid and a
// recheck has nothing to ask.
class SystemTimeModel {
public:
    // The check of the running game, or none.
    static inline SystemTimeModel* instance = nullptr;

    virtual ~SystemTimeModel() = default;

    static bool ValidTime() { return !instance || instance->timeValid; }
    static void UpdateTime() {
        if (instance)
            instance->checkTime();
    }

    bool timeValid = true;

protected:
    virtual void checkTime() = 0;
};
