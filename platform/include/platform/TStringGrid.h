// A string grid: cells with a text and an object slot in rows that move as handles, counts, sizes,
// options, the current cell and the selection (TStringGrid.cpp), and its window: geometry,
// scrolling, keys, mouse, wheel and painting (TStringGridWindow.cpp). The rules are in
// docs/grid.md.
#pragma once

#include "platform/BlockList.h"
#include "platform/CellText.h"
#include "platform/EnumSet.h"
#include "platform/Exceptions.h"
#include "platform/TCustomControl.h"
#include "platform/TInplaceEdit.h"
#include "platform/TObject.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

OV_DECLARE_EXCEPTION(EInvalidGridOperation, Exception, "Invalid grid operation");

enum TGridOption {
    goFixedVertLine,
    goFixedHorzLine,
    goVertLine,
    goHorzLine,
    goRangeSelect,
    goDrawFocusSelected,
    goRowSizing,
    goColSizing,
    goRowMoving,
    goColMoving,
    goEditing,
    goTabs,
    goRowSelect,
    goAlwaysShowEditor,
    goThumbTracking,
};
using TGridOptions = EnumSet<TGridOption>;

// Columns Left..Right and rows Top..Bottom, all inclusive.
struct TGridRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    constexpr bool operator==(const TGridRect&) const = default;
};

// A cell by column (X) and row (Y); -1 for a point on no cell.
struct TGridCoord {
    int X = 0;
    int Y = 0;
    constexpr bool operator==(const TGridCoord&) const = default;
};

enum TGridDrawStateItem { gdSelected, gdFocused, gdFixed };
using TGridDrawState = EnumSet<TGridDrawStateItem>;

class TStringGrid;

// One row seen as a list of ColCount texts.
class TGridRowStrings {
public:
    TGridRowStrings(TStringGrid& grid, int row)
        : m_grid(grid)
        , m_row(row)
    {
    }
    int Count() const noexcept;
    std::string Strings(int index) const;
    void SetString(int index, std::string text);
    std::string CommaText() const;
    void SetCommaText(std::string_view text);

private:
    TStringGrid& m_grid;
    int m_row;
};

// Owns its rows; never owns the objects in the cells (ReleaseCellObject lets a derived grid free
// the ones it owns when rows are dropped). Works without a window; geometry and input need one.
// Main thread only.
class TStringGrid : public TCustomControl {
public:
    // A row: all its cells (hidden columns too) and its height. Rows taken out of the grid travel
    // as handles and come back whole.
    struct GridRow {
        std::vector<CellText> texts;
        std::vector<TObject*> objects; // empty until the row holds an object
        int height = 0;
        std::string_view Text(int col) const noexcept;
        TObject* Object(int col) const noexcept;
    };
    using RowHandle = std::unique_ptr<GridRow>;

    explicit TStringGrid(TComponent* owner = nullptr);
    TStringGrid(const TStringGrid&) = delete;
    TStringGrid& operator=(const TStringGrid&) = delete;
    ~TStringGrid() override;

    // Counts.
    int ColCount() const noexcept { return m_colCount; }
    void SetColCount(int value);
    int RowCount() const noexcept { return static_cast<int>(m_rows.size()); }
    void SetRowCount(int value);
    int FixedCols() const noexcept { return m_fixedCols; }
    void SetFixedCols(int value);
    int FixedRows() const noexcept { return m_fixedRows; }
    void SetFixedRows(int value);

