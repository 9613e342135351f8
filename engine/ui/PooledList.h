#pragma once
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/ui/UIBehaviour.h"

namespace engine {

class LayoutElement;
class VerticalLayoutGroup;

// A long scrolling list drawn with a few rows: rows copied from `rowTemplate` are kept for what the
// viewport shows and two more, and reused as the list scrolls, with spacers above and below standing
// in for the rows out of view. The content needs a vertical layout group (and a fitter, so its height
// follows); each row is `rowHeight` high. A reused row is bound to its item: the first text in it
// shows labelFormat (when set) with "{0}" as the item's number from 1, and bindRow (code) may do more.
// A list may mix rows of other templates (a section's banner between its rows): templateOf (code) names
// an item's template, none for `rowTemplate`; such a row is as high as its template's preferred height.
// Those rows are made as the view first needs them and then reused like the others.
class PooledList : public UIBehaviour {
public:
    Ref<RectTransform> content;
    // The visible window; the content's parent when none is set.
    Ref<RectTransform> viewport;
    Ref<GameObject> rowTemplate;
    int itemCount = 0;
    float rowHeight = 100.0f;
    std::string labelFormat = "{0}";

    template <class F> static void fields(F& f) {
        f("content", &PooledList::content);
        f("viewport", &PooledList::viewport);
        f("rowTemplate", &PooledList::rowTemplate);
        f("itemCount", &PooledList::itemCount);
        f("rowHeight", &PooledList::rowHeight);
        f("labelFormat", &PooledList::labelFormat);
    }

    std::function<void(GameObject* row, int item)> bindRow;
    std::function<GameObject*(int item)> templateOf;

    // The item in the first pooled row, and the rows of `rowTemplate` kept.
    int firstItem() const { return mFirst; }
    int lastItem() const { return mLast; }
    const std::vector<Ref<GameObject>>& rows() const { return mRows; }
    // Changes the number of items and binds the rows again.
    void setItemCount(int count);
    // Binds the rows in use again, for items whose look has changed.
    void refresh();
    // Where an item's row starts below the top of the list, and how high it is.
    float itemTop(int item) const;
    float itemHeight(int item) const;

    void start() override;
    void lateUpdate() override;

private:
    bool build();
    void measure();
    void place(bool force);
    void bind(GameObject* row, int item);
    float heightOf(const GameObject* templ) const;
    float stride() const;
    void addRow(const GameObject* templ);

    Ref<GameObject> mTop;
    Ref<GameObject> mBottom;
    std::vector<Ref<GameObject>> mRows;
    std::map<const GameObject*, std::vector<Ref<GameObject>>> mOtherRows;
    // Each item's top below the list's top, and the list's end, with the gaps between rows.
    std::vector<float> mTops;
    std::vector<const GameObject*> mTemplates;
    // The rows in use, with their items, in list order.
    std::vector<std::pair<int, Ref<GameObject>>> mBound;
    bool mBuilt = false;
    int mFirst = -1;
    int mLast = -1;
    int mBuiltCount = -1;
};

} // namespace engine
