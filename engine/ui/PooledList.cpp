/*
 * Shows a long list through a small pool of row objects that is built once, at the start, between
 * two spacers. Each late update turns the scroll position into the index of the first row to show,
 * and the rows are bound again only when that index or the item count changes. The spacers take up
 * the height of the hidden rows, so the content keeps its full length while the pooled rows move
 * along it.
 */
#include "engine/ui/PooledList.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(PooledList);

namespace {
GameObject* spacer(const char* name, Transform* parent) {
    GameObject* go = GameObject::create(name, parent);
    RectTransform::require(go->transform());
    go->addComponent<LayoutElement>();
    return go;
}

float spacingOf(const RectTransform* content) {
    auto* g = content ? content->gameObject()->getComponent<VerticalLayoutGroup>() : nullptr;
    return g && std::isfinite(g->spacing) ? g->spacing : 0.0f;
}
} // namespace

// Distance from the top of one row to the next: height 100 and spacing 10 give 110. A height that
// is not finite, or not above 1, counts as 1.
float PooledList::stride() const {
    float h = std::isfinite(rowHeight) && rowHeight > 1.0f ? rowHeight : 1.0f;
    return h + spacingOf(content.get());
}

void PooledList::start() {
    build();
}

void PooledList::setItemCount(int count) {
    itemCount = std::max(0, count);
    // Forced, because the items may differ even when the first index stays the same. Before the
    // first placement mFirst is -1, which becomes 0.
    place(mFirst < 0 ? 0 : mFirst, true);
}

void PooledList::build() {
    RectTransform* c = content.get();
    if (!c || !rowTemplate) {
        Log::warning("PooledList " + gameObject()->path() + ": needs a content and a row template");
        return;
    }
    if (!c->gameObject()->getComponent<VerticalLayoutGroup>())
        Log::warning("PooledList " + gameObject()->path() + ": its content has no vertical layout group");
    RectTransform* view = viewport ? viewport.get() : RectTransform::cast(c->parent());
    float visible = view ? view->rect().height : 0.0f;
    // A 450 high view with a stride of 110 needs ceil(4.09) = 5 rows, and 7 are made; the extra
    // ones cover rows cut off at the edges.
    int pool = static_cast<int>(std::ceil(std::max(0.0f, visible) / stride())) + 2;
    mTop = spacer("Top Spacer", c);
    for (int i = 0; i < pool; ++i) {
        GameObject* row = instantiate(rowTemplate.get(), c);
        row->setName("Row " + std::to_string(i));
        if (auto* e = row->getComponent<LayoutElement>())
            e->setPreferredHeight(rowHeight);
        else
            row->addComponent<LayoutElement>()->setPreferredHeight(rowHeight);
        mRows.emplace_back(row);
    }
    mBottom = spacer("Bottom Spacer", c);
    place(0, true);
}

void PooledList::lateUpdate() {
    RectTransform* c = content.get();
    if (!c || mRows.empty())
        return;
    // How far the content has been scrolled up past the top of the list.
    auto* group = c->gameObject()->getComponent<VerticalLayoutGroup>();
    float scrolled = c->anchoredPosition().y - (group ? group->padding.top : 0.0f);
    // With top padding 10 and the content at y 340, 330 / 110 = 3 rows have gone past the top, so
    // item 3 comes first.
    int first = static_cast<int>(std::floor(std::max(0.0f, scrolled) / stride()));
    place(first, false);
}

void PooledList::place(int first, bool force) {
    int pool = static_cast<int>(mRows.size());
    int count = std::max(0, itemCount);
    // Stops where the last item fills the last row: 100 items in 7 rows start at 93 at most. A
    // list shorter than the pool starts at 0.
    first = std::clamp(first, 0, std::max(0, count - pool));
    if (!force && first == mFirst && count == mBuiltCount)
        return;
    mFirst = first;
    mBuiltCount = count;
    float gap = spacingOf(content.get());
    // A spacer of n rows stands for them and the gaps between; it and its own gap make n strides.
    auto setSpacer = [&](GameObject* go, int rowsHidden) {
        if (!go)
            return;
        // Switched off at zero rows, since even an empty spacer would add one gap to the layout.
        // Three hidden rows give 3 * 110 - 10 = 320, and the gap after it makes 330.
        go->setActive(rowsHidden > 0);
        if (rowsHidden > 0)
            go->getComponent<LayoutElement>()->setPreferredHeight(static_cast<float>(rowsHidden) * stride() -
                                                                  gap);
    };
    int shown = std::min(pool, count - first);
    setSpacer(mTop.get(), first);
    setSpacer(mBottom.get(), count - first - shown);
    for (int i = 0; i < pool; ++i) {
        GameObject* row = mRows[static_cast<size_t>(i)].get();
        if (!row)
            continue;
        bool used = i < shown;
        row->setActive(used);
        if (used)
            bind(row, first + i);
    }
}

void PooledList::bind(GameObject* row, int item) {
    if (Text* label = row->getComponentInChildren<Text>(false)) {
        std::string s = labelFormat;
        std::string number = std::to_string(item + 1);
        // The search resumes after the inserted number, so every placeholder is replaced and the
        // new text is not scanned again.
        for (size_t at = s.find("{0}"); at != std::string::npos; at = s.find("{0}", at + number.size()))
            s.replace(at, 3, number);
        label->setText(s);
    }
    // Runs after the label is set, so the callback can replace its text.
    if (bindRow)
        bindRow(row, item);
}

} // namespace engine
