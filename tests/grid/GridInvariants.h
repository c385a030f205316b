// Checks what must hold of a grid after any operation: merge lookups stay inside the grid and
// land on a base covering the cell, the hidden-row store agrees with the index mapping, every
// property object names the cell it sits in and is owned exactly once, and no property object
// lives outside the grid; the footer panel, once made, follows FooterVisible; dragged cells exist
// only while the grid's own drag runs.
#pragma once

#include "grid/GridDragDrop.h"
#include "grid/TCellGrid.h"

#include <gtest/gtest.h>
#include <set>

// The real column's place in the cells: visible ones by display index, hidden ones past ColCount
// in real order.
inline int storageColumn(const grid::TCellGrid& g, int realCol)
{
    if (!g.IsHiddenColumn(realCol))
        return g.DisplColIndex(realCol);
    int below = 0;
    for (int c = 0; c < realCol; ++c)
        below += g.IsHiddenColumn(c) ? 1 : 0;
    return g.ColCount() + below;
}

// liveBefore: TCellProperties::LiveCount() before the grid was made (no other grid alive since).
inline void checkGridInvariants(const grid::TCellGrid& g, int liveBefore)
{
    using namespace grid;
    std::set<const TObject*> owned;
    int objects = 0;
    const auto own = [&](const TObject* object) {
        ++objects;
        EXPECT_TRUE(owned.insert(object).second) << "a property object sits in two cells";
    };

    for (int r = 0; r < g.RowCount(); ++r) {
        const TStringGrid::GridRow& row = g.RowAt(r);
        for (int c = 0; c < int(row.objects.size()); ++c) {
            if (!row.objects[c])
                continue;
            own(row.objects[c]);
            const auto* p = static_cast<const TCellProperties*>(row.objects[c]);
            EXPECT_EQ(p->OwnerCol(), c) << "cell " << c << "," << r;
            EXPECT_EQ(p->OwnerRow(), r) << "cell " << c << "," << r;
            EXPECT_EQ(p->Grid(), &g);
            const TPoint base = g.MergeBaseCell(c, r);
            if (base.X == c && base.Y == r)
                continue;
            const TCellProperties* b = g.FindCellProperties(base.X, base.Y);
            ASSERT_NE(b, nullptr) << "a merge base outside the grid for " << c << "," << r;
            EXPECT_TRUE(b->IsBaseCell);
            EXPECT_GE(base.X + b->CellSpanX, c);
            EXPECT_GE(base.Y + b->CellSpanY, r);
        }
    }

    const HiddenRowStore& store = g.HiddenRows();
    int previous = -1;
    for (const HiddenRowStore::Item& item : store.Items()) {
        EXPECT_LT(previous, item.Idx) << "the store keeps real rows ascending and once";
        previous = item.Idx;
        EXPECT_LT(item.Idx, g.RowCount() + store.Count());
        for (const TObject* object : item.Row->objects) {
            if (object)
                own(object);
        }
    }
    for (int d = 0; d < g.RowCount(); ++d) {
        const int real = g.RealRowIndex(d);
        EXPECT_FALSE(g.IsHiddenRow(real)) << "display row " << d;
        EXPECT_EQ(g.DisplRowIndex(real), d);
    }
    EXPECT_EQ(TCellProperties::LiveCount() - liveBefore, objects) << "property objects leaked";

    // The footer panel is made at the first show and then follows FooterVisible.
    if (g.FooterVisible()) {
        ASSERT_NE(g.FooterPanel(), nullptr);
        EXPECT_TRUE(g.FooterPanel()->Visible());
        EXPECT_EQ(g.FooterPanel()->Height(), g.DefaultRowHeight() - 1);
    } else if (const TFooterPanel* panel = g.FooterPanel()) {
        EXPECT_FALSE(panel->Visible());
        EXPECT_EQ(panel->Height(), 0);
    }

    // Dragged and pasted cells belong to a running drag of the grid's own.
    if (const GridDragDrop* drag = g.DragDropState(); drag && !drag->Dragging()) {
        EXPECT_FALSE(drag->Dragged()) << "a dragged rectangle outside a drag";
        EXPECT_FALSE(drag->Pasted()) << "a pasted rectangle outside a drag";
    }
}
