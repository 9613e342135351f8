/*
 * Shows a window of a long item list on a small pool of row objects, with two spacers taking up
 * the height of the rest. build() creates the pool and spacers, measure() turns item templates
 * into cumulative offsets, and place() finds the window from the content's scroll position and
 * binds rows to it. lateUpdate() runs place() each frame, which returns early while the window is
 * unchanged. measure() has to run before place() after a count change, since place() indexes the
 * arrays it fills.
 */
#include "engine/ui/PooledList.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(PooledList);

namespace {
// place() uses the spacer's LayoutElement and rectangle without a null check, so both are put on
// here.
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

// Divides the viewport height in build(). The floor of 1 on the row height covers a zero, negative
// or non-finite rowHeight.
float PooledList::stride() const {
    float h = std::isfinite(rowHeight) && rowHeight > 1.0f ? rowHeight : 1.0f;
    return h + spacingOf(content.get());
}

// Rows of rowTemplate take rowHeight whatever their own LayoutElement says. Another template falls
// back to it when it has no element, or a preferred height that is not finite or not above 1.
float PooledList::heightOf(const GameObject* templ) const {
    float fallback = std::isfinite(rowHeight) && rowHeight > 1.0f ? rowHeight : 1.0f;
    if (!templ || templ == rowTemplate.get())
        return fallback;
    auto* e = templ->getComponent<LayoutElement>();
    float h = e ? e->preferredHeight : -1.0f;
    return std::isfinite(h) && h > 1.0f ? h : fallback;
}

void PooledList::start() {
    // A list whose rows code chooses is built when it is given its items.
    if (!mBuilt && rowTemplate)
        build();
}

// Measures even when the count is unchanged, so new answers from templateOf are picked up by
// calling this again.
void PooledList::setItemCount(int count) {
    itemCount = std::max(0, count);
    if (!mBuilt && !build())
        return;
    measure();
    place(true);
}

// Rebinds without measuring: item templates and heights stay as measure() last left them.
void PooledList::refresh() {
    if (mBuilt)
        place(true);
}

bool PooledList::build() {
    RectTransform* c = content.get();
    if (!c || !rowTemplate) {
        Log::warning("PooledList " + gameObject()->path() + ": needs a content and a row template");
        return false;
    }
    if (!c->gameObject()->getComponent<VerticalLayoutGroup>())
        Log::warning("PooledList " + gameObject()->path() + ": its content has no vertical layout group");
    // Set before place(), which does nothing on an unbuilt list.
    mBuilt = true;
    RectTransform* view = viewport ? viewport.get() : RectTransform::cast(c->parent());
    float visible = view ? view->rect().height : 0.0f;
    // With a viewport 450 high and a stride of 110, ceil(4.09) + 2 gives 7 rows. Without a
    // viewport the pool is 2.
    int pool = static_cast<int>(std::ceil(std::max(0.0f, visible) / stride())) + 2;
    mTop = spacer("Top Spacer", c);
    for (int i = 0; i < pool; ++i)
        addRow(rowTemplate.get());
    mBottom = spacer("Bottom Spacer", c);
    measure();
    place(true);
    return true;
}

// A new row of the template, kept in its pool.
void PooledList::addRow(const GameObject* templ) {
    std::vector<Ref<GameObject>>& pool = templ == rowTemplate.get() ? mRows : mOtherRows[templ];
    GameObject* row = instantiate(templ, content.get(), false);
    if (templ == rowTemplate.get())
        row->setName("Row " + std::to_string(mRows.size()));
    // The copy gets the same height that measure() adds up, so the layout group's positions agree
    // with mTops.
    float h = heightOf(templ);
    if (auto* e = row->getComponent<LayoutElement>())
        e->setPreferredHeight(h);
    else
        row->addComponent<LayoutElement>()->setPreferredHeight(h);
    pool.emplace_back(row);
}

void PooledList::measure() {
    int count = std::max(0, itemCount);
    float gap = spacingOf(content.get());
    mTemplates.assign(static_cast<size_t>(count), rowTemplate.get());
    // One entry more than there are items: three rows of 100 with a gap of 10 give 0, 110, 220,
    // 330. The last is the list's end, including one trailing gap.
    mTops.assign(static_cast<size_t>(count) + 1, 0.0f);
    for (int i = 0; i < count; ++i) {
        const GameObject* templ = templateOf ? templateOf(i) : nullptr;
        if (templ)
            mTemplates[static_cast<size_t>(i)] = templ;
        mTops[static_cast<size_t>(i) + 1] =
            mTops[static_cast<size_t>(i)] + heightOf(mTemplates[static_cast<size_t>(i)]) + gap;
    }
    mBuiltCount = count;
}

// An index equal to the item count is accepted and gives the list's end.
float PooledList::itemTop(int item) const {
    if (item < 0 || static_cast<size_t>(item) >= mTops.size())
        return 0.0f;
    return mTops[static_cast<size_t>(item)];
}

float PooledList::itemHeight(int item) const {
    if (item < 0 || static_cast<size_t>(item) >= mTemplates.size())
        return 0.0f;
    return heightOf(mTemplates[static_cast<size_t>(item)]);
}

// Picks up an itemCount written directly to the field. The clamp matches the one in measure(), so
// a negative count is not measured again every frame.
void PooledList::lateUpdate() {
    if (mBuilt && std::max(0, itemCount) != mBuiltCount)
        measure();
    place(false);
}

void PooledList::place(bool force) {
    RectTransform* c = content.get();
    if (!c || !mBuilt)
        return;
    // The measured count, not itemCount, because mTops and mTemplates are sized for it.
    const int count = mBuiltCount;
    auto* group = c->gameObject()->getComponent<VerticalLayoutGroup>();
    // How far the content has been scrolled up past the top of the list, and how much of it shows.
    float scrolled = std::max(0.0f, c->anchoredPosition().y - (group ? group->padding.top : 0.0f));
    RectTransform* view = viewport ? viewport.get() : RectTransform::cast(c->parent());
    float visible = view ? std::max(0.0f, view->rect().height) : 0.0f;
    // The rows in view, one more below, and never fewer than the first pool holds, so that a list of
    // even rows scrolls by rebinding the same rows.
    auto topOf = [&](int i) { return mTops[static_cast<size_t>(i)]; };
    // Finds the last item whose top is at or above the scroll offset: with tops 0, 110, 220, 330
    // and an offset of 150, the search stops at 220 (index 2), so first is 1. An empty list gives
    // first 0 and, below, last -1, so nothing is bound.
    int first =
        static_cast<int>(std::upper_bound(mTops.begin() + 1, mTops.end(), scrolled) - mTops.begin()) - 1;
    first = std::clamp(first, 0, std::max(0, count - 1));
    int last = first;
    while (last + 1 < count && topOf(last + 1) < scrolled + visible)
        ++last;
    last = std::min(count - 1, last + 1);
    const int least = std::min(count, static_cast<int>(mRows.size()));
    while (last - first + 1 < least && last + 1 < count)
        ++last;
    // Near the list's end there is nothing left to add below, so the window grows upwards instead.
    while (last - first + 1 < least && first > 0)
        --first;
    if (!force && first == mFirst && last == mLast)
        return;
    mFirst = first;
    mLast = last;
    float gap = spacingOf(c);
    // A spacer stands for the rows out of view and the gaps between them; its own height too, for a
    // column that leaves its children's heights to them.
    auto setSpacer = [&](GameObject* go, float height) {
        if (!go)
            return;
        go->setActive(height > 0.0f);
        if (height <= 0.0f)
            return;
        go->getComponent<LayoutElement>()->setPreferredHeight(height);
        auto* rt = RectTransform::cast(go->transform());
        if (rt->sizeDelta().y != height)
            rt->setSizeDelta({rt->sizeDelta().x, height});
    };
    // The layout group adds its own gap after the spacer, so one is taken off: with first 3, rows
    // of 100 and a gap of 10, 330 - 10 = 320, and row 3 still starts at 330.
    setSpacer(mTop.get(), first > 0 ? topOf(first) - gap : 0.0f);
    // Here the gap taken off is the trailing one in mTops: for 10 such items with last 6, 1100 -
    // 770 - 10 = 320, which is three rows and two gaps.
    setSpacer(mBottom.get(), count > 0 && last + 1 < count ? topOf(count) - topOf(last + 1) - gap : 0.0f);
    // A row that showed an item still in the window keeps it and is not bound again; the others are
    // bound to the items that came into the window. Rows follow list order among the content's children.
    std::map<int, GameObject*> before;
    if (!force)
        for (auto& [item, row] : mBound)
            if (row && item >= first && item <= last)
                before[item] = row.get();
    // Rows that keep their item are reserved first, so the pool search below can't hand them to
    // another item. Moving from items 1-7 to 2-8 frees just the row of item 1, which is bound to
    // item 8.
    std::set<const GameObject*> taken;
    for (auto& [item, row] : before)
        taken.insert(row);
    // A search position per template, so each pool is walked once per pass.
    std::map<const GameObject*, size_t> next;
    mBound.clear();
    int sibling = mTop ? mTop->transform()->siblingIndex() + 1 : 0;
    for (int item = first; item < count && item <= last; ++item) {
        GameObject* row = nullptr;
        bool kept = false;
        if (auto at = before.find(item); at != before.end()) {
            row = at->second;
            kept = true;
        } else {
            const GameObject* templ = mTemplates[static_cast<size_t>(item)];
            std::vector<Ref<GameObject>>& pool = templ == rowTemplate.get() ? mRows : mOtherRows[templ];
            size_t& n = next[templ];
            while (n < pool.size() && (!pool[n] || taken.count(pool[n].get())))
                ++n;
            // The new row lands at index n, where the next line takes it. n is an index because
            // adding may reallocate the pool's storage.
            if (n >= pool.size())
                addRow(templ);
            row = pool[n++].get();
        }
        if (row->transform()->siblingIndex() != sibling)
            row->transform()->setSiblingIndex(sibling);
        ++sibling;
        row->setActive(true);
        mBound.emplace_back(item, row);
        if (!kept)
            bind(row, item);
    }
    // Follows the last bound row, which leaves pooled rows not in use behind the bottom spacer.
    if (mBottom && mBottom->transform()->siblingIndex() != sibling)
        mBottom->transform()->setSiblingIndex(sibling);
    std::set<const GameObject*> used;
    for (auto& [item, row] : mBound)
        used.insert(row.get());
    auto hideUnused = [&](std::vector<Ref<GameObject>>& pool) {
        for (auto& row : pool)
            if (row && !used.count(row.get()))
                row->setActive(false);
    };
    hideUnused(mRows);
    for (auto& [templ, pool] : mOtherRows)
        hideUnused(pool);
}

// An empty labelFormat leaves the row's text alone. Otherwise "{0}/{0}" for item 4 becomes "5/5",
// the search resuming after each inserted number. bindRow runs last, so it can replace the label.
void PooledList::bind(GameObject* row, int item) {
    Text* label = labelFormat.empty() ? nullptr : row->getComponentInChildren<Text>(false);
    if (label) {
        std::string s = labelFormat;
        std::string number = std::to_string(item + 1);
        for (size_t at = s.find("{0}"); at != std::string::npos; at = s.find("{0}", at + number.size()))
            s.replace(at, 3, number);
        label->setText(s);
    }
    if (bindRow)
        bindRow(row, item);
}

} // namespace engine