    // Cells.
    std::string_view Cells(int col, int row) const noexcept
    {
        const GridRow* r = rowAt(row);
        if (!r || col < 0 || col >= static_cast<int>(r->texts.size()))
            return {};
        return r->texts[col].view();
    }
    void SetCells(int col, int row, std::string_view text)
    {
        if (GridRow* r = rowAt(row); r && col >= 0) {
            if (col >= static_cast<int>(r->texts.size())) {
                // The text may be another cell of this row, which growing moves: keep a copy.
                const char* first = reinterpret_cast<const char*>(r->texts.data());
                const char* last = first + r->texts.size() * sizeof(CellText);
                std::string keep;
                if (std::less_equal<>()(first, text.data()) && std::less<>()(text.data(), last))
                    text = keep.assign(text);
                // A row filled cell by cell grows once, to the column count.
                if (r->texts.capacity() < static_cast<std::size_t>(m_colCount))
                    r->texts.reserve(std::max(m_colCount, col + 1));
                r->texts.resize(col + 1);
                r->texts[col].assign(text);
                return;
            }
            r->texts[col].assign(text);
        }
    }
    TObject* Objects(int col, int row) const noexcept
    {
        const GridRow* r = rowAt(row);
        if (!r || col < 0 || col >= static_cast<int>(r->objects.size()))
            return nullptr;
        return r->objects[col];
    }
    void SetObjects(int col, int row, TObject* object);
    TGridRowStrings Rows(int row) { return TGridRowStrings(*this, row); }
    // The number of columns stored for the row, hidden ones included (0 outside the counts).
    int StoredCols(int row) const noexcept;

    // Sizes.
    int DefaultColWidth() const noexcept { return m_defaultColWidth; }
    void SetDefaultColWidth(int value);
    int DefaultRowHeight() const noexcept { return m_defaultRowHeight; }
    void SetDefaultRowHeight(int value);
    int ColWidths(int col) const noexcept;
    void SetColWidths(int col, int width);
    int RowHeights(int row) const noexcept;
    void SetRowHeights(int row, int height);
    // Adds delta to every column width (of ColCount) and every row height where the result
    // stays above 0, with one geometry change for all.
    void GrowCellSizes(int delta);

    TGridOptions Options() const noexcept { return m_options; }
    void SetOptions(TGridOptions value);

    // Current cell, selection and scroll position.
    int Col() const noexcept { return m_col; }
    int Row() const noexcept { return m_row; }
    void SetCol(int value) { FocusCell(value, m_row); }
    void SetRow(int value) { FocusCell(m_col, value); }
    // Moves the current cell when the cell is a non-fixed one and SelectCell allows it.
    bool FocusCell(int col, int row);
    const TGridRect& Selection() const noexcept { return m_selection; }
    void SetSelection(const TGridRect& value);
    // The selection lies wholly outside the cells: nothing shows as selected.
    bool SelectionParked() const noexcept;
    int TopRow() const noexcept { return m_topRow; }
    void SetTopRow(int value);
    int LeftCol() const noexcept { return m_leftCol; }
    void SetLeftCol(int value);

    // Row handles: the rows move with all their cells and their heights.
    void InsertRowRange(int index, int count);
    void DeleteRowRange(int index, int count);
    void DeleteRow(int index) { DeleteRowRange(index, 1); }
    void MoveRow(int fromIndex, int toIndex);
    // Every row's cell and object of the column, and its width, go to toIndex; the columns
    // between close up.
    void MoveColumn(int fromIndex, int toIndex);
    void ExchangeRows(int index1, int index2);
    // Takes the rows at the ascending indexes out in one pass and hands them over in that order.
    std::vector<RowHandle> ExtractRows(const std::vector<int>& ascendingIndexes);
    // Puts rows back in one pass; each goes to the index it has once all are in (ascending).
    void InjectRows(std::vector<std::pair<int, RowHandle>> ascendingPlaces);
    // Puts the rows listed (a permutation of first..first + n - 1) at first, first + 1, ...
    void PermuteRows(int first, const std::vector<int>& sourceRows);
    // Releases the objects of a row taken out (as dropping it from the grid would) and frees it.
    void ReleaseRow(RowHandle row);
    const GridRow& RowAt(int index) const { return *m_rows.at(std::size_t(index)); }
    // Rows first .. last in order, a run of neighbours at a time: f(index of the run's first
    // row, std::span<const RowHandle>). Costs what a walk over a plain vector does.
    template <class F> void ForEachRowRun(int first, int last, F f) const
    {
        if (first < 0 || last < first)
            return;
        m_rows.forEachRun(std::size_t(first), std::size_t(last) + 1,
            [&](std::size_t start, std::span<const RowHandle> rows) { f(int(start), rows); });
    }

