/*
 * Arranges children in a grid of equal cells. The two calculate methods report the space wanted on
 * each axis, and setCellsAlongAxis then sizes and places the children. Order matters: a flexible
 * grid derives its rows from the width already given to it, so the horizontal axis must be laid
 * out before the vertical one is calculated, and final positions are set in the vertical pass.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/ComponentRegistry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(GridLayoutGroup);

namespace {
// Division rounded up: 7 children in lines of 3 give (7 + 2) / 3 = 3 lines.
int ceilDiv(int a, int b) {
    return b > 0 ? (a + b - 1) / b : a;
}
// How many cells of `cell` with `gap` between fit in `space`; at least one.
int fitting(float space, float cell, float gap) {
    // Written as a negation so that NaN lands here too, along with steps of zero or less that
    // cannot be divided by. INT_MAX stands for no limit.
    if (!(cell + gap > 0.0f))
        return INT_MAX;
    // The last cell needs no gap after it, so one gap is added to the space: 320 with cells of 100
    // and gaps of 10 gives 330 / 110 = 3. The small extra keeps rounding from losing a cell that
    // fits exactly.
    float n = std::floor((space + gap + 0.001f) / (cell + gap));
    // Capped before the cast, because converting a float too large for an int is undefined.
    return std::isfinite(n) ? std::clamp(static_cast<int>(std::min(n, 1e6f)), 1, INT_MAX) : 1;
}
} // namespace

void GridLayoutGroup::calculateLayoutInputHorizontal() {
    LayoutGroup::calculateLayoutInputHorizontal();
    int n = static_cast<int>(mChildren.size());
    int minColumns = 1, preferredColumns = 1;
    if (constraint == Constraint::FixedColumnCount) {
        minColumns = preferredColumns = count();
    } else if (constraint == Constraint::FixedRowCount) {
        minColumns = preferredColumns = ceilDiv(n, count());
    } else {
        // Prefers a nearly square block, 3 columns for 7 children, while the minimum stays at one
        // column.
        preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
    }
    float pad = padding.horizontal();
    // Every column is counted with a gap and the surplus one is taken off: 3 columns of 100 with
    // gaps of 10 make 330 - 10 = 320, plus padding.
    setLayoutInputForAxis(pad + (cellSize.x + spacing.x) * static_cast<float>(minColumns) - spacing.x,
                          pad + (cellSize.x + spacing.x) * static_cast<float>(preferredColumns) - spacing.x,
                          -1.0f, 0);
}

void GridLayoutGroup::calculateLayoutInputVertical() {
    int n = static_cast<int>(mChildren.size());
    int rows = 1;
    if (constraint == Constraint::FixedColumnCount) {
        rows = ceilDiv(n, count());
    } else if (constraint == Constraint::FixedRowCount) {
        rows = count();
    } else {
        int columns = fitting(size(0) - padding.horizontal(), cellSize.x, spacing.x);
        // INT_MAX is handled apart, as the sum in ceilDiv could overflow with it.
        rows = columns == INT_MAX ? 1 : ceilDiv(n, columns);
    }
    float space = padding.vertical() + (cellSize.y + spacing.y) * static_cast<float>(rows) - spacing.y;
    setLayoutInputForAxis(space, space, -1.0f, 1);
}

// In the flexible case this gives what fits, not what the children fill, so it can exceed their
// number; setCellsAlongAxis clamps it.
void GridLayoutGroup::cellCounts(int& columns, int& rows) const {
    int n = static_cast<int>(mChildren.size());
    columns = rows = 1;
    if (constraint == Constraint::FixedColumnCount) {
        columns = count();
        if (n > columns)
            rows = ceilDiv(n, columns);
    } else if (constraint == Constraint::FixedRowCount) {
        rows = count();
        if (n > rows)
            columns = ceilDiv(n, rows);
    } else {
        columns = fitting(size(0) - padding.horizontal(), cellSize.x, spacing.x);
        rows = fitting(size(1) - padding.vertical(), cellSize.y, spacing.y);
    }
}

void GridLayoutGroup::setCellsAlongAxis(int axis) {
    int n = static_cast<int>(mChildren.size());
    if (axis == 0) {
        // Sizes first; places once both axes are known.
        for (RectTransform* child : mChildren) {
            setChildAlongAxis(child, 0, 0.0f, cellSize.x);
            setChildAlongAxis(child, 1, 0.0f, cellSize.y);
        }
        return;
    }
    // The clamps below use n as their upper bound, which must not be less than 1.
    if (n == 0)
        return;
    int columns, rows;
    cellCounts(columns, rows);
    int corner = std::clamp(static_cast<int>(startCorner), 0, 3);
    // The low half of the corner value picks right, the high half lower: 3 flips both ways.
    bool flipX = corner % 2 == 1, flipY = corner / 2 == 1;
    int perLine, actualColumns, actualRows;
    if (startAxis == Axis::Horizontal) {
        perLine = columns;
        // Only the columns really used count towards the block, so 2 children with room for 5 are
        // aligned as a block of 2.
        actualColumns = std::clamp(columns, 1, n);
        actualRows = std::clamp(rows, 1, ceilDiv(n, perLine));
    } else {
        perLine = rows;
        actualRows = std::clamp(rows, 1, n);
        actualColumns = std::clamp(columns, 1, ceilDiv(n, perLine));
    }
    Vec2 required{
        static_cast<float>(actualColumns) * cellSize.x + static_cast<float>(actualColumns - 1) * spacing.x,
        static_cast<float>(actualRows) * cellSize.y + static_cast<float>(actualRows - 1) * spacing.y};
    Vec2 start{startOffset(0, required.x), startOffset(1, required.y)};
    for (int i = 0; i < n; ++i) {
        // With 3 to a row, child 3 gets x = 0, y = 1; starting from a right corner turns x into 3
        // - 1 - 0 = 2.
        int x = startAxis == Axis::Horizontal ? i % perLine : i / perLine;
        int y = startAxis == Axis::Horizontal ? i / perLine : i % perLine;
        if (flipX)
            x = actualColumns - 1 - x;
        if (flipY)
            y = actualRows - 1 - y;
        setChildAlongAxis(mChildren[static_cast<size_t>(i)], 0,
                          start.x + (cellSize.x + spacing.x) * static_cast<float>(x), cellSize.x);
        setChildAlongAxis(mChildren[static_cast<size_t>(i)], 1,
                          start.y + (cellSize.y + spacing.y) * static_cast<float>(y), cellSize.y);
    }
}

} // namespace engine
