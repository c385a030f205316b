// The grid's keys: the key table at WM_KEYDOWN around the inherited KeyDown chain (the user's
// OnKeyDown, the editing keys, the layer's navigation), typed characters at WM_CHAR before
// KeyPress, the focus coming and going, KeyUp, Click, DoEnter and a top-left change; the small
// slots beside them (version, current cell text, ellipsis click, clipboard actions).
//
// One Qt key event arrives as WM_KEYDOWN, then one WM_CHAR per character it types (HostWidget),
// so a key runs the table first and its character second.
#include "grid/CellUtil.h"
#include "grid/HTMLToPlainText.h"
#include "grid/TCellGrid.h"
#include "grid/TCellInplaceEdit.h"
#include "platform/LocaleInfo.h"
#include "platform/Messages.h"

#include <algorithm>
#include <utility>

namespace grid {

namespace {

bool held(int virtualKey)
{
    return GetKeyState(virtualKey) < 0;
}

bool isArrow(WORD key) noexcept
{
    return key >= VK_LEFT && key <= VK_DOWN;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// WM_KEYDOWN

void TCellGrid::onKeyDownMessage(TMessage& message)
{
    const WORD key = WORD(message.WParam);
    const KeyMods mods { held(VK_SHIFT), held(VK_CONTROL), held(VK_MENU) };
    if (keysBefore(key, mods)) {
        message.WParam = 0;
        return;
    }
    const int leftCol = LeftCol();
    TBaseGrid::WndProc(message);
    // The steps after the layer go by the key pressed, even where OnKeyDown cleared it.
    keysAfter(key, mods, leftCol);
}

bool TCellGrid::keysBefore(WORD key, KeyMods mods)
{
    const TPoint base = MergeBaseCell(Col(), Row());
    switch (key) {
    case VK_SPACE:
        if (HasCheckBoxOrRadio(base.X, base.Y))
            spaceOnControl(base);
        return false;
    case VK_HOME:
    case VK_END:
        if (Navigation.HomeEndKey != heFirstLastRow)
            return false;
        if (key == VK_HOME)
            focusBase(Col(), FixedRows());
        else {
            int row = FooterVisible() && RowCount() > 2 ? RowCount() - 2 : RowCount() - 1;
            // Footer rows hold no data: End stops above them.
            row = std::min(row, RowCount() - FixedFooters() - 1);
            focusBase(Col(), row);
        }
        return true;
    case VK_TAB:
        if (!Options().Contains(goTabs) || mods.alt)
            return false;
        if (CellIsMerged(Col(), Row())) {
            mergedTab(mods.shift);
            return true;
        }
        return FixedRightCols() > 0 && tabPastRightCols(mods.shift);
    default:
        return false;
    }
}

void TCellGrid::keysAfter(WORD key, KeyMods mods, int leftColBefore)
{
    if ((key == VK_PRIOR || key == VK_NEXT || key == VK_UP || key == VK_DOWN)
        && Options().Contains(goRowSelect) && Navigation.KeepHorizScroll)
        SetLeftCol(leftColBefore);

    if (SelectionRectangle() && Selection() != m_selection.FramedRect()) {
        repaintFrame(m_selection.FramedRect());
        repaintFrame(Selection());
        m_selection.SetFramedRect(Selection());
    }

    if (Navigation.AllowClipboardShortCuts && clipboardKey(key, mods))
        return;

    if (key == VK_INSERT && !mods.shift && !mods.ctrl && !mods.alt && Navigation.AllowInsertRow)
        insertRowByKey();

    if (key == 'A' && mods.ctrl && Options().Contains(goRowSelect)
        && Options().Contains(goRangeSelect)) {
        SetSelection({ FixedCols(), FixedRows(), ColCount() - FixedRightCols() - 1,
            RowCount() - FixedFooters() - 1 });
        return;
    }

    if (MouseActions.DisjunctRowSelect) {
        if (key >= VK_PRIOR && key <= VK_DOWN)
            disjunctRowsByKey(mods);
        else if (key == VK_SPACE) {
            SetRowSelect(Row(), !RowSelect(Row()));
            InvalidateRow(Row());
        }
    }

    if (key == VK_DELETE && !mods.alt && Navigation.AllowDeleteRow
        && RowCount() - FixedFooters() - FixedRows() > 0)
        deleteRowByKey();
}

void TCellGrid::spaceOnControl(TPoint base)
{
    // The event names the real column; the cell toggled is the one shown.
    const int realCol = RealColIndex(base.X);
    bool canEdit = Options().Contains(goEditing) || MouseActions.RangeSelectAndEdit;
    if (OnCanEditCell)
        OnCanEditCell(*this, base.Y, realCol, canEdit);
    if (!canEdit)
        return;
    if (HasCheckBox(base.X, base.Y)) {
        ToggleCheckBox(base.X, base.Y, false);
        bool state = false;
        GetCheckBoxState(base.X, base.Y, state);
        if (OnCheckBoxClick)
            OnCheckBoxClick(*this, realCol, base.Y, state);
    } else {
        ToggleRadio(base.X, base.Y, false);
        int index = -1;
        GetRadioIndex(base.X, base.Y, index);
        if (OnRadioClick)
            OnRadioClick(*this, realCol, base.Y, index);
    }
    RepaintCell(base.X, base.Y);
}

void TCellGrid::focusBase(int col, int row)
{
    const TPoint base = MergeBaseCell(col, row);
    FocusCell(base.X, base.Y);
}

void TCellGrid::mergedTab(bool backward)
{
    const int firstCol = FixedCols();
    const int lastCol = ColCount() - FixedRightCols() - 1;
    const int firstRow = FixedRows();
    const int lastRow = RowCount() - FixedFooters() - 1;
    const TPoint base = MergeBaseCell(Col(), Row());
    int col = base.X;
    int row = base.Y;
    if (!backward) {
        const int next = base.X + MergeSpan(base.X, base.Y).X + 1;
        if (next <= lastCol)
            col = next;
        else {
            col = firstCol;
            row = row + 1 > lastRow ? firstRow : row + 1;
        }
    } else if (base.X > firstCol)
        col = base.X - 1;
    else {
        // Backwards, too, the tab stays among the data cells.
        col = lastCol;
        row = row - 1 < firstRow ? lastRow : row - 1;
    }
    focusBase(col, row);
}

bool TCellGrid::tabPastRightCols(bool backward)
{
    const int firstCol = FixedCols();
    const int lastCol = ColCount() - FixedRightCols() - 1;
    const int firstRow = FixedRows();
    const int lastRow = RowCount() - FixedFooters() - 1;
    if (lastCol < firstCol || lastRow < firstRow)
        return false;
    if (!backward && Col() == lastCol)
        FocusCell(firstCol, Row() >= lastRow ? firstRow : Row() + 1);
    else if (backward && Col() == firstCol)
        FocusCell(lastCol, Row() <= firstRow ? lastRow : Row() - 1);
    else
        return false;
    return true;
}

void TCellGrid::repaintFrame(const TGridRect& rect)
{
    if (!HandleAllocated() || rect.Right < rect.Left || rect.Bottom < rect.Top)
        return;
    // The frame runs along the rectangle's outer cells, drawn a pixel beyond them.
    TRect r = CellRect(rect.Left, rect.Top);
    const TRect far = CellRect(rect.Right, rect.Bottom);
    r.Left = std::min(r.Left, far.Left);
    r.Top = std::min(r.Top, far.Top);
    r.Right = std::max(r.Right, far.Right);
    r.Bottom = std::max(r.Bottom, far.Bottom);
    if (r.Right <= r.Left && r.Bottom <= r.Top)
        return;
    r.Inflate(2, 2);
    InvalidateRect(r);
}

bool TCellGrid::clipboardKey(WORD key, KeyMods mods)
{
    TClipboardEvent* event = nullptr;
    void (TCellGrid::*action)() = nullptr;
    if ((mods.ctrl && key == 'X') || (mods.shift && key == VK_DELETE)) {
        event = &OnClipboardCut;
        action = &TCellGrid::CutSelection;
    } else if ((mods.ctrl && key == 'V') || (mods.shift && key == VK_INSERT)) {
        event = &OnClipboardPaste;
        action = &TCellGrid::PasteAtCurrent;
    } else if (mods.ctrl && (key == 'C' || key == VK_INSERT)) {
        event = &OnClipboardCopy;
        action = &TCellGrid::CopySelection;
    } else
        return false;
    bool allow = true;
    if (*event)
        (*event)(*this, allow);
    if (allow)
        (this->*action)();
    return true;
}

void TCellGrid::insertRowByKey()
{
    bool canInsert = true;
    if (OnCanInsertRow)
        OnCanInsertRow(*this, Row(), canInsert);
    if (!canInsert)
        return;
    int row = Row();
    if (Navigation.InsertPosition == pInsertAfter) {
        ++row;
        InsertRows(row, 1);
        FocusCell(Col(), row);
    } else
        InsertRows(row, 1);
    if (OnAutoInsertRow)
        OnAutoInsertRow(*this, row);
    CalcFooter(-1);
}

void TCellGrid::deleteRowByKey()
{
    const int row = Row();
    bool canDelete = true;
    if (OnCanDeleteRow)
        OnCanDeleteRow(*this, row, canDelete);
    if (!canDelete)
        return;
    // The only data row is emptied, so the grid keeps a row to type into.
    if (RowCount() - FixedFooters() - FixedRows() == 1)
        ClearRows(row, 1);
    else
        RemoveRows(row, 1);
    if (OnAutoDeleteRow)
        OnAutoDeleteRow(*this, row);
    CalcFooter(-1);
}

void TCellGrid::disjunctRowsByKey(KeyMods mods)
{
    if (!mods.shift && !mods.ctrl)
        for (const int row : m_selection.ClearRows())
            InvalidateRow(row);
    if (!mods.shift) {
        m_selection.SetRowAnchor(Row());
        SetRowSelect(Row(), true);
        InvalidateRow(Row());
        return;
    }
    const int anchor = m_selection.RowAnchor() < 0 ? Row() : m_selection.RowAnchor();
    for (int row = std::min(anchor, Row()); row <= std::max(anchor, Row()); ++row) {
        SetRowSelect(row, true);
        InvalidateRow(row);
    }
}

// ---------------------------------------------------------------------------------------------
// WM_CHAR

void TCellGrid::onChar(TMessage& message)
{
    const TPoint base = MergeBaseCell(Col(), Row());
    const bool control = HasCheckBoxOrRadio(base.X, base.Y);
    // The character then starts the edit as any typed on an editable grid does.
    if (MouseActions.RangeSelectAndEdit && !control && !Options().Contains(goEditing))
        SetEditingOption(true);
    if (message.WParam == '.' && (message.LParam & KF_KEYPAD_BIT) && ExcelStyleDecimalSeparator())
        message.WParam = WPARAM(static_cast<unsigned char>(LocaleInfo().DecimalSeparator));
    // Check boxes and radios take Space and Return as keys, never a character.
    if (control && message.WParam != VK_RETURN) {
        message.WParam = 0;
        return;
    }
    TBaseGrid::WndProc(message);
}

// ---------------------------------------------------------------------------------------------
// Focus

void TCellGrid::onSetFocus(TMessage& message)
{
    TBaseGrid::WndProc(message);
    if (m_editor.SuppressFocus || m_editor.HandlingKey)
        return;
    // The flat border of the soft looks shows the focus.
    InvalidateFrame();
    const TPoint base = MergeBaseCell(Col(), Row());
    if (HasCheckBox(base.X, base.Y))
        return;
    // A control editor losing the focus to the grid ends its own edit (the editing core).
    if (!Navigation.AlwaysEdit || m_editor.Editing() || m_pointer.Moving()
        || m_editor.LastType() != edNormal)
        return;
    // The focus coming back from the grid's own editor leaves it closed.
    TCellInplaceEdit* own = GetInplaceEditor();
    const HWND from = reinterpret_cast<HWND>(message.WParam);
    if (own && from != 0 && own->HandleAllocated() && from == own->Handle())
        return;
    showEditorOnCell();
}

void TCellGrid::onKillFocus(TMessage& message)
{
    TBaseGrid::WndProc(message);
    RepaintCell(Col(), Row());
    InvalidateFrame();
}

void TCellGrid::showEditorOnCell()
{
    const TPoint base = MergeBaseCell(Col(), Row());
    if (!HasCheckBoxOrRadio(base.X, base.Y))
        SetEditorMode(true);
}

// ---------------------------------------------------------------------------------------------
// Dynamic overrides

void TCellGrid::KeyUp(WORD& key, TShiftState shift)
{
    if (key == VK_PRIOR || key == VK_NEXT || key == VK_END || isArrow(key) || key == VK_INSERT
        || key == VK_DELETE)
        m_lookup.clear();
    const WORD pressed = key;
    TBaseGrid::KeyUp(key, shift);
    if (Navigation.AlwaysEdit
        && (isArrow(pressed) || (pressed == VK_TAB && Options().Contains(goTabs))))
        showEditorOnCell();
}

void TCellGrid::Click()
{
    // The edit's start text is recorded by the edit itself when it starts.
    TBaseGrid::Click();
}

void TCellGrid::DoEnter()
{
    if (m_editor.HandlingKey)
        return;
    TBaseGrid::DoEnter();
    RepaintCell(Col(), Row());
}

void TCellGrid::TopLeftChanged()
{
    TBaseGrid::TopLeftChanged();
    // The footer row's cells follow the columns scrolled.
    InvalidateFooter();
    // A control editor stays where it opened, so it closes once its cell moves; the in-place
    // editor follows its cell.
    if (m_editor.Editing() && !InplaceEditorShowing() && m_editor.Type() != edNormal)
        EndControlEdit();
}

std::string TCellGrid::GetEditText(int col, int row)
{
    std::string text = TBaseGrid::GetEditText(col, row);
    if (!EditWithTags && textKindAt(col, row, text) == 1)
        text = HTMLToPlainText(text);
    return text;
}

// ---------------------------------------------------------------------------------------------
// Slots

std::string TCellGrid::VersionString()
{
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8)
        text += std::to_string((VersionNr >> shift) & 0xFF) + (shift ? "." : "");
    return text + " July, 2002";
}

std::string TCellGrid::CurrentCellText()
{
    return GetCellText(Col(), Row());
}

void TCellGrid::SetCurrentCellText(const std::string& value)
{
    SetCellText(Col(), Row(), value);
}

std::string TCellGrid::EllipsClick(std::string value)
{
    if (OnEllipsClick)
        OnEllipsClick(*this, RealColIndex(Col()), Row(), value);
    return value;
}

void TCellGrid::CutSelection()
{
}

void TCellGrid::CopySelection()
{
}

void TCellGrid::PasteAtCurrent()
{
}

} // namespace grid
