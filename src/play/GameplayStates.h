#pragma once

// Run states that screens outside play read: a continue offer or continue is under way.
class GameplayStates {
public:
    static inline bool continueInProgress = false;
};
