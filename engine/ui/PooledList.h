#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/UIBehaviour.h"

namespace engine {

class LayoutElement;
class VerticalLayoutGroup;

// A long scrolling list drawn with a few rows: rows copied from `rowTemplate` are kept for what the
// viewport shows and two more, and reused as the list scrolls, with spacers above and below standing
// in for the rows out of view. The content needs a vertical layout group (and a fitter, so its height
// follows); each row is `rowHeight` high. A reused row is bound to its item: the first text in it
// shows labelFormat with "{0}" as the item's number from 1, and bindRow (code) may do more.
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

    // The item in the first pooled row, and the rows kept.
    int firstItem() const { return mFirst; }
    const std::vector<Ref<GameObject>>& rows() const { return mRows; }
    // Changes the number of items and binds the rows again.
    void setItemCount(int count);

    void start() override;
    void lateUpdate() override;

private:
    void build();
    void place(int first, bool force);
    void bind(GameObject* row, int item);
    float stride() const;

    Ref<GameObject> mTop;
    Ref<GameObject> mBottom;
    std::vector<Ref<GameObject>> mRows;
    int mFirst = -1;
    int mBuiltCount = -1;
};

} // namespace engine
