// The grid's mouse: presses (check boxes, radios, nodes, buttons, anchors and form controls, hot
// spots, direct editing), releases (buttons, mouse-up events, the sort click), double and right
// clicks, and the pointer over anchors.
#include "grid/CellFormControls.h"
#include "grid/CellPaint.h"
#include "grid/CellUtil.h"
#include "grid/DrawHTMLText.h"
#include "grid/HTMLMarkup.h"
#include "grid/TCellGrid.h"
#include "platform/Shell.h"
#include "resources/GridCursors.h"

#include <algorithm>

namespace grid {

namespace {

// Restores Navigation.AlwaysEdit however the layer's press ends.
class AlwaysEditOff {
public:
    // Saves the flag's value before any change, so the destructor writes back exactly what the
    // press found; with off false the guard changes nothing, and its destructor writes back the
    // same value.
    explicit AlwaysEditOff(bool& flag, bool off)
        : m_flag(flag)
        , m_saved(flag)
    {
        if (off)
            m_flag = false;
    }
    // A copy would hold the same reference and write the saved value back a second time, possibly
    // over a later change.
    AlwaysEditOff(const AlwaysEditOff&) = delete;
    AlwaysEditOff& operator=(const AlwaysEditOff&) = delete;
    ~AlwaysEditOff() { m_flag = m_saved; }

private:
    // A reference, so the guard must not outlive the flag it restores.
    bool& m_flag;
    bool m_saved;
};

// Presses this close to a column border size it or arm nothing.
constexpr int BorderReach = 3;

} // namespace

// ---------------------------------------------------------------------------------------------
// [SECTION] Small questions

bool TCellGrid::clickCanEdit(int col, int row)
{
    // The default comes from the options. The handler may turn it either way and gets the real
    // column index, with the row first.
    bool canEdit = Options().Contains(goEditing) || MouseActions.RangeSelectAndEdit;
    if (OnCanEditCell)
        OnCanEditCell(*this, row, RealColIndex(col), canEdit);
    return canEdit;
}

// Ends only a control editor: an edit that is active while the in-place editor is not showing. A
// showing in-place editor is left alone.
void TCellGrid::closeControlEditor()
{
    if (EditActive() && !InplaceEditorShowing())
        EndControlEdit();
}

// Leaves out fixed columns on both sides and fixed rows at the top and the footers. For example,
// with ColCount 10, FixedCols 1 and FixedRightCols 1, columns 1 to 8 count.
bool TCellGrid::inDataArea(int col, int row) const noexcept
{
    return col >= FixedCols() && col < ColCount() - FixedRightCols() && row >= FixedRows()
        && row < RowCount() - FixedFooters();
}

// Returns false when the text is neither HTML (kind 1) nor a shown address. Otherwise it fills hit
// and returns true, and hit.OnAnchor says whether the point lies on an anchor. The layout is
// rebuilt on every call.
bool TCellGrid::hitTestCell(int col, int row, TPoint point, DrawHTMLTextResult& hit)
{
    const std::string text = GetCellText(col, row);
    const bool html = textKindAt(col, row, text) == 1;
    if (!html && !(m_urlShow && ContainsURL(text)))
        return false;
    // The text rectangle is worked out as painting does, with the graphic's alignment and size.
    // Without a graphic it uses left, top and a zero size.
    const TRect cell = CellRect(col, row);
    const TCellGraphic* g = GetCellGraphic(col, row);
    const TPoint extent = g ? GetCellGraphicSize(col, row) : TPoint {};
    const TSize graphic { extent.X, extent.Y };
    const TRect textRect = CellTextRect(
        cell, TextOffset(), g ? g->CellHAlign : haLeft, g ? g->CellVAlign : vaTop, graphic);
    if (!html) {
        // An address shown as a link is one anchor over its drawn width.
        TCanvas& canvas = Canvas();
        canvas.Font().Assign(Font());
        std::string shown = text;
        if (!m_urlFull)
            RemoveURLScheme(shown);
        // The anchor spans the width of the shown text, without its scheme unless m_urlFull is
        // set. It is one text line high.
        const TRect r { textRect.Left, textRect.Top,
            textRect.Left + CellPainter::TextWidth(canvas, shown),
            textRect.Top + canvas.TextHeight(std::string_view("gh")) };
        hit.OnAnchor = r.Contains(point);
        // The anchor text is the whole cell text, scheme included, even when the scheme is not
        // shown.
        hit.AnchorText = hit.OnAnchor ? text : std::string();
        hit.AnchorRect = r;
        return true;
    }
    TCanvas& canvas = Canvas();
    TGridDrawState state;
    // The font is zoomed as painting zooms it, so the measured anchor positions match the drawn
    // ones.
    const TCellLook look = GetCellLook(col, row, state, false);
    TFont font = look.Font;
    m_painter.ZoomFont(font);
    canvas.Font().Assign(font);
    DrawHTMLTextInput in;
    in.HTML = text;
    in.Rect = textRect;
    in.Images = GridImages();
    in.MeasureOnly = true;
    in.WordWrap = m_wordWrap;
    in.EndEllipsis = EnhTextSize;
    in.Pictures = &Pictures();
    const HTMLLayout layout = LayoutHTML(canvas, in);
    HitTestHTML(layout, point, hit);
    return true;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] The left press

void TCellGrid::onLeftDown(TMessage& message)
{
    // The press point is stored, and the cell is moved to its merge base. leftPress may take the
    // whole press. Otherwise the layer handles it, and then come the click event, merged selection
    // and direct editing.
    const TPoint point = PointFromLParam(message.LParam);
    m_selection.SetPressPoint(point);
    TGridCoord cell = MouseCoord(point.X, point.Y);
    if (cell.X >= 0 && cell.Y >= 0) {
        const TPoint base = MergeBaseCell(cell.X, cell.Y);
        cell = { base.X, base.Y };
    }
    if (leftPress(cell, point))
        return;

    // wasCurrent and leftCol are read before the layer's handling, which may move the current cell
    // or scroll.
    const bool dataCell = cell.X >= FixedCols() && cell.Y >= FixedRows() && cell.X >= 0;
    const bool wasCurrent = cell.X == Col() && cell.Y == Row();
    const int leftCol = LeftCol();
    {
        // On data cells the layer's press runs with AlwaysEdit off. The saved value comes back at
        // the end of this block, before the editing checks below.
        AlwaysEditOff guard(Navigation.AlwaysEdit, dataCell);
        TBaseGrid::WndProc(message);
    }
    if (cell.X < 0 || cell.Y < 0)
        return;
    // With row select, the left column the layer may have scrolled to is put back.
    if (Options().Contains(goRowSelect) && Navigation.KeepHorizScroll)
        SetLeftCol(leftCol);
    if (OnClickCell)
        OnClickCell(*this, cell.Y, cell.X);
    if (!dataCell)
        return;
    // OnCanEditCell is asked only where the answer opens an editor.
    if (CellIsMerged(cell.X, cell.Y)) {
        // The span counts the cells beyond the base.
        const TPoint span = MergeSpan(cell.X, cell.Y);
        // For example, a base at (3,4) with span (2,1) selects columns 3 to 5 and rows 4 to 5.
        SetSelection({ cell.X, cell.Y, cell.X + span.X, cell.Y + span.Y });
        // A press on a merged cell that was already current opens the editor.
        if (wasCurrent && !EditorMode() && clickCanEdit(cell.X, cell.Y))
            SetEditorMode(true);
    }
    // The press must be more than BorderReach pixels inside both side edges. For example, with
    // Left 100 and Right 180, x from 104 to 176 opens the editor.
    if (MouseActions.DirectEdit && !HasCheckBoxOrRadio(cell.X, cell.Y) && !EditorMode()) {
        const TRect r = CellRect(cell.X, cell.Y);
        if (point.X > r.Left + BorderReach && point.X < r.Right - BorderReach
            && clickCanEdit(cell.X, cell.Y))
            SetEditorMode(true);
    }
}

// Returns true when the press is fully handled, and then the layer never sees it. Returns false to
// let onLeftDown pass it on. The numbered steps run in order, and the first that claims the press
// wins. Any drag armed by an earlier press is cleared first.
bool TCellGrid::leftPress(TGridCoord cell, TPoint point)
{
    m_pointer.SetDragArmed(false);
    // 1. Outside every cell.
    if (cell.X < 0 || cell.Y < 0) {
        closeControlEditor();
        return false;
    }
    const int col = cell.X, row = cell.Y;
    const bool fixed = IsFixedCell(col, row, false);
    // 3. Fixed cells look pressed as buttons until the release.
    if (fixed) {
        closeControlEditor();
        // The pressed look needs both fixed grid lines and a grid that is not flat. The press
        // still goes on through the later steps.
        if (FixedAsButtons && Options().Contains(goFixedVertLine)
            && Options().Contains(goFixedHorzLine) && !Flat()) {
            m_pointer.SetPressed(cell, true);
            RepaintCell(col, row);
        }
    }
    // 4. Nodes.
    if (col == 0 && row >= FixedRows() && IsNodeRow(row)) {
        const int realRow = RealRowIndex(row);
        if (GetNodeState(row)) {
            ExpandNode(row);
            if (OnExpandNode)
                OnExpandNode(*this, row, realRow);
        } else {
            ContractNode(row);
            if (OnContractNode)
                OnContractNode(*this, row, realRow);
        }
        FocusCell(std::max(Col(), FixedCols()), row);
        return true;
    }
    // 5. Radio groups.
    if (!fixed && IsRadioCell(col, row) && pressRadio(cell, point))
        return true;
    // 6. Column 0 belongs to the nodes.
    if (col == 0 && HasNodes())
        return true;
    // 7. A press on a column's header arms a drag of the column; one inside the selection a
    // drag of its cells (dragMoved starts either).
    if (fixed && row < FixedRows() && col >= FixedCols() && DragDropSettings.OleDropSource
        && DragDropSettings.OleColumnDragDrop)
        m_pointer.SetDragArmed(true, true);
    // A cell drag is armed only outside editing mode, with column and all selection off, and
    // inside the selection away from the side edges. Returning true keeps the press from the
    // layer.
    const TGridRect sel = Selection();
    if (!fixed && !Options().Contains(goEditing) && DragDropSettings.OleDropSource
        && !MouseActions.ColSelect && !MouseActions.AllSelect && col >= sel.Left && col <= sel.Right
        && row >= sel.Top && row <= sel.Bottom) {
        const TRect r = CellRect(col, row);
        if (point.X > r.Left + BorderReach && point.X < r.Right - BorderReach) {
            m_pointer.SetDragArmed(true);
            if (OnClickCell)
                OnClickCell(*this, row, col);
            return true;
        }
    }
    // 8. Buttons.
    if (IsButtonCell(col, row)) {
        // The pressed look needs the press to be inside the button's rectangle, but the click
        // event fires and the press is taken either way.
        const bool inside = GetCellControlRect(col, row).Contains(point);
        if (inside) {
            m_pointer.SetPressed(cell, true);
            if (TCellGraphic* g = GetCellGraphic(col, row))
                g->CellBoolean = true;
            RepaintCell(col, row);
        }
        if (OnClickCell)
            OnClickCell(*this, row, col);
        return true;
    }
    // 9. Anchors and form controls.
    if (pressLink(cell, point))
        return true;
    // 10. Whole columns, rows or all from the hot spots.
    if (Options().Contains(goRangeSelect) && pressHotSpot(cell))
        return true;
    // 11. Check boxes.
    if (!fixed && pressCheckBox(cell))
        return true;
    // 12. Direct editing starts from a hidden editor.
    if (!fixed && MouseActions.DirectEdit && clickCanEdit(col, row)) {
        if (!Focused() && CanFocus())
            SetFocus();
        if (InplaceEditorShowing() && (col != Col() || row != Row()))
            SetEditorMode(false);
    }
    return false;
}

bool TCellGrid::pressCheckBox(TGridCoord cell)
{
    const int col = cell.X, row = cell.Y;
    // Unlike inDataArea, this bound takes in the footers and the right fixed columns.
    if (col < FixedCols() || col >= ColCount() || row < FixedRows() || row >= RowCount())
        return false;
    if (!HasCheckBox(col, row) || !clickCanEdit(col, row))
        return false;
    // A control editor is ended before the toggle.
    EndControlEdit();
    if (!Focused() && CanFocus())
        SetFocus();
    // The state is read after the toggle, so the handler gets the new value.
    ToggleCheckBox(col, row, false);
    bool state = false;
    GetCheckBoxState(col, row, state);
    if (OnCheckBoxClick)
        OnCheckBoxClick(*this, col, row, state);
    // ScrollInView makes the cell current as well; a FocusCell of its own would ask twice.
    ScrollInView(col, row);
    if (HideFocusRect)
        RepaintCell(col, row);
    Click();
    return true;
}

bool TCellGrid::pressRadio(TGridCoord cell, TPoint point)
{
    const int col = cell.X, row = cell.Y;
    if (!inDataArea(col, row))
        return false;
    TCellGraphic* g = GetCellGraphic(col, row);
    if (!g || g->RadioOptions.empty())
        return false;
    closeControlEditor();
    FocusCell(col, row);

    // The options as CellPainter::drawRadioGroup lays them out.
    TCanvas& canvas = Canvas();
    canvas.Font().Assign(Font());
    const TControlLook& controls = m_controlLook;
    // Classic, flat and theme styles use the configured radio size; every other style uses 16.
    const bool small = controls.ControlStyle == csClassic || controls.ControlStyle == csFlat
        || controls.ControlStyle == csTheme;
    const int size = small ? controls.RadioSize : 16;
    const int lineHeight = std::max(canvas.TextHeight(std::string_view("gh")), size);
    const TRect cellRect = CellRect(col, row);
    const TPoint extent = GetCellGraphicSize(col, row);
    const TRect place = CellGraphicRect(
        cellRect, g->CellHAlign, g->CellVAlign, TSize { extent.X, extent.Y }, taLeftJustify, 0);
    const int count = static_cast<int>(g->RadioOptions.size());
    int index = -1;
    int x = place.Left, y = place.Top;
    // When CellBoolean is set, options run side by side, each size + text width + 4 wide. For
    // example, with size 16 and texts 30 and 40 wide, they span [x, x+50) and [x+50, x+110).
    // Otherwise they stack in rows lineHeight tall, and the loop stops at the first hit.
    for (int i = 0; i < count && index < 0; ++i) {
        if (g->CellBoolean) {
            const int w = size + canvas.TextWidth(g->RadioOptions[i]) + 4;
            if (point.X >= x && point.X < x + w)
                index = i;
            x += w;
        } else {
            if (point.Y >= y && point.Y < y + lineHeight)
                index = i;
            y += lineHeight;
        }
    }
    // A press that misses every option is still taken, with nothing changed.
    if (index < 0)
        return true;
    // A cell holding an index stores the option's index; otherwise the option's text becomes the
    // cell text.
    if (g->CellIndex >= 0)
        g->CellIndex = index;
    else
        SetCellText(col, row, g->RadioOptions[index]);
    RepaintCell(col, row);
    if (OnRadioClick)
        OnRadioClick(*this, col, row, index);
    return true;
}

bool TCellGrid::pressLink(TGridCoord cell, TPoint point)
{
    const int col = cell.X, row = cell.Y;
    DrawHTMLTextResult hit;
    if (!hitTestCell(col, row, point, hit) || !hit.OnAnchor)
        return false;
    if (!hit.ControlID.empty()) {
        const std::string& type = hit.ControlType;
        // Only "TRUE" flips to "FALSE"; any other value becomes "TRUE". The handler gets the new
        // value even when the text held no such control.
        if (type == "CHECK") {
            std::string text = GetCellText(col, row);
            const std::string value = hit.ControlValue == "TRUE" ? "FALSE" : "TRUE";
            if (ReplaceControlValue(text, hit.ControlID, value))
                SetCellText(col, row, text);
            if (OnControlClick)
                OnControlClick(*this, row, col, hit.ControlID, type, value);
            RepaintCell(col, row);
            return true;
        }
        // Other control types tell the handler the current value first, then open their editor.
        if (OnControlClick)
            OnControlClick(*this, row, col, hit.ControlID, type, hit.ControlValue);
        if (type == "EDIT") {
            ShowControlEdit(col, row, hit.ControlID, hit.ControlRect, hit.ControlValue);
        } else if (type == "COMBO") {
            std::vector<std::string> values;
            bool edit = false;
            // The handler may fill the list, allow typing and change the drop count, which
            // defaults to 8.
            int dropCount = 8;
            if (OnControlComboList)
                OnControlComboList(*this, row, col, hit.ControlID, type, hit.ControlValue, values,
                    edit, dropCount);
            ShowControlCombo(col, row, hit.ControlID, hit.ControlRect, hit.ControlValue, values,
                edit, dropCount);
        }
        return true;
    }
    // The handler may clear autoHandle to keep the grid from opening the anchor.
    bool autoHandle = true;
    if (OnAnchorClick)
        OnAnchorClick(*this, row, col, hit.AnchorText, autoHandle);
    if (autoHandle)
        openAnchor(hit.AnchorText);
    return true;
}

void TCellGrid::openAnchor(const std::string& anchor)
{
    // Anchors come from library files: only web and mail addresses reach the desktop, and cell
    // references move only inside the data area.
    const HTMLAnchorTarget target = ClassifyHTMLAnchor(anchor);
    // Addresses go to ShellOpenURL when they are web addresses, otherwise to Shell().Open. A cell
    // reference outside the data area does nothing.
    switch (target.Action) {
    case HTMLAnchorAction::OpenAddress:
        if (IsWebAddress(anchor))
            ShellOpenURL(anchor);
        else
            Shell().Open(anchor);
        break;
    case HTMLAnchorAction::GotoCell:
        if (inDataArea(target.Col, target.Row))
            ScrollInView(target.Col, target.Row); // makes it current too
        break;
    case HTMLAnchorAction::None:
        break;
    }
}

bool TCellGrid::pressHotSpot(TGridCoord cell)
{
    const int col = cell.X, row = cell.Y;
    const int lastCol = ColCount() - 1, lastRow = RowCount() - 1;
    TGridRect range;
    switch (m_selection.Hot()) {
    // The column spot works only in the fixed rows past the fixed columns. Its range runs from the
    // first non-fixed row to the last row, footers included.
    case GridSelection::HotSpot::Column:
        if (!MouseActions.ColSelect || row >= FixedRows() || col < FixedCols())
            return false;
        range = { col, FixedRows(), col, lastRow };
        break;
    case GridSelection::HotSpot::Row:
        if (!MouseActions.RowSelect || col >= FixedCols() || row < FixedRows())
            return false;
        range = { FixedCols(), row, lastCol, row };
        break;
    case GridSelection::HotSpot::All:
        if (!MouseActions.AllSelect || col >= FixedCols() || row >= FixedRows())
            return false;
        range = { FixedCols(), FixedRows(), lastCol, lastRow };
        break;
    default:
        return false;
    }
    // The range's top-left cell is made current before the selection is set.
    FocusCell(range.Left, range.Top);
    SetSelection(range);
    Invalidate();
    return true;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] The release

void TCellGrid::onLeftUp(TMessage& message)
{
    const TPoint point = PointFromLParam(message.LParam);
    const TShiftState shift = KeysToShiftState(message.WParam);
    // Both cells are read before the layer handles the release.
    const TGridCoord pressed = m_pointer.PressedCell();
    const TGridCoord down = m_selection.Pressed();
    TBaseGrid::WndProc(message);
    m_pointer.SetDragArmed(false);
    // A button pressed earlier is released even when the pointer is now outside every cell.
    if (pressed.X >= 0)
        releaseButton(pressed, point);

    TGridCoord cell = MouseCoord(point.X, point.Y);
    if (cell.X < 0 || cell.Y < 0)
        return;
    const TPoint base = MergeBaseCell(cell.X, cell.Y);
    cell = { base.X, base.Y };
    if (HasCheckBox(cell.X, cell.Y)) {
        bool state = false;
        GetCheckBoxState(cell.X, cell.Y, state);
        if (OnCheckBoxMouseUp)
            OnCheckBoxMouseUp(*this, cell.X, cell.Y, state);
    } else if (IsRadioCell(cell.X, cell.Y)) {
        int index = -1;
        // A true result with a negative index means the radio keeps its choice as text, so the
        // index is found from the cell text.
        if (GetRadioIndex(cell.X, cell.Y, index) && index < 0) {
            if (const auto* options = GetRadioOptions(cell.X, cell.Y))
                index = RadioOptionOn(*options, index, GetCellText(cell.X, cell.Y));
        }
        if (OnRadioMouseUp)
            OnRadioMouseUp(*this, cell.X, cell.Y, index);
    }
    // The sort click: pressed and released on the same header.
    if (cell.Y == SortRow() && down.X == cell.X && down.Y == cell.Y)
        sortClick(cell.X, point, shift);
}

void TCellGrid::releaseButton(TGridCoord cell, TPoint point)
{
    // The pressed state is cleared first. The counts may have shrunk since the press, and then
    // there is nothing to repaint.
    m_pointer.SetPressed({ -1, -1 }, false);
    if (cell.X >= ColCount() || cell.Y >= RowCount())
        return;
    TCellGraphic* g = GetCellGraphic(cell.X, cell.Y);
    const bool button = g && (g->CellType == ctButton || g->CellType == ctBitButton);
    if (button)
        g->CellBoolean = false;
    RepaintCell(cell.X, cell.Y);
    // The click fires only for a release inside the button's rectangle.
    if (button && GetCellControlRect(cell.X, cell.Y).Contains(point) && OnButtonClick)
        OnButtonClick(*this, cell.X, cell.Y);
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Double and right clicks

void TCellGrid::onDoubleClick(TMessage& message)
{
    const TPoint point = PointFromLParam(message.LParam);
    const TGridCoord cell = MouseCoord(point.X, point.Y);
    // A double click within 4 pixels of a border in row 0 auto-sizes the column to the left of
    // that border. For example, with Left 100 and x 102, it is column cell.X-1. The layer never
    // sees that double click.
    if (cell.Y == 0 && cell.X >= 0 && Options().Contains(goColSizing)) {
        const TRect r = CellRect(cell.X, cell.Y);
        int col = -1;
        if (point.X - r.Left < 4)
            col = cell.X - 1;
        else if (r.Right - point.X < 4)
            col = cell.X;
        // Fixed columns, and the -1 of a press away from a border, are skipped, and the double
        // click then goes on as usual.
        if (col >= FixedCols()) {
            m_pointer.SetSizingClick(true);
            bool allow = true;
            if (OnColumnSize)
                OnColumnSize(*this, col, allow);
            if (allow)
                AutoSizeCol(col);
            return;
        }
    }
    TBaseGrid::WndProc(message);
    if (cell.X < 0 || cell.Y < 0)
        return;
    if (OnDblClickCell)
        OnDblClickCell(*this, cell.Y, cell.X);
    // Range-select editing opens the editor on a double-clicked data cell without a check box or
    // radio.
    if (MouseActions.RangeSelectAndEdit && inDataArea(cell.X, cell.Y)
        && !HasCheckBoxOrRadio(cell.X, cell.Y)) {
        FocusCell(cell.X, cell.Y);
        if (!EditorMode())
            SetEditorMode(true);
    }
}

void TCellGrid::onRightDown(TMessage& message)
{
    const TPoint point = PointFromLParam(message.LParam);
    TBaseGrid::WndProc(message);
    const TGridCoord cell = MouseCoord(point.X, point.Y);
    if (cell.X < 0 || cell.Y < 0)
        return;
    if (OnRightClickCell)
        OnRightClickCell(*this, cell.Y, cell.X);
    // With URL editing on, a right press on a data cell holding an address opens its editor.
    if (m_urlShow && URLEdit && inDataArea(cell.X, cell.Y)
        && ContainsURL(GetCellText(cell.X, cell.Y))) {
        FocusCell(cell.X, cell.Y);
        if (!EditorMode())
            SetEditorMode(true);
    }
}

void TCellGrid::onRightUp(TMessage& message)
{
    // A move in progress keeps its drag cursor.
    if (EnhRowColMove && m_pointer.Moving())
        return;
    TBaseGrid::WndProc(message);
}

// ---------------------------------------------------------------------------------------------
// [SECTION] The layer's hooks

void TCellGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    // Pressing a cell shown in part scrolls it into view, so the release may land elsewhere.
    m_selection.Press(MouseCoord(x, y));
    // The caret is placed after the layer's handling.
    TBaseGrid::MouseDown(button, shift, x, y);
    if (button == mbLeft && MouseActions.CaretPositioning)
        caretToClick(x, y);
}

void TCellGrid::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    TBaseGrid::MouseUp(button, shift, x, y);
    // The recorded press is taken on every release, whatever the button.
    const TGridCoord cell = m_selection.TakePressed();
    if (button != mbLeft || !MouseActions.DisjunctCellSelect)
        return;
    if (cell.X < FixedCols() || cell.Y < FixedRows())
        return;
    // Only the cells whose mark changed repaint.
    for (const TGridCoord changed : m_selection.ClickCell(cell, shift.Contains(ssCtrl)))
        RepaintCell(changed.X, changed.Y);
}

