#pragma once
#include <cstdint>
#include <functional>
#include <vector>

namespace LockAccess {

// The identity of a name button: the button at index i of the row reports value i.
enum class ClickName : int32_t {
    ProducedBy = 0,
    Design = 1,
    Code = 2,
    Art = 3,
    Music = 4,
    Levels = 5,
    Testing = 6,
    Thanks = 7,
};

// One stage of a click sequence: this many clicks of one button in a row.
struct ClickOrderData {
    ClickName name = ClickName::ProducedBy;
    int clickNums = 0;

    ClickOrderData() = default;
    ClickOrderData(ClickName n, int clicks) : name(n), clickNums(clicks) {}

    template <class F> static void fields(F& f) {
        f("name", &ClickOrderData::name);
        f("clickNums", &ClickOrderData::clickNums);
    }
};

// Recognises one click sequence; its action runs each time the whole sequence has been entered.
class ProductionAccess {
public:
    std::vector<ClickOrderData> _clickOrderData;

    template <class F> static void fields(F& f) { f("_clickOrderData", &ProductionAccess::_clickOrderData); }

    void Init(std::function<void()> onCompleteAction);
    void Reset();
    // A click of another button than the stage asks for starts the sequence over; that click itself
    // is not matched against the first stage.
    void OnClick(ClickName clickName);

    int currentStage() const { return _currentStage; }

private:
    void advance();

    ClickOrderData _currentStageCheckData;
    int _clickCounter = 0;
    int _currentStage = 0;
    std::function<void()> _onComplete;
};

} // namespace LockAccess
