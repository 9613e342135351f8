#pragma once
#include <string>

// The outcome of a finished background operation (an account or cloud request), handed to its
// completion callback on the main thread.
struct BackgroundTask {
    bool isFaulted = false;
    bool isCanceled = false;
    std::string error;

    bool isCompletedSuccessfully() const { return !isFaulted && !isCanceled; }
};
