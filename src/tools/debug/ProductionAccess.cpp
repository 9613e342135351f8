/*
 * Walks through the stages of a click sequence, counting clicks of the current stage's button. A
 * wrong button returns to the first stage, and finishing the last one runs the action set by Init.
 */
#include "tools/debug/ProductionAccess.h"

namespace LockAccess {

void ProductionAccess::Init(std::function<void()> onCompleteAction) {
    _onComplete = std::move(onCompleteAction);
    Reset();
}

void ProductionAccess::Reset() {
    _currentStage = 0;
    _currentStageCheckData = _clickOrderData.empty() ? ClickOrderData{} : _clickOrderData.front();
    _clickCounter = 0;
}

void ProductionAccess::OnClick(ClickName clickName) {
    // A sequence without stages never completes.
    if (_clickOrderData.empty())
        return;
    if (clickName != _currentStageCheckData.name) {
        Reset();
        return;
    }
    ++_clickCounter;
    // With clickNums 2 the second matching click advances; 0 and 1 both advance on the first.
    if (_clickCounter >= _currentStageCheckData.clickNums)
        advance();
}

void ProductionAccess::advance() {
    _clickCounter = 0;
    ++_currentStage;
    if (_currentStage >= static_cast<int>(_clickOrderData.size())) {
        if (_onComplete)
            _onComplete();
        // Rewinds after the action, so the sequence can be entered again.
        Reset();
        return;
    }
    _currentStageCheckData = _clickOrderData[static_cast<size_t>(_currentStage)];
}

} // namespace LockAccess
