/*
 * Keeps a chosen index into the options and shows its text in the caption. Opening builds two
 * temporary objects: a full-screen blocker under the root canvas and a copy of the template filled
 * with one item per option. Both are held in mList and mBlocker, and a set mList is what marks the
 * dropdown as open. Tapping an item closes the list and then sets the value, while tapping the
 * blocker only closes it.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Dropdown);

namespace {
// The list draws over everything else, the blocker just below it.
constexpr int kListSortingOrder = 30000;

// Names from `root` down to `node` ("Item/Label"), empty for the root itself.
std::string relativePath(const Transform* root, const Transform* node) {
    std::string path;
    for (const Transform* t = node; t && t != root; t = t->parent())
        path = path.empty() ? t->gameObject()->name() : t->gameObject()->name() + "/" + path;
    return path;
}
} // namespace

// With three options, 7 becomes 2 and -1 becomes 0; without options the result is 0.
int Dropdown::clampValue(int v) const {
    if (options.empty())
        return 0;
    return std::clamp(v, 0, static_cast<int>(options.size()) - 1);
}

void Dropdown::set(int v, bool notify) {
    v = clampValue(v);
    // Choosing the current value again raises no event, but the caption is still refreshed because
    // the options' texts may have changed.
    if (v == mValue) {
        refreshShownValue();
        return;
    }
    mValue = v;
    // The caption is updated before the listeners run, so they see it in step with the value.
    refreshShownValue();
    if (notify)
        onValueChanged.invokeFrom(this, mValue);
}

void Dropdown::refreshShownValue() {
    if (Text* caption = captionText.get())
        caption->text = mValue >= 0 && mValue < static_cast<int>(options.size())
                            ? options[static_cast<size_t>(mValue)].text
                            : "";
}

void Dropdown::addOptions(const std::vector<std::string>& texts) {
    for (const auto& t : texts)
        options.push_back({t});
    refreshShownValue();
}

void Dropdown::clearOptions() {
    options.clear();
    // The value goes back to 0 without raising onValueChanged.
    mValue = 0;
    refreshShownValue();
}

void Dropdown::onEngineEnable() {
    Selectable::onEngineEnable();
    refreshShownValue();
}

void Dropdown::start() {
    if (listTemplate)
        listTemplate->gameObject()->setActive(false);
}

void Dropdown::onEngineDisable() {
    // Gone with the dropdown; removed at the end of the frame.
    if (mList)
        destroy(mList.get());
    if (mBlocker)
        destroy(mBlocker.get());
    mList = nullptr;
    mBlocker = nullptr;
    Selectable::onEngineDisable();
}

void Dropdown::onFieldsLoaded() {
    Selectable::onFieldsLoaded();
    // setFieldValue stores the loaded number unchecked, so it is brought into range here.
    mValue = clampValue(mValue);
    refreshShownValue();
}

void Dropdown::onPointerClick(PointerEventData& e) {
    if (!mayReactTo(e))
        return;
    show();
}

void Dropdown::show() {
    // A list that is already open is left as it is.
    if (!isActiveAndEnabled() || !isInteractable() || mList)
        return;
    RectTransform* tmpl = listTemplate.get();
    Toggle* itemToggle = tmpl ? tmpl->gameObject()->getComponentInChildren<Toggle>(true) : nullptr;
    Canvas* canvas = getComponentInParent<Canvas>();
    Canvas* root = canvas ? canvas->rootCanvas() : nullptr;
    // A missing itemText is accepted, but one outside the item is not, since its copy could not be
    // found within each item.
    bool labelInItem =
        !itemText || itemText->transform()->isChildOf(itemToggle ? itemToggle->transform() : nullptr);
    if (!tmpl || !itemToggle || !labelInItem || !root) {
        // Reported once per dropdown, not at every tap.
        if (!mReportedTemplate)
            Log::error(gameObject()->path() +
                       " (Dropdown): the list template needs an item toggle with its label, "
                       "under a canvas");
        mReportedTemplate = true;
        return;
    }
    // These paths are taken in the template so that the same nodes can be found again in its
    // copies.
    const std::string itemPath = relativePath(tmpl->transform(), itemToggle->transform());
    const std::string labelPath =
        itemText ? relativePath(itemToggle->transform(), itemText->transform()) : "";

    // Tapping beside the list closes it.
    GameObject* blocker = GameObject::create("Blocker", root->transform());
    auto* blockerRect = RectTransform::require(blocker->transform());
    // Anchors at opposite corners with no extra size stretch the blocker over the whole root
    // canvas.
    blockerRect->setAnchors(Vec2::zero(), Vec2::one());
    blockerRect->setSizeDelta(Vec2::zero());
    blockerRect->setAnchoredPosition(Vec2::zero());
    auto* blockerCanvas = blocker->addComponent<Canvas>();
    blockerCanvas->overrideSorting = true;
    blockerCanvas->sortingOrder = kListSortingOrder - 1;
    blocker->addComponent<Image>()->color = Color::clear();
    blocker->addComponent<Button>()->onClick.addListener([this] { hide(); });
    mBlocker = blocker;

    GameObject* list = instantiate(tmpl->gameObject(), tmpl->parent(), false);
    list->setName("Dropdown List");
    auto* listCanvas = list->addComponent<Canvas>();
    listCanvas->overrideSorting = true;
    listCanvas->sortingOrder = kListSortingOrder;
    // Stored before the item is looked up, so that hide() can remove the list if the lookup fails.
    mList = list;

    Transform* itemNode = itemPath.empty() ? list->transform() : list->transform()->find(itemPath);
    auto* itemRect = itemNode ? dynamic_cast<RectTransform*>(itemNode) : nullptr;
    Transform* itemParent = itemNode ? itemNode->parent() : nullptr;
    if (!itemRect || !itemParent) {
        hide();
        return;
    }
    // The copied item stays hidden and serves only as the model for the real ones.
    itemNode->gameObject()->setActive(false);
    float itemHeight = itemRect->rect().height;
    Vec2 first = itemRect->anchoredPosition();
    list->setActive(true);
    for (size_t i = 0; i < options.size(); ++i) {
        GameObject* item = instantiate(itemNode->gameObject(), itemParent, true);
        item->setActive(true);
        item->setName("Item " + std::to_string(i) + ": " + options[i].text);
        auto* rt = dynamic_cast<RectTransform*>(item->transform());
        // Items stack downwards: with the first at -10 and a height of 40, item 2 lies at -90.
        if (rt)
            rt->setAnchoredPosition({first.x, first.y - itemHeight * static_cast<float>(i)});
        Transform* labelNode = labelPath.empty() ? item->transform() : item->transform()->find(labelPath);
        if (Text* label = labelNode ? labelNode->gameObject()->getComponent<Text>() : nullptr)
            label->text = options[i].text;
        if (auto* toggle = item->getComponent<Toggle>()) {
            // Every tap on an item chooses it, the current one too: no group may hold it on.
            toggle->setGroup(nullptr);
            // Set without notifying, so that opening the list does not count as a choice.
            toggle->setIsOnWithoutNotify(static_cast<int>(i) == mValue);
            int index = static_cast<int>(i);
            // The toggle's new state is ignored, because tapping the current item switches it off
            // and must still choose it.
            toggle->onValueChanged.addListener([this, index](bool) { chooseItem(index); });
        }
    }
    // The content grows to hold every item; a list taller than its content shrinks to it.
    if (auto* contentRect = dynamic_cast<RectTransform*>(itemParent)) {
        // What the content has beyond one item is kept as margin: a content of 60 with items of 40
        // leaves 20, so five options need 220.
        float margin = contentRect->rect().height - itemHeight;
        contentRect->setSizeWithCurrentAnchors(RectTransform::Axis::Vertical,
                                               itemHeight * static_cast<float>(options.size()) +
                                                   std::max(0.0f, margin));
        auto* listRect = dynamic_cast<RectTransform*>(list->transform());
        if (listRect && contentRect != listRect) {
            // A list of 300 over a content of 220 loses 80 in height.
            float extra = listRect->rect().height - contentRect->rect().height;
            if (extra > 0.0f)
                listRect->setSizeDelta(listRect->sizeDelta() - Vec2{0.0f, extra});
        }
    }
}

void Dropdown::chooseItem(int index) {
    if (!mList)
        return;
    // The list closes first, so listeners of the value find the dropdown closed and may open it
    // again.
    hide();
    setValue(index);
}

void Dropdown::hide() {
    for (Ref<GameObject>* r : {&mList, &mBlocker}) {
        if (GameObject* go = r->get()) {
            // Destruction waits for the end of the frame, so the object is switched off now to
            // vanish at once.
            go->setActive(false);
            destroy(go);
        }
        *r = nullptr;
    }
}

} // namespace engine