    // [SECTION] The window (TStringGridWindow.cpp)

    // The width of the lines between cells, inside each cell's slot on its right and bottom.
    int GridLineWidth() const noexcept { return m_gridLineWidth; }
    void SetGridLineWidth(int value);
    // With BiDiMode bdRightToLeft the columns run from the right edge leftwards, each with its
    // line on its left; rectangles and points below are where things show on the screen, and
    // what is drawn inside a cell is not mirrored.
    // The cell's rectangle in client coordinates while some of it shows; empty otherwise (and
    // always without a window).
    TRect CellRect(int col, int row);
    // The cell under a client point; (-1, -1) when the point lies on no cell.
    TGridCoord MouseCoord(int x, int y);
    // Whether a left drag from the client point would size a column or row: within
    // SizingReach pixels of a column's right border in the fixed rows (goColSizing), or of a
    // row's bottom border in the fixed columns (goRowSizing); anywhere when SizesEverywhere says
    // so; never where CanSizeAt refuses.
    bool IsSizingPoint(int x, int y);
    // Non-fixed columns (rows) wholly shown from LeftCol (TopRow) on; at least 1.
    int VisibleColCount();
    int VisibleRowCount();

    // The in-place editor over the current cell: shown while EditorMode is on and CanEditShow
    // allows it. Every change of its text goes into the cell; Escape puts back the text the
    // cell had when editing began. EditorMode also reads true while a derived grid has another
    // editor of its own open over a cell (SetControlEditorOpen).
    bool EditorMode() const noexcept { return m_editorMode || m_controlEditorOpen; }
    void SetEditorMode(bool value);
    // The editor, nullptr until first shown. Owned by the grid.
    TInplaceEdit* InplaceEditor() const noexcept { return m_editor; }

    void WndProc(TMessage& message) override;