void TCellGrid::MouseMove(TShiftState shift, int x, int y)
{
    // dragMoved may start a drag or give one up. Once the drag is no longer armed, the move is not
    // passed on.
    if (m_pointer.DragArmed()) {
        dragMoved(shift, x, y);
        if (!m_pointer.DragArmed())
            return;
    }
    TBaseGrid::MouseMove(shift, x, y);
    const TGridCoord pressed = m_pointer.PressedCell();
    if (pressed.X >= 0 && IsButtonCell(pressed.X, pressed.Y)) {
        // The button looks pressed while the pointer stays on it.
        const bool inside = GetCellControlRect(pressed.X, pressed.Y).Contains({ x, y });
        // Repaints only when the pointer crosses the button's edge.
        if (inside != m_pointer.PressedInside()) {
            m_pointer.SetPressed(pressed, inside);
            if (TCellGraphic* g = GetCellGraphic(pressed.X, pressed.Y))
                g->CellBoolean = inside;
            RepaintCell(pressed.X, pressed.Y);
        }
    }
    // The hot spot is tracked only while the left button is up, so a drag does not change the spot
    // the next press uses.
    if (!shift.Contains(ssLeft)) {
        const TGridCoord cell = MouseCoord(x, y);
        using Hot = GridSelection::HotSpot;
        Hot hot = Hot::None;
        if (cell.X >= 0 && cell.Y >= 0) {
            if (MouseActions.ColSelect && cell.Y < FixedRows() && cell.X >= FixedCols())
                hot = Hot::Column;
            else if (MouseActions.RowSelect && cell.X < FixedCols() && cell.Y >= FixedRows())
                hot = Hot::Row;
            else if (MouseActions.AllSelect && cell.X < FixedCols() && cell.Y < FixedRows())
                hot = Hot::All;
        }
        if (hot != m_selection.Hot())
            m_selection.SetHot(hot, true);
    }
    hoverAnchor(x, y);
}

