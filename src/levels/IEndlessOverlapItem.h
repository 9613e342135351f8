#pragma once

// A level item that lets the next item of an endless course push down into it, by at most its
// allowance (the shooter's enemy groups). The multipath stack asks it.
class IEndlessOverlapItem {
public:
    virtual ~IEndlessOverlapItem() = default;
    virtual float endlessOverlapAllowance() const = 0;
};