    // Asked when a cell is drawn: the cell's rectangle less its grid lines and its state.
    std::function<void(TObject& sender, int col, int row, const TRect& rect, TGridDrawState state)>
        OnDrawCell;
    std::function<void(TObject& sender, int col, int row, bool& canSelect)> OnSelectCell;
    TNotifyEvent OnTopLeftChanged;

protected:
    void Paint() override;
    // Draws one cell inside rect (its grid lines excluded): the face, the text, the focus mark.
    virtual void DrawCell(int col, int row, const TRect& rect, TGridDrawState state);
    // Fills the line slots right of and below the cell (black round fixed cells, silver
    // elsewhere). Called before DrawCell; a grid that draws its own lines leaves it empty.
    virtual void DrawCellLines(const TRect& cell, bool fixed);
    // The column (row) a mouse drag is sizing: its index, or -1 when none is.
    int SizingCol() const noexcept { return m_sizing == 1 ? m_sizingIndex : -1; }
    int SizingRow() const noexcept { return m_sizing == 2 ? m_sizingIndex : -1; }
    void KeyDown(WORD& key, TShiftState shift) override;
    void KeyPress(char16_t& key) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    // One row a notch; the current cell moves, as by the arrow keys.
    bool DoMouseWheelDown(TShiftState shift, TPoint mousePos) override;
    bool DoMouseWheelUp(TShiftState shift, TPoint mousePos) override;
    void Resize() override;
    virtual void TopLeftChanged();
    virtual int SizingReach() const { return 3; }
    // A drag of the mouse has sized the column (row), on the button's release.
    virtual void ColumnSized(int col, int oldWidth) { (void)col, (void)oldWidth; }
    virtual void RowSized(int row, int oldHeight) { (void)row, (void)oldHeight; }
    // The current cell moved from (oldCol, oldRow); the layer has repainted the cells of the old
    // and new selection. A grid showing the current cell elsewhere repaints that here.
    virtual void CurrentCellMoved(int oldCol, int oldRow) { (void)oldCol, (void)oldRow; }
    // Whether a scroll may move the pixels drawn and paint only the strip it uncovers; asked in
    // the view before and after the scroll. False repaints the whole view.
    virtual bool CanScrollPixels() { return true; }
    // Whether the border after the column (row) may be dragged; asked where the layer would
    // size it. false leaves the border alone and shows no sizing cursor.
    virtual bool CanSizeAt(bool columns, int index) { return (void)columns, (void)index, true; }
    // Whether every column (row) border sizes, not only those in the fixed rows (columns).
    virtual bool SizesEverywhere(bool columns) { return (void)columns, false; }
    // A border is being dragged to size (the size as it is now).
    virtual void SizingDragged(bool columns, int index, int size)
    {
        (void)columns, (void)index, (void)size;
    }
    // A drag of a header with goColMoving (goRowMoving): where it would go now (to -1 once the
    // drag ends), whether the release may move it, and the move done.
    virtual void MoveDragged(bool columns, int from, int to)
    {
        (void)columns, (void)from, (void)to;
    }
    virtual bool CanMoveTo(bool columns, int from, int to)
    {
        return (void)columns, (void)from, (void)to, true;
    }
    virtual void ColumnMoved(int from, int to) { (void)from, (void)to; }
    virtual void RowMoved(int from, int to) { (void)from, (void)to; }
    // The column (row) a header drag is moving, or -1.
    int MovingCol() const noexcept { return m_moving == 1 ? m_movingFrom : -1; }
    int MovingRow() const noexcept { return m_moving == 2 ? m_movingFrom : -1; }
    // Brings the cell into view by moving TopRow and LeftCol as little as possible.
    void ClampInView(int col, int row);
    // The first row (column) the view can start at and still be filled to its end.
    int MaxTopRow();
    int MaxLeftCol();
    // Counts, sizes or the client area changed: clamp TopRow and LeftCol, set the scroll bars,
    // repaint. Nothing but bookkeeping without a window.
    void GeometryChanged();
    // A client rectangle as it shows: mirrored within the client area when the grid reads
    // right to left, as it is otherwise. Mirroring twice gives the rectangle back.
    TRect MirrorRect(const TRect& r);
    // The x of the line slot on a cell's far side (its right, or its left when mirrored), and
    // the cell with its line slots.
    int LineSlotX(const TRect& cell) const noexcept
    {
        return UseRightToLeftAlignment() ? cell.Left - m_gridLineWidth : cell.Right;
    }
    TRect WithLineSlots(const TRect& cell) const noexcept;

    // The editor: whether it may show now, the text it starts with and where its text goes, and
    // the editor object itself (a derived grid brings its own).
    virtual bool CanEditShow();
    virtual std::string GetEditText(int col, int row);
    virtual void SetEditText(int col, int row, std::string_view value);
    virtual TInplaceEdit* CreateEditor();
    // Keys the editor hands back: Escape, Return and the keys that move the current cell.
    virtual void EditorKeyDown(WORD& key, TShiftState shift);

    // The in-place editor shows (EditorMode may also stand for another editor).
    bool InplaceEditorShowing() const noexcept { return m_editorShowing; }
    // Called once the in-place editor has hidden (its exit delivered), and only then; and once
    // it shows with its text, before it takes the focus.
    virtual void EditorHidden() { }
    virtual void EditorShown() { }
    // A derived grid's own editor (not the in-place one) opened or closed over the current cell.
    void SetControlEditorOpen(bool value) noexcept { m_controlEditorOpen = value; }
    // Switches goEditing without repainting: a grid that decides editing per cell flips it on
    // every move, and the option draws nothing.
    void SetEditingOption(bool value) noexcept;

