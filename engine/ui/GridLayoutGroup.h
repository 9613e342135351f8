#pragma once
#include <cstdint>

#include "engine/ui/LayoutGroup.h"

namespace engine {

// Lays its children out in cells of one size, filling rows (or columns) from a start corner: as many
// cells to a row as fit the width, or a fixed count of columns or rows. The block of cells is aligned
// by childAlignment within the padding.
class GridLayoutGroup : public LayoutGroup {
public:
    enum class Corner : int32_t { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
    enum class Axis : int32_t { Horizontal = 0, Vertical = 1 };
    enum class Constraint : int32_t { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

    Vec2 cellSize{100.0f, 100.0f};
    Vec2 spacing;
    Corner startCorner = Corner::UpperLeft;
    // Which way the cells fill first.
    Axis startAxis = Axis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    template <class F> static void fields(F& f) {
        LayoutGroup::fields(f);
        f("cellSize", &GridLayoutGroup::cellSize);
        f("spacing", &GridLayoutGroup::spacing);
        f("startCorner", &GridLayoutGroup::startCorner);
        f("startAxis", &GridLayoutGroup::startAxis);
        f("constraint", &GridLayoutGroup::constraint);
        f("constraintCount", &GridLayoutGroup::constraintCount);
    }

    void calculateLayoutInputHorizontal() override;
    void calculateLayoutInputVertical() override;
    void setLayoutHorizontal() override { setCellsAlongAxis(0); }
    void setLayoutVertical() override { setCellsAlongAxis(1); }

    // Columns and rows the children take at the group's present size.
    void cellCounts(int& columns, int& rows) const;

private:
    void setCellsAlongAxis(int axis);
    int count() const { return std::max(1, constraintCount); }
};

} // namespace engine
