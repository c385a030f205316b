// Cell properties, merged cells and the cell accessors of the base grid.
#include "grid/TBaseGrid.h"

#include "grid/TCellGraphic.h"

#include <algorithm>
#include <limits>

namespace grid {

// ---------------------------------------------------------------------------------------------
// [SECTION] Cell properties

TCellProperties::TCellProperties(TBaseGrid* grid, int col, int row)
    : m_grid(grid)
    , m_ownerCol(col)
    , m_ownerRow(row)
{
    // s_liveCount counts every properties object, while the grid's m_propertyCount counts only
    // those made with a grid pointer; the destructor undoes both, so the pair stays balanced only
    // while m_grid is not changed in between.
    ++s_liveCount;
    if (m_grid)
        ++m_grid->m_propertyCount;
}

TCellProperties::~TCellProperties()
{
    // Mirrors the constructor: the grid that counted this object when it was made is the one
    // uncounted here.
    --s_liveCount;
    if (m_grid)
        --m_grid->m_propertyCount;
}

void TCellProperties::Assign(const TCellProperties& source)
{
    // The owner cell is copied too, so the copy repaints and reports as the source's cell; the
    // graphic and the stored tag value are not among the copied fields.
    m_ownerCol = source.m_ownerCol;
    m_ownerRow = source.m_ownerRow;
    BrushStyle = source.BrushStyle;
    m_brushColor = source.m_brushColor;
    FontSize = source.FontSize;
    FontColor = source.FontColor;
    FontStyle = source.FontStyle;
    CellSpanX = source.CellSpanX;
    CellSpanY = source.CellSpanY;
    BorderWidth = source.BorderWidth;
    BorderColor = source.BorderColor;
    Alignment = source.Alignment;
    m_vAlignment = source.m_vAlignment;
    IsBaseCell = source.IsBaseCell;
    NodeLevel = source.NodeLevel;
    Editor = source.Editor;
    FontName = source.FontName;
    ReadOnly = source.ReadOnly;
    CalcType = source.CalcType;
    // Word wrap goes last and through its setter, so one repaint of the new owner cell follows all
    // the plain field copies.
    SetWordWrap(source.m_wordWrap);
}

std::intptr_t TCellProperties::CellTag() const noexcept
{
    // A graphic takes over the tag: while one is attached the tag reads as the graphic's address,
    // and the stored value shows only when no graphic is held.
    return m_graphic ? reinterpret_cast<std::intptr_t>(m_graphic.get()) : m_tagValue;
}

void TCellProperties::SetCellTag(std::intptr_t value)
{
    // Graphic and tag share the one tag slot, so setting a tag destroys any attached graphic.
    m_graphic.reset();
    m_tagValue = value;
}

void TCellProperties::SetGraphic(std::unique_ptr<TCellGraphic> graphic)
{
    m_graphic = std::move(graphic);
    // The stored value is zeroed so that a later SetGraphic(nullptr) leaves CellTag reading 0
    // rather than an older tag.
    m_tagValue = 0;
}

void TCellProperties::repaint()
{
    // Properties made without a grid never repaint.
    if (m_grid)
        m_grid->RepaintCell(m_ownerCol, m_ownerRow);
}

void TCellProperties::SetBrushColor(TColor value)
{
    m_brushColor = value;
    repaint();
}

void TCellProperties::SetVAlignment(TVAlignment value)
{
    m_vAlignment = value;
    repaint();
}

void TCellProperties::SetWordWrap(bool value)
{
    m_wordWrap = value;
    repaint();
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Life

TBaseGrid::TBaseGrid(TComponent* owner)
    : TStringGrid(owner)
{
    SetOptions(Options() + TGridOptions { goDrawFocusSelected });
}

TBaseGrid::~TBaseGrid()
{
    // Deletes the properties held in the cell slots so none outlive the grid; the sweep covers
    // rows 0 to RowCount() - 1 and each row's stored columns.
    ClearAllCellProperties();
}

void TBaseGrid::ReleaseCellObject(TObject* object)
{
    // The objects this class puts into cell slots are TCellProperties, so the cast deletes them
    // through their own type.
    delete static_cast<TCellProperties*>(object);
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Cell accessors

void TBaseGrid::SetCellObject(int col, int row, TCellObject object)
{
    // No blank is written meanwhile: properties here do not depend on the cell's text.
    if (TCellProperties* p = GetCellProperties(col, row))
        p->SetCellObject(object);
}

TCellObject TBaseGrid::GetCellObject(int col, int row) const noexcept
{
    // Reading never creates properties; a cell without them reports no object.
    const TCellProperties* p = FindCellProperties(col, row);
    return p ? p->CellObject() : nullptr;
}

std::string TBaseGrid::GetCellText(int col, int row) const
{
    // Text is read from the merge base, so every covered cell of a range shows the base's text.
    const TPoint base = MergeBaseCell(col, row);
    std::string value(Cells(base.X, base.Y));
    // Only rows below m_rowCountLimit go through the display-text hook; rows at or past it show
    // the stored text as is.
    if (base.Y < m_rowCountLimit)
        GetDisplayText(base.X, base.Y, value);
    return value;
}

void TBaseGrid::SetCellText(int col, int row, std::string value)
{
    // Only a cell with properties can belong to a merged range, so only then is the write sent to
    // the base; the repaint uses the given cell, which RepaintCell widens to the whole range.
    if (HasCellProperties(col, row)) {
        const TPoint base = MergeBaseCell(col, row);
        SetCells(base.X, base.Y, value);
        RepaintCell(col, row);
    } else {
        SetCells(col, row, value);
    }
    // In last-row mode a write to the final row notifies LastRowChanged; the test uses the given
    // row, not the base row.
    if (m_lastRowMode && row == RowCount() - 1)
        LastRowChanged();
}

void TBaseGrid::SetCellTag(int col, int row, std::intptr_t value)
{
    // Setting a tag creates properties for a cell that has none, while GetCellTag only looks them
    // up and gives 0 when absent.
    if (TCellProperties* p = GetCellProperties(col, row))
        p->SetCellTag(value);
}

std::intptr_t TBaseGrid::GetCellTag(int col, int row) const noexcept
{
    const TCellProperties* p = FindCellProperties(col, row);
    return p ? p->CellTag() : 0;
}

TCellProperties* TBaseGrid::GetCellProperties(int col, int row)
{
    // An existing record wins; a new one needs a row in 0 to RowCount() - 1 and a column of at
    // least 0, with no upper column bound checked here.
    if (TCellProperties* p = FindCellProperties(col, row))
        return p;
    if (row < 0 || row >= RowCount() || col < 0)
        return nullptr;
    // The unique_ptr guards the new object until SetObjects stores it; from then the slot owns it,
    // and release hands back a non-owning pointer.
    auto created = std::make_unique<TCellProperties>(this, col, row);
    SetObjects(col, row, created.get());
    return created.release();
}

void TBaseGrid::SetCellPropertiesObject(
    int col, int row, std::unique_ptr<TCellProperties> properties)
{
    // For a cell outside the grid the handed-in object is destroyed with the unique_ptr on return.
    if (row < 0 || row >= RowCount() || col < 0)
        return;
    TCellProperties* present = FindCellProperties(col, row);
    // Without this check the object just stored would be deleted below while its slot still
    // pointed to it.
    if (present == properties.get()) {
        // The stored object handed in again: keep it, and do not own it twice.
        (void)properties.release();
        return;
    }
    // The new object, or null, is stored before the old one is deleted, so the slot never points
    // at freed memory.
    SetObjects(col, row, properties.release());
    delete present;
}

void TBaseGrid::ClearCellProperties(int col1, int row1, int col2, int row2)
{
    // Rows are clamped to the grid; columns get no fixed upper clamp, only each row's
    // StoredCols(r) - 1, which is why col2 may be INT_MAX as in ClearAllCellProperties.
    row1 = std::max(row1, 0);
    row2 = std::min(row2, RowCount() - 1);
    col1 = std::max(col1, 0);
    for (int r = row1; r <= row2; ++r) {
        const int last = std::min(col2, StoredCols(r) - 1);
        for (int c = col1; c <= last; ++c) {
            if (TCellProperties* p = FindCellProperties(c, r)) {
                // The slot is emptied before the delete so it never refers to a destroyed object.
                SetObjects(c, r, nullptr);
                delete p;
            }
        }
    }
}

void TBaseGrid::ClearAllCellProperties()
{
    ClearCellProperties(0, 0, std::numeric_limits<int>::max(), RowCount() - 1);
}

void TBaseGrid::ClearOneCell(int col, int row)
{
    // The text is cleared even when the cell has no properties to remove.
    SetCells(col, row, std::string());
    if (TCellProperties* p = FindCellProperties(col, row)) {
        SetObjects(col, row, nullptr);
        delete p;
    }
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Merged cells

TPoint TBaseGrid::MergeBaseCell(int col, int row) const noexcept
{
    // A cell with no properties, a base cell, or a split cell (spans of -1) is its own base.
    const TCellProperties* p = FindCellProperties(col, row);
    if (!p || p->IsBaseCell || p->CellSpanX == -1 || p->CellSpanY == -1)
        return { col, row };
    // Offsets must lead to a base inside the grid whose range covers this cell.
    const int baseCol = col - p->CellSpanX;
    // Covered cells hold offsets back to their base: after MergeCells(2, 3, 3, 2), cell (4, 4)
    // holds (2, 1), leading to base (2, 3), whose spans (2, 1) reach column 4 and row 4, so (2, 3)
    // is returned.
    const int baseRow = row - p->CellSpanY;
    const TCellProperties* base = FindCellProperties(baseCol, baseRow);
    // Any inconsistent record (base missing, not a base, split, or range too short to reach this
    // cell) falls back to the cell itself instead of a wrong base.
    if (!base || !base->IsBaseCell || base->CellSpanX < 0 || base->CellSpanY < 0
        || baseCol + base->CellSpanX < col || baseRow + base->CellSpanY < row)
        return { col, row };
    return { baseCol, baseRow };
}

bool TBaseGrid::IsBaseCellAt(int col, int row, int& baseCol, int& baseRow) const noexcept
{
    const TPoint base = MergeBaseCell(col, row);
    baseCol = base.X;
    baseRow = base.Y;
    return base.X == col && base.Y == row;
}

bool TBaseGrid::CellIsMerged(int col, int row) const noexcept
{
    const TCellProperties* p = FindCellProperties(col, row);
    // Covered cells have positive offsets and bases of larger ranges have positive sizes; a
    // one-cell merge (0, 0) and a split cell (-1, -1) both count as not merged.
    return p && (p->CellSpanX > 0 || p->CellSpanY >= 1);
}

bool TBaseGrid::CellSpansColumns(int col, int row) const noexcept
{
    const TPoint base = MergeBaseCell(col, row);
    const TCellProperties* p = FindCellProperties(base.X, base.Y);
    // Answers for the range through its base, so every cell of a range spanning columns says yes.
    return p && p->CellSpanX > 0;
}

bool TBaseGrid::CellSpansRows(int col, int row) const noexcept
{
    const TPoint base = MergeBaseCell(col, row);
    const TCellProperties* p = FindCellProperties(base.X, base.Y);
    return p && p->CellSpanY > 0;
}

TPoint TBaseGrid::MergeSpan(int col, int row) const noexcept
{
    // Cells without properties, and split ranges, report a span of (0, 0).
    if (!FindCellProperties(col, row))
        return {};
    const TPoint base = MergeBaseCell(col, row);
    const TCellProperties* p = FindCellProperties(base.X, base.Y);
    if (!p || p->CellSpanX == -1 || p->CellSpanY == -1)
        return {};
    // The span counts the cells beyond the base: a 3 by 2 range gives (2, 1).
    return { p->CellSpanX, p->CellSpanY };
}

void TBaseGrid::MergeCells(int col, int row, int colCount, int rowCount)
{
    // Cells outside the rows cannot hold properties; the range is cut to the grid.
    for (int c = col; c < col + colCount; ++c) {
        for (int r = row; r < row + rowCount; ++r) {
            // Records are made for every cell of the range so MergeBaseCell can follow each
            // covered cell's offsets back to the base.
            TCellProperties* p = GetCellProperties(c, r);
            if (!p)
                continue;
            // The base stores the range size less one, the others their offset from the base; only
            // cells inside the new range are rewritten, so an overlapping older merge can keep
            // stale records that MergeBaseCell then rejects.
            p->IsBaseCell = c == col && r == row;
            if (p->IsBaseCell) {
                p->CellSpanX = colCount - 1;
                p->CellSpanY = rowCount - 1;
            } else {
                p->CellSpanX = c - col;
                p->CellSpanY = r - row;
            }
        }
    }
    // Repainting waits until every record is written, so MergedCellRect sees the finished range.
    for (int c = col; c < col + colCount; ++c) {
        for (int r = row; r < row + rowCount; ++r)
            RepaintCell(c, r);
    }
}

void TBaseGrid::SplitCells(int col, int row)
{
    // Any cell of a range leads to its base; the base's spans give the extent to undo.
    const TPoint base = MergeBaseCell(col, row);
    const TCellProperties* b = FindCellProperties(base.X, base.Y);
    // A cell without properties or an already split range leaves nothing to undo.
    if (!b || b->CellSpanX < 0 || b->CellSpanY < 0)
        return;
    const int lastCol = base.X + b->CellSpanX;
    const int lastRow = base.Y + b->CellSpanY;
    for (int c = base.X; c <= lastCol; ++c) {
        for (int r = base.Y; r <= lastRow; ++r) {
            if (TCellProperties* p = FindCellProperties(c, r)) {
                // Every cell becomes its own base with spans of -1, which MergeBaseCell,
                // CellIsMerged and MergeSpan all read as unmerged; the records themselves are
                // kept.
                p->IsBaseCell = true;
                p->CellSpanX = -1;
                p->CellSpanY = -1;
                RepaintCell(c, r);
            }
        }
    }
}

bool TBaseGrid::RowsShareMergedRange(int row1, int row2) const noexcept
{
    // True only when at least one column has a row-spanning range covering both rows and every
    // such column reaches both rows from the same base row; columns where either row has no such
    // range are skipped.
    bool any = false;
    const int cols = std::max(StoredCols(row1), StoredCols(row2));
    for (int c = 0; c < cols; ++c) {
        if (!CellSpansRows(c, row1) || !CellSpansRows(c, row2))
            continue;
        any = true;
        if (MergeBaseCell(c, row1).Y != MergeBaseCell(c, row2).Y)
            return false;
    }
    return any;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Properties and hooks

void TBaseGrid::SetGridLineWidth(int value)
{
    // Kept for the range rectangles and line slots the painting code builds.
    m_gridLineWidth = value;
    // The layer keeps the room for the lines between cells; the grid draws them.
    TStringGrid::SetGridLineWidth(value);
    Invalidate();
}

void TBaseGrid::SetGridLineColor(TColor value)
{
    m_gridLineColor = value;
    Invalidate();
}

void TBaseGrid::RepaintCell(int col, int row)
{
    // Without a window handle there is nothing to invalidate.
    if (!HandleAllocated())
        return;
    // A merged cell invalidates its whole range; an empty rectangle means no part of it is on
    // screen.
    const TRect r = MergedCellRect(col, row);
    if (!r.IsEmpty())
        InvalidateRect(WithLineSlots(r));
}

// Default hooks for derived grids: no cell drawn as fixed, no indent, no node column, no last-row
// reaction.
bool TBaseGrid::CellDrawsFixed(int, int)
{
    return false;
}

int TBaseGrid::GetCellIndent(int)
{
    return 0;
}

bool TBaseGrid::HasNodeColumn()
{
    return false;
}

void TBaseGrid::LastRowChanged()
{
}

void TBaseGrid::GetDisplayText(int col, int row, std::string& value) const
{
    // The const_cast lets the handler receive a mutable grid although GetCellText is const.
    if (OnGetDisplText)
        OnGetDisplText(const_cast<TBaseGrid&>(*this), col, row, value);
}

bool TBaseGrid::SelectCell(int col, int row)
{
    // The old and new focus cells are both repainted so the focus look moves; the move is always
    // allowed.
    RepaintCell(Col(), Row());
    RepaintCell(col, row);
    return true;
}

} // namespace grid