    GridRow& EditRow(int index) { return *m_rows.at(std::size_t(index)); }
    // Asked before the current cell moves; false vetoes the move.
    virtual bool SelectCell(int col, int row);
    // Called for each object of a row the grid drops. The string grid owns no objects.
    virtual void ReleaseCellObject(TObject* object);

private:
    // A client x as it would be were the grid not mirrored.
    int logicalX(int x);
    const GridRow* rowAt(int row) const noexcept
    {
        return row >= 0 && row < static_cast<int>(m_rows.size()) ? m_rows[std::size_t(row)].get()
                                                                 : nullptr;
    }
    GridRow* rowAt(int row) noexcept
    {
        return row >= 0 && row < static_cast<int>(m_rows.size()) ? m_rows[std::size_t(row)].get()
                                                                 : nullptr;
    }
    void releaseRow(GridRow& row);
    // Brings the current cell, selection and scroll position back inside shrunk counts.
    void countsShrunk(int oldCols, int oldRows);
    // Moves the current cell (and with extend, only the selection's moving corner) after
    // SelectCell allows it; false when it refuses or the cell is no non-fixed one.
    bool moveCurrent(int col, int row, bool extend);
    void currentMoved(int oldCol, int oldRow, const TGridRect& oldSelection);
    // Repaints the part on display of the selection s and the cell (col, row).
    void invalidateCells(const TGridRect& s, int col, int row);
    int columnLeft(int col); // from the kept prefix sums: the x of the column's slot at LeftCol 0
    int fixedWidth();
    int fixedHeight();
    void updateScrollBars();
    void scrollMessage(TMessage& message, int bar);
    void setTopLeft(int left, int top);
    void showEditor();
    void hideEditor();
    void placeEditor();
    void editorChanged();
    // The current cell and the selection: what the focus changes the look of.
    void invalidateFocusLook();
    // Column (row) sizing by the mouse at a border of the fixed row (column).
    bool sizingPoint(int x, int y, bool& columns, int& index);
    // A press on a header that starts a move (goColMoving in the fixed rows, goRowMoving in the
    // fixed columns), and the cell a move would go to from the pointer.
    bool movingPoint(int x, int y, bool& columns, int& index);
    int moveTarget(bool columns, int x, int y);
    // The left button's sizing and moving: true when the press, move or release was theirs.
    bool sizeOrMoveDown(int x, int y);
    bool sizeOrMoveMove(TShiftState shift, int x, int y);
    bool sizeOrMoveUp(int x, int y);

    // Blocks of rows: hiding, showing, inserting or removing one row costs about a block.
    BlockList<RowHandle> m_rows;
    std::vector<int> m_colWidths; // may reach past ColCount: hidden columns keep their widths
    int m_colCount = 5;
    int m_fixedCols = 1;
    int m_fixedRows = 1;
    int m_defaultColWidth = 64;
    int m_defaultRowHeight = 24;
    TGridOptions m_options { goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine,
        goRangeSelect };
    int m_col = 1;
    int m_row = 1;
    TGridRect m_selection { 1, 1, 1, 1 };
    int m_topRow = 1;
    int m_leftCol = 1;

    // The window's state.
    int m_gridLineWidth = 1;
    std::vector<int> m_colEdges; // m_colEdges[c]: sum of the column slots before c
    bool m_colEdgesValid = false;
    TGridCoord m_anchor { 1, 1 }; // the selection's fixed corner
    bool m_selecting = false; // a left button drag extends the selection
    bool m_updatingBars = false;
    TInplaceEdit* m_editor = nullptr; // owned as a component
    bool m_editorMode = false;
    bool m_editorShowing = false;
    bool m_controlEditorOpen = false;
    TGridCoord m_editCell { -1, -1 };
    std::string m_editOriginal; // the cell's text when editing began
    bool m_settingEditText = false;
    int m_sizing = 0; // 0 none, 1 a column, 2 a row
    int m_sizingIndex = 0;
    int m_sizingStart = 0; // the border's position when the drag began
    int m_sizingOrigin = 0; // the mouse's
    int m_moving = 0; // 0 none, 1 a column, 2 a row
    int m_movingFrom = 0;
    int m_movingTo = -1;
};