void TCellGrid::hoverAnchor(int x, int y)
{
    const TGridCoord cell = MouseCoord(x, y);
    std::string anchor;
    if (cell.X >= 0 && cell.Y >= 0) {
        const TPoint base = MergeBaseCell(cell.X, cell.Y);
        DrawHTMLTextResult hit;
        // Form controls are not anchors for hovering.
        if (hitTestCell(base.X, base.Y, { x, y }, hit) && hit.OnAnchor && hit.ControlID.empty())
            anchor = hit.AnchorText;
    }
    const std::string& old = m_pointer.Anchor();
    // Nothing changes on the same anchor in the same column. Only the column is compared, so the
    // same text in another column fires exit and enter again.
    if (anchor == old && (anchor.empty() || cell.X == m_pointer.AnchorCell().X))
        return;
    const TGridCoord oldCell = m_pointer.AnchorCell();
    if (!old.empty()) {
        // old refers to the stored anchor, which SetAnchor clears, so it is copied for the exit
        // event.
        const std::string left = old;
        SetCursor(m_pointer.AnchorSavedCursor());
        m_pointer.SetAnchor({}, { -1, -1 }, crDefault);
        if (OnAnchorExit)
            OnAnchorExit(*this, oldCell.Y, oldCell.X, left);
    }
    if (!anchor.empty()) {
        // The cursors are registered before the link cursor is set; the grid's current cursor is
        // saved to restore on exit.
        resources::RegisterGridCursors();
        m_pointer.SetAnchor(anchor, cell, Cursor());
        SetCursor(resources::GridLinkCursor);
        if (OnAnchorEnter)
            OnAnchorEnter(*this, cell.Y, cell.X, anchor);
    }
}

void TCellGrid::ComboSelectionChanged(const TComboBox& combo, int index)
{
    std::string selection;
    TObject* object = nullptr;
    // An index out of range gives an empty selection and a null object.
    if (index >= 0 && index < combo.Items().Count()) {
        selection = combo.Items()[index];
        object = combo.Items().Objects(index);
    }
    // The handlers get the grid's current cell.
    const int col = Col(), row = Row();
    if (OnComboChange)
        OnComboChange(*this, col, row, index, selection);
    if (OnComboObjectChange)
        OnComboObjectChange(*this, col, row, index, selection, object);
}

} // namespace grid
