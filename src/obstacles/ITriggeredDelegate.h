#pragma once

// A level item that reacts when an obstacle animation trigger fires it.
class ITriggeredDelegate {
public:
    virtual ~ITriggeredDelegate() = default;
    virtual void doTrigger() = 0;
};
