// TCellGrid's drag and drop: a drag started from an armed press, the drop target's decisions
// turned into cells, the marker where a drop would go, and the import of a dropped file.
//
//   start:  MouseMove -> dragMoved (armed, left held, more than 3 px, no border sized)
//           -> OnOleDrag -> OnOleDragStart -> DragColumn-like | DragData (the layer's loop; a
//           drop on this grid runs inside it) -> unless cancelled: a move removes the rows or
//           clears what the drop left, OnOleDragStop -> the release the loop kept
//   target: CM_DATADRAG -> onDataDrag -> TCellDropTarget::HandleDataDrag -> DragOwner
//           -> dragOver (scroll, rules, OnOleDragOver, marker) | dropText | dropRTF | dropCol
//           | dropFiles -> posted DropImportMessage -> onDropImport (LoadFromCSV | LoadFromXLS)
//           | dropOverLimit -> posted DropErrorMessage -> onDropError (the message shown)
//           -> a drop that placed nothing answers no effect
#include "grid/GridClipboard.h"
#include "grid/GridDragDrop.h"
#include "grid/TCellGrid.h"
#include "platform/Application.h"
#include "platform/ScopeExit.h"

#include <algorithm>
#include <cstdlib>

namespace grid {

namespace {

// A press arms a drag; it starts once the pointer is farther than this from the press.
constexpr int DragThreshold = 3;

TRect rectOf(const TGridRect& r)
{
    return { r.Left, r.Top, r.Right, r.Bottom };
}

class DragEnd {
public:
    explicit DragEnd(GridDragDrop& state) noexcept
        : m_state(state)
    {
    }
    DragEnd(const DragEnd&) = delete;
    DragEnd& operator=(const DragEnd&) = delete;
    ~DragEnd() { m_state.EndDrag(); }

private:
    GridDragDrop& m_state;
};

} // namespace

class TCellGrid::DragOwner final : public IGridDragOwner {
public:
    explicit DragOwner(TCellGrid& grid) noexcept
        : m_grid(grid)
    {
    }
    void DropText(TPoint pt, const std::string& text) override { m_grid.dropText(pt, text); }
    void DropCol(TPoint pt, int column) override { m_grid.dropCol(pt, column); }
    void DropRTF(TPoint pt, const std::string& rtf) override { m_grid.dropRTF(pt, rtf); }
    void DropFiles(TPoint pt, const std::vector<std::string>& files) override
    {
        m_grid.dropFiles(pt, files);
    }
    void DropOverLimit(TPoint, DataLimits::TLimit limit) override { m_grid.dropOverLimit(limit); }
    void DragOver(TPoint pt, bool& allow, TDropFormats formats) override
    {
        m_grid.dragOver(pt, allow, formats);
    }
    void DragLeft() override { m_grid.setDropMarker(std::nullopt); }

private:
    TCellGrid& m_grid;
};

GridDragDrop& TCellGrid::dragDrop()
{
    if (!m_dragDrop)
        m_dragDrop = std::make_unique<GridDragDrop>(std::make_unique<DragOwner>(*this));
    return *m_dragDrop;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Settings

void TCellGrid::SetOleDropTarget(bool value)
{
    DragDropSettings.OleDropTarget = value;
    // Without a window CreateWnd registers it.
    if (!HandleAllocated())
        return;
    RegisterDragDrop(*this, value);
    if (value || m_dragDrop)
        dragDrop().SetRegistered(value);
}

void TCellGrid::SetOleDropRTF(bool value)
{
    DragDropSettings.OleDropRTF = value;
    SetRichTextDrops(value);
}

bool TCellGrid::OleDropTargetRegistered() const
{
    return m_dragDrop && m_dragDrop->Registered();
}

// ---------------------------------------------------------------------------------------------
// [SECTION] The source

void TCellGrid::dragMoved(TShiftState shift, int x, int y)
{
    if (!m_pointer.DragArmed() || !shift.Contains(ssLeft) || SizingCol() >= 0 || SizingRow() >= 0)
        return;
    const TPoint press = m_selection.PressPoint();
    if (std::max(std::abs(x - press.X), std::abs(y - press.Y)) <= DragThreshold)
        return;
    const bool column = m_pointer.ColumnDragArmed();
    m_pointer.SetDragArmed(false);
    const TGridCoord cell = MouseCoord(press.X, press.Y);
    if (cell.X < 0 || cell.Y < 0)
        return;
    if (column)
        startColumnDrag(cell);
    else
        startCellDrag(cell);
}

void TCellGrid::startCellDrag(TGridCoord cell)
{
    const int realCol = RealColIndex(cell.X);
    bool allow = true;
    if (OnOleDrag)
        OnOleDrag(*this, cell.Y, realCol, GetCellText(cell.X, cell.Y), allow);
    if (!allow)
        return;
    if (OnOleDragStart)
        OnOleDragStart(*this, cell.Y, realCol);

    const TGridRect rect = clipboardRange();
    std::string rtf;
    if (DragDropSettings.OleDropRTF) {
        std::string first = GetCellText(rect.Left, rect.Top);
        if (first.find("{\\") != std::string::npos)
            rtf = std::move(first);
    }
    auto data = std::make_shared<TSourceDataObject>(SelectionToText(), std::move(rtf));
    GridDragDrop& state = dragDrop();
    state.BeginDrag(data, rect);
    {
        DragEnd end(state);
        std::uint32_t effect = DROPEFFECT_NONE;
        const TBitmap noImage;
        const HRESULT result = DragData(
            state.Source(), *this, data, DROPEFFECT_COPY | DROPEFFECT_MOVE, effect, noImage, {});
        if (result != DRAGDROP_S_CANCEL) {
            if (effect == DROPEFFECT_MOVE)
                dragMovedAway();
            if (OnOleDragStop)
                OnOleDragStop(*this, int(effect));
        }
    }
    releaseAfterDrag();
}

void TCellGrid::startColumnDrag(TGridCoord cell)
{
    const int realCol = RealColIndex(cell.X);
    const std::string header = GetCellText(cell.X, cell.Y);
    bool allow = true;
    if (OnOleDrag)
        OnOleDrag(*this, cell.Y, realCol, header, allow);
    if (!allow)
        return;
    if (OnOleDragStart)
        OnOleDragStart(*this, cell.Y, realCol);

    // The drag's picture: the header as the grid shows it, held where it was pressed.
    const TRect r = CellRect(cell.X, cell.Y);
    const int width = std::max(r.Right - r.Left, 16), height = std::max(r.Bottom - r.Top, 8);
    TBitmap image;
    image.SetSize(width, height);
    TCanvas& canvas = image.Canvas();
    canvas.Brush().SetColor(FixedColor);
    canvas.FillRect({ 0, 0, width, height });
    canvas.Brush().SetColor(clBtnShadow);
    canvas.FrameRect({ 0, 0, width, height });
    canvas.Font().Assign(FixedFont());
    canvas.Brush().SetStyle(bsClear);
    const std::string shown
        = textKindAt(cell.X, cell.Y, header) == 1 ? HTMLPlainText(header) : header;
    canvas.TextOut(4, (height - canvas.TextHeight(std::string_view("gh"))) / 2, shown);
    const TPoint press = m_selection.PressPoint();
    const TPoint hotSpot { std::clamp(press.X - r.Left, 0, width - 1),
        std::clamp(press.Y - r.Top, 0, height - 1) };

    auto data = std::make_shared<TSourceDataObject>("", "", realCol);
    GridDragDrop& state = dragDrop();
    state.BeginDrag(data, std::nullopt);
    {
        DragEnd end(state);
        std::uint32_t effect = DROPEFFECT_NONE;
        const HRESULT result = DragData(
            state.Source(), *this, data, DROPEFFECT_COPY | DROPEFFECT_MOVE, effect, image, hotSpot);
        if (result != DRAGDROP_S_CANCEL && OnOleDragStop)
            OnOleDragStop(*this, int(effect));
    }
    releaseAfterDrag();
}

void TCellGrid::dragMovedAway()
{
    const std::optional<TGridRect> dragged = m_dragDrop->Dragged();
    if (!dragged)
        return;
    const std::optional<TGridRect> pasted = m_dragDrop->Pasted();
    if (DragDropSettings.OleRemoveRows && Options().Contains(goRowSelect)) {
        // Rows the drop pasted into stay; with DisjunctRowSelect only the marked rows go.
        const auto goes = [&](int row) {
            if (row < FixedRows() || row >= RowCount())
                return false;
            if (pasted && row >= pasted->Top && row <= pasted->Bottom)
                return false;
            return !MouseActions.DisjunctRowSelect || RowSelect(row);
        };
        BeginUpdate();
        try {
            for (int row = dragged->Bottom; row >= dragged->Top;) {
                if (!goes(row)) {
                    --row;
                    continue;
                }
                int first = row;
                while (first - 1 >= dragged->Top && goes(first - 1))
                    --first;
                RemoveRows(first, row - first + 1);
                row = first - 1;
            }
        } catch (...) {
            EndUpdate();
            throw;
        }
        EndUpdate();
        return;
    }
    if (DragDropSettings.OleCopyAlways)
        return;
    for (const TGridRect& r : pasted ? GridRectMinus(*dragged, *pasted) : std::vector { *dragged })
        ClearRect(r.Left, r.Top, r.Right, r.Bottom);
    // ClearRect leaves the repaint to its caller.
    CellsChanged(rectOf(*dragged));
}

void TCellGrid::releaseAfterDrag()
{
    // A drag is no click: the release neither sorts nor marks the pressed cell.
    m_selection.TakePressed();
    if (HandleAllocated())
        Perform(WM_LBUTTONUP, 0, PointToLParam(ScreenToClient(GetCursorPos())));
}

// ---------------------------------------------------------------------------------------------
// [SECTION] The target

void TCellGrid::onDataDrag(TMessage& message)
{
    auto* rec = reinterpret_cast<TDataDragRec*>(message.LParam);
    if (!rec)
        return;
    rec->Effect = DROPEFFECT_NONE;
    if (!DragDropSettings.OleDropTarget)
        return;
    GridDragDrop& state = dragDrop();
    TGridDropTarget& target = state.Target();
    target.AcceptText = DragDropSettings.OleAcceptText;
    target.AcceptFiles = DragDropSettings.OleAcceptFiles;
    target.AcceptCols = DragDropSettings.OleColumnDragDrop;
    const auto what = TDataDragMessage(message.WParam);
    state.SetIncoming(rec->Data.get());
    state.SetDropTaken(false);
    // A drop or a leave ends the drag over the grid, also when a handler throws (the effect
    // stays none then).
    const ScopeExit end([&] {
        if (what == ddDrop || what == ddLeave) {
            state.SetIncoming(nullptr);
            setDropMarker(std::nullopt);
        }
    });
    target.HandleDataDrag(what, *rec);
    // A drop that placed nothing took nothing: the source keeps what it would move.
    if (what == ddDrop && !state.DropTaken())
        rec->Effect = DROPEFFECT_NONE;
}

void TCellGrid::dragOver(TPoint pt, bool& allow, std::uint8_t formats)
{
    const TPoint p = ScreenToClient(pt);
    TGridCoord cell = MouseCoord(p.X, p.Y);
    if (cell.X < 0 || cell.Y < 0) {
        allow = false;
        setDropMarker(std::nullopt);
        return;
    }
    // Resting on the top data row or the last row shown scrolls one row on.
    const int lastShown = TopRow() + VisibleRowCount() - 1;
    if (cell.Y == TopRow() && TopRow() > FixedRows())
        SetTopRow(TopRow() - 1);
    else if (cell.Y >= lastShown && cell.Y >= FixedRows() && lastShown + 1 < RowCount())
        SetTopRow(TopRow() + 1);
    cell = MouseCoord(p.X, p.Y);
    if (cell.X < 0 || cell.Y < 0) {
        allow = false;
        setDropMarker(std::nullopt);
        return;
    }
    if (formats & dfCol) {
        // A column goes onto the header of a column that is not fixed.
        if (cell.Y >= FixedRows() || cell.X < FixedCols())
            allow = false;
    } else if (formats & (dfText | dfRTF)) {
        if (cell.Y < FixedRows() && !(FixedRows() == 1 && FixedRowAlways))
            allow = false;
    }
    if (OnOleDragOver)
        OnOleDragOver(*this, cell.Y, RealColIndex(cell.X), allow);
    if (!allow) {
        setDropMarker(std::nullopt);
        return;
    }
    TGridRect marked { cell.X, cell.Y, cell.X, cell.Y };
    if (DragDropSettings.OleEntireRows && !(formats & dfCol)) {
        marked.Left = FixedCols();
        marked.Right = ColCount() - 1;
    }
    setDropMarker(marked);
}

void TCellGrid::dropText(TPoint pt, const std::string& text)
{
    const TPoint p = ScreenToClient(pt);
    const TGridCoord cell = MouseCoord(p.X, p.Y);
    if (cell.X < 0 || cell.Y < 0)
        return;
    int col = cell.X, row = cell.Y;
    if (Options().Contains(goRowSelect))
        col = DragDropSettings.OleEntireRows ? 0 : FixedCols();
    const TSize size = TextSize(text);
    bool allow = true;
    if (OnOleDrop)
        OnOleDrop(*this, row, RealColIndex(col), text, allow);
    if (!allow)
        return;
    GridDragDrop& state = dragDrop();
    const bool own = state.IsOwnDrag(state.Incoming());
    // The header row of a grid with one takes no text: it goes to the first data row.
    if (row == 0 && FixedRows() == 1)
        row = 1;
    if (row >= RowCount())
        return;
    if (DragDropSettings.OleInsertRows && size.cy > 0) {
        const int top = TopRow();
        InsertRows(row, size.cy);
        SetTopRow(top);
        if (own)
            state.RowsInserted(row, size.cy);
    }
    const TGridRect pasted = PasteText(col, row, text);
    if (pasted.Left > pasted.Right)
        return;
    SetSelection(pasted);
    state.SetDropTaken(true);
    if (own)
        state.SetPasted(pasted);
    InvalidateGrid();
    if (OnOleDropped)
        OnOleDropped(*this, pasted);
}

void TCellGrid::dropRTF(TPoint pt, const std::string& rtf)
{
    const TPoint p = ScreenToClient(pt);
    const TGridCoord cell = MouseCoord(p.X, p.Y);
    if (cell.X < 0 || cell.Y < 0)
        return;
    bool allow = true;
    if (OnOleDrop)
        OnOleDrop(*this, cell.Y, RealColIndex(cell.X), rtf, allow);
    if (!allow)
        return;
    SetCellText(cell.X, cell.Y, rtf);
    dragDrop().SetDropTaken(true);
    CellsChanged(rectOf({ cell.X, cell.Y, cell.X, cell.Y }));
}

void TCellGrid::dropCol(TPoint pt, int column)
{
    const TPoint p = ScreenToClient(pt);
    const TGridCoord cell = MouseCoord(p.X, p.Y);
    if (cell.X < 0 || cell.Y < 0)
        return;
    if (OnOleDropCol)
        OnOleDropCol(*this, cell.Y, RealColIndex(cell.X), column);
    dragDrop().SetDropTaken(true);
    InvalidateGrid();
}

void TCellGrid::dropFiles(TPoint pt, const std::vector<std::string>& files)
{
    if (files.size() != 1 || DroppedFileImport(files.front()) == TDroppedImport::None)
        return;
    const TPoint p = ScreenToClient(pt);
    const TGridCoord cell = MouseCoord(p.X, p.Y);
    bool allow = true;
    if (OnOleDrop)
        OnOleDrop(*this, cell.Y, cell.X >= 0 ? RealColIndex(cell.X) : cell.X, files.front(), allow);
    if (!allow)
        return;
    // The program that dragged the file waits until the drop returns: the import runs after.
    dragDrop().SetPendingImport(files.front());
    dragDrop().SetDropTaken(true);
    PostMessage(Handle(), DropImportMessage);
}

void TCellGrid::dropOverLimit(DataLimits::TLimit limit)
{
    // Nothing is taken, so the source keeps its data; the message waits until the drop returned.
    dragDrop().SetPendingError(LimitMessage("The dropped data", limit));
    PostMessage(Handle(), DropErrorMessage);
}

void TCellGrid::onDropError(TMessage&)
{
    if (!m_dragDrop)
        return;
    const std::string message = m_dragDrop->TakePendingError();
    if (!message.empty())
        Application->HandleException(std::make_exception_ptr(ECellGridError(message)));
}

void TCellGrid::onDropImport(TMessage&)
{
    if (!m_dragDrop)
        return;
    const std::string path = m_dragDrop->TakePendingImport();
    if (path.empty())
        return;
    // A file that does not load shows its message; the imports leave the grid as it was.
    GuardedCall([&] {
        if (DroppedFileImport(path) == TDroppedImport::CSV)
            LoadFromCSV(path, false);
        else
            LoadFromXLS(path, {});
    });
    InvalidateGrid();
}

// ---------------------------------------------------------------------------------------------
// [SECTION] The marker

void TCellGrid::setDropMarker(std::optional<TGridRect> rect)
{
    if (!m_dragDrop && !rect)
        return;
    GridDragDrop& state = dragDrop();
    if (state.Marker() == rect)
        return;
    state.SetMarker(rect);
    InvalidateGrid();
}

void TCellGrid::paintDropMarker(TCanvas& canvas)
{
    if (!m_dragDrop || !m_dragDrop->Marker())
        return;
    const TGridRect m = *m_dragDrop->Marker();
    // The marked row may run past the columns shown: frame the part that shows.
    const int left = m.Left < FixedCols() ? m.Left : std::max(m.Left, LeftCol());
    int right = std::min({ m.Right, LeftCol() + VisibleColCount(), ColCount() - 1 });
    const TRect first = CellRect(left, m.Top);
    TRect last = CellRect(right, m.Bottom);
    while (last.IsEmpty() && right > left)
        last = CellRect(--right, m.Bottom);
    if (first.IsEmpty() || last.IsEmpty())
        return;
    TRect frame { std::min(first.Left, last.Left), first.Top, std::max(first.Right, last.Right),
        last.Bottom };
    canvas.Brush().SetStyle(bsSolid);
    canvas.Brush().SetColor(clHighlight);
    canvas.FrameRect(frame);
    frame.Inflate(-1, -1);
    canvas.FrameRect(frame);
}

} // namespace grid
