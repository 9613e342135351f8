#pragma once
#include "engine/core/GameObject.h"

// A dialog over the game (here the pause menu): shown and hidden with its object.
class AlertDialog : public engine::Behaviour {
public:
    bool topBanner = false;

    virtual void show(bool animated);
    virtual void hide(bool animated);
    bool isShowing() const;
    void accomodateTopBanner(bool top) { topBanner = top; }
};
