#pragma once
#include <string>
#include <vector>

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIEvent.h"

namespace engine {

// A choice among named options (the generator panel's mode and difficulty pickers). The caption shows
// the chosen option; a tap opens a list made from the template (an inactive object holding one item
// toggle with its label), one item per option, over everything else; choosing an item or tapping beside
// the list closes it.
class Dropdown : public Selectable, public IPointerClickHandler {
public:
    struct OptionData {
        std::string text;
        template <class F> static void fields(F& f) { f("text", &OptionData::text); }
    };

    Ref<RectTransform> listTemplate;
    Ref<Text> captionText;
    // The label inside the template's item that each option's text goes into.
    Ref<Text> itemText;
    std::vector<OptionData> options;
    UIEvent<int> onValueChanged;

    template <class F> static void fields(F& f) {
        Selectable::fields(f);
        f("template", &Dropdown::listTemplate);
        f("captionText", &Dropdown::captionText);
        f("itemText", &Dropdown::itemText);
        f("options", &Dropdown::options);
        f.template property<int>("value", &Dropdown::value, &Dropdown::setFieldValue);
        f("onValueChanged", &Dropdown::onValueChanged);
    }

    int value() const { return mValue; }
    void setValue(int v) { set(v, true); }
    void setValueWithoutNotify(int v) { set(v, false); }
    void addOptions(const std::vector<std::string>& texts);
    void clearOptions();
    void refreshShownValue();

    void show();
    void hide();
    bool isExpanded() const { return static_cast<bool>(mList); }

    void onPointerClick(PointerEventData& e) override;
    void onEngineEnable() override;
    void onEngineDisable() override;
    void onFieldsLoaded() override;
    void start() override;

private:
    void setFieldValue(int v) { mValue = v; }
    void set(int v, bool notify);
    int clampValue(int v) const;
    void chooseItem(int index);

    int mValue = 0;
    Ref<GameObject> mList;
    Ref<GameObject> mBlocker;
    bool mReportedTemplate = false;
};

} // namespace engine
