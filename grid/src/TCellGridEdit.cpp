// The grid's side of cell editing: when an edit starts and ends, which editor shows, where the
// value goes. The state of edits is GridEditor's; the control editors are made in
// TCellGridEditors.cpp, the custom link's road is in TCellGridLink.cpp.
//
// An edit: CanEditShow (OnGetEditorType; GridEditor::Start) -> the in-place editor, or
// ShowControlEditor (the control, focus, the pending key) -> typing -> the end:
//   in-place: a key (Return, Tab, Up, Down: ValidateCell first, a refusal keeps the edit), a
//     move of the cell (SelectCell validates), or the focus going to another control
//     (validates) -> the editor hides -> EditorHidden -> OnEditingDone;
//   control: the control hands its key back (HandleEditorKey) or loses the focus ->
//     EndControlEdit -> EditorToCell (ValidateCell, then the one write when the text changed)
//     -> OnEditingDone -> SelectCell of the same cell (OnCanEditCell again).
// Escape writes nothing and puts back the text the edit started with.
#include "grid/CellFormControls.h"
#include "grid/TCellGrid.h"
#include "grid/TCellInplaceEdit.h"
#include "platform/EditMask.h"
#include "platform/Messages.h"

#include <utility>

namespace grid {

namespace {

// The types the grid's own in-place text editor edits.
bool isInplaceType(TEditorType type) noexcept
{
    switch (type) {
    case edNormal:
    case edNumeric:
    case edPositiveNumeric:
    case edFloat:
    case edCapital:
    case edMixedCase:
    case edPassword:
    case edLowerCase:
    case edUpperCase:
        return true;
    default:
        return false;
    }
}

} // namespace

bool TCellGrid::EditActive() const noexcept
{
    return m_editor.Editing();
}

std::uint32_t TCellGrid::EditSerial() const noexcept
{
    return m_editor.Serial();
}

TEditorType TCellGrid::EditorType() const noexcept
{
    return m_editor.Type();
}

const std::string& TCellGrid::SavedCellText() const noexcept
{
    return m_editor.SavedText();
}

int TCellGrid::MaxEditLength() const noexcept
{
    return m_editor.MaxEditLength;
}

void TCellGrid::SetMaxEditLength(int value)
{
    m_editor.MaxEditLength = value < 0 ? 0 : value;
    // An open editor is limited at once; what it holds already stays.
    if (TCellInplaceEdit* editor = GetInplaceEditor())
        editor->SetLengthLimit(m_editor.MaxEditLength);
    if (m_editor.Editing())
        if (CellControlEditor* editor = m_editor.ControlEditor(m_editor.Type()))
            editor->SetLengthLimit(m_editor.MaxEditLength);
    if (m_controlEdit && m_controlEdit->IsOpen())
        m_controlEdit->SetMaxLength(m_editor.MaxEditLength);
    if (m_controlCombo && m_controlCombo->IsOpen())
        m_controlCombo->SetMaxLength(m_editor.MaxEditLength);
}

char32_t TCellGrid::PasswordChar() const noexcept
{
    return m_editor.PasswordChar;
}

void TCellGrid::SetPasswordChar(char32_t value)
{
    m_editor.PasswordChar = value;
}

bool TCellGrid::ExcelStyleDecimalSeparator() const noexcept
{
    return m_editor.ExcelStyleDecimalSeparator;
}

void TCellGrid::SetExcelStyleDecimalSeparator(bool value)
{
    m_editor.ExcelStyleDecimalSeparator = value;
}

TEditLink* TCellGrid::EditLink() const noexcept
{
    return m_editor.Link;
}

void TCellGrid::SetEditLink(TEditLink* value)
{
    m_editor.Link = value;
}

CellControlEditor* TCellGrid::ControlEditor(TEditorType type)
{
    CellControlEditor*& editor = m_editor.ControlEditor(type);
    if (!editor)
        editor = CreateControlEditor(type);
    return editor;
}

TCellInplaceEdit* TCellGrid::GetInplaceEditor() const noexcept
{
    return dynamic_cast<TCellInplaceEdit*>(InplaceEditor());
}

TInplaceEdit* TCellGrid::CreateEditor()
{
    auto* editor = new TCellInplaceEdit(*this);
    editor->OnFocusLost = [this](TCellInplaceEdit&, HWND gaining) { inplaceFocusLost(gaining); };
    prepareInplace(*editor);
    return editor;
}

void TCellGrid::prepareInplace(TCellInplaceEdit& editor)
{
    const TEditorType type = m_editor.Type();
    editor.SetEditorType(type);
    editor.SetLengthLimit(m_editor.MaxEditLength);
    const bool password = type == edPassword || IsPasswordCell(Col(), Row());
    editor.SetPasswordChar(password ? m_editor.PasswordChar : 0);
    const std::string mask = GetEditMask(RealColIndex(Col()), Row());
    editor.SetEditMask(EditMaskToInputMask(mask));
    editor.SetMultiLine(
        !password && mask.empty() && (WordWrap() || Multilinecells || Navigation.LineFeedOnEnter));
    editor.SetWordWrap(WordWrap());
    // One line stands where the cell paints its text, so that it does not move as editing
    // starts; several lines keep the margin the row growth counts with.
    TAlignment hAlign = taLeftJustify;
    TVAlignment vAlign = vtaTop;
    GetCellTextAlignment(Col(), Row(), hAlign, vAlign);
    if (editor.MultiLine()) {
        editor.MarginTop = TCellInplaceEdit::LinesMarginTop;
        editor.SetLayout(tlTop);
    } else {
        editor.MarginTop = m_painter.TextOffset().Y;
        editor.SetLayout(vAlign == vtaCenter ? tlCenter : vAlign == vtaBottom ? tlBottom : tlTop);
    }
    // The cell's own look, not the selection's: the editor shows the text being typed.
    TGridDrawState state = CellDrawState(Col(), Row()) - TGridDrawState { gdSelected };
    GetCellLook(Col(), Row(), state);
    editor.SetColor(Canvas().Brush().Color());
    editor.Font().Assign(Canvas().Font());
}

bool TCellGrid::CanEditShow()
{
    if (m_editor.Validating() || !TBaseGrid::CanEditShow())
        return false;
    if (m_editor.Editing())
        return isInplaceType(m_editor.Type());
    const TPoint base = MergeBaseCell(Col(), Row());
    // Check boxes and radios change by click or Space, never through an editor.
    if (HasCheckBoxOrRadio(base.X, base.Y))
        return false;
    const TEditorType type = GetCellEditor(RealColIndex(base.X), base.Y);
    m_editor.Start(RealColIndex(base.X), base.Y, type, GetCellText(Col(), Row()));
    if (!isInplaceType(type)) {
        ShowControlEditor(base.X, base.Y);
        return false;
    }
    m_editor.SetStarted(true);
    if (TCellInplaceEdit* editor = GetInplaceEditor())
        prepareInplace(*editor);
    return true;
}

void TCellGrid::ShowControlEditor(int col, int row)
{
    m_editor.SetStarted(true);
    TRect rect = CellRect(col, row);
    // The link's road takes the pending key itself (to its control, or dropped without a link).
    if (m_editor.Type() == edCustom) {
        SetControlEditorOpen(EditLink() != nullptr);
        showLinkEditor(col, row, rect);
        return;
    }
    const char32_t pending = m_editor.TakePendingKey();
    CellControlEditor* editor = ControlEditor(m_editor.Type());
    if (!editor)
        return;
    CellEditorPlace place;
    place.rect = TRect(rect.Left, rect.Top, rect.Right - 1, rect.Bottom - 1);
    // The editor takes the cell's own look, not the selection's.
    TGridDrawState state = CellDrawState(col, row);
    state -= TGridDrawState { gdSelected, gdFocused };
    GetCellLook(col, row, state);
    place.color = Canvas().Brush().Color();
    place.font = Canvas().Font();
    place.col = RealColIndex(col);
    place.row = row;
    SetControlEditorOpen(true);
    InvalidateCell(col, row);
    editor->Open(place, GetCellText(col, row));
    TWinControl& control = editor->Control();
    if (control.CanFocus())
        control.SetFocus();
    // At once, not posted: keys typed right after it may already wait in the toolkit's queue,
    // and would go into the editor before it.
    if (pending)
        control.Perform(WM_CHAR, pending, 0);
}

void TCellGrid::EditorToCell(int col, int row)
{
    if (!m_editor.Editing())
        return;
    m_editor.TakePendingKey();
    const TEditorType type = m_editor.Type();
    const bool cancelled = m_editor.Cancelled();
    if (type == edCustom)
        linkToCell();
    else if (CellControlEditor* editor = m_editor.ControlEditor(type)) {
        editor->Close();
        const std::optional<std::string> text = cancelled ? std::nullopt : editor->Text();
        // An editor that gives back the start text changed nothing, even where the cell changed
        // meanwhile.
        if (text && *text != m_editor.SavedText() && *text != GetCellText(col, row)) {
            // Validation writes an accepted value itself; once it ran, the text is written here.
            bool ran = false;
            if (validateValue(*text, ran) && !ran && *text != GetCellText(col, row))
                SetCellValue(col, row, *text);
        }
    }
    SetControlEditorOpen(false);
    InvalidateCell(col, row);
    m_editor.End();
    if (cancelled && GetCellText(col, row) != m_editor.SavedText())
        SetCellValue(col, row, m_editor.SavedText());
    // A combo's text joins the lookup as the in-place editor's does: the text the cell kept.
    if (LookupHistory && (type == edComboEdit || type == edComboList))
        addLookupHistory(GetCellText(col, row));
    DoEditingDone();
}

void TCellGrid::EndControlEdit()
{
    if (!m_editor.Editing())
        return;
    if (InplaceEditorShowing() && isInplaceType(m_editor.Type())) {
        // The value is checked as leaving the cell would check it; a refusal puts back the text
        // before, and the edit ends all the same. A cancelled edit puts back its start.
        if (TCellInplaceEdit* editor = GetInplaceEditor()) {
            if (m_editor.Cancelled())
                editor->SetText(m_editor.SavedText());
            else
                ValidateCell(editor->Text());
        }
        SetEditorMode(false);
    } else
        EditorToCell(Col(), Row());
    SelectCell(Col(), Row());
}

std::string TCellGrid::GetEditMask(int col, int row)
{
    std::string mask;
    if (OnGetEditMask)
        OnGetEditMask(*this, col, row, mask);
    return mask;
}

void TCellGrid::EditorShown()
{
    TBaseGrid::EditorShown();
    TCellInplaceEdit* editor = GetInplaceEditor();
    if (editor && Navigation.ImproveMaskSel && !editor->EditMask().empty()) {
        editor->SetSelStart(0);
        editor->SetSelLength(1);
    }
}

void TCellGrid::EditorHidden()
{
    TBaseGrid::EditorHidden();
    if (!m_editor.Editing() || !isInplaceType(m_editor.Type()))
        return;
    m_editor.End();
    if (LookupHistory)
        if (TCellInplaceEdit* editor = GetInplaceEditor())
            addLookupHistory(editor->Text());
    DoEditingDone();
}

void TCellGrid::addLookupHistory(const std::string& text)
{
    if (!text.empty() && m_lookupItems.IndexOf(text) < 0)
        m_lookupItems.Add(text);
}

bool TCellGrid::ValidateCell(const std::string& value)
{
    bool ran = false;
    return validateValue(value, ran);
}

bool TCellGrid::validateValue(const std::string& value, bool& ran)
{
    ran = false;
    if (!m_editor.ValidationDue())
        return true;
    ran = true;
    m_editor.BeginValidation();
    const int realCol = m_editor.Col();
    const int col = DisplColIndex(realCol);
    const int row = m_editor.Row();
    const std::string before = m_editor.TextBefore();
    std::string checked = value;
    bool valid = true;
    // What the handler was offered: a refusal writes the handler's own value only when it put one.
    std::string offered = value;
    // An unchanged value is valid without asking.
    if (value != before) {
        // An attached checker corrects the value the handler sees (AutoCorrect) and the one the
        // handler leaves (UseCorrect).
        if (TCellGridCheck* checker = CellChecker(); checker && checker->AutoCorrect)
            offered = checked = checker->Correct(checked);
        if (OnCellValidate)
            OnCellValidate(*this, realCol, row, checked, valid);
        const bool replaced = checked != offered;
        // Asked again: the handler may have let the checker go.
        if (TCellGridCheck* checker = CellChecker(); checker && checker->UseCorrect)
            checked = checker->Correct(checked);
        if (!valid && !replaced)
            checked = before;
    }
    // A refused value gives way to the one the handler put instead, or to the text before.
    const std::string& result = checked;
    if (result != GetCellText(col, row))
        SetCellValue(col, row, result);
    if (result != before && OnCellsChanged)
        OnCellsChanged(*this, TRect(col, row, col, row));
    m_editor.EndValidation(valid, GetCellText(col, row));
    if (TCellInplaceEdit* editor = GetInplaceEditor();
        editor && InplaceEditorShowing() && editor->Text() != GetCellText(col, row)) {
        editor->SetText(GetCellText(col, row));
    }
    return valid;
}

void TCellGrid::inplaceFocusLost(HWND gaining)
{
    // Within the grid (a click on it, a menu) the edit goes on; to another control it ends.
    if (!m_editor.Editing() || !isInplaceType(m_editor.Type()) || gaining == 0
        || (HandleAllocated() && gaining == Handle()))
        return;
    if (TCellInplaceEdit* editor = GetInplaceEditor())
        ValidateCell(editor->Text());
    SetEditorMode(false);
    SelectCell(Col(), Row());
}

void TCellGrid::EditorKeyDown(WORD& key, TShiftState shift)
{
    TCellInplaceEdit* editor = GetInplaceEditor();
    if (!editor) {
        TBaseGrid::EditorKeyDown(key, shift);
        return;
    }
    const bool ctrl = shift.Contains(ssCtrl);
    // A refused value: the editor shows the cell's text again, the caret at its end.
    const auto refused = [&] {
        editor->SetText(GetCellText(Col(), Row()));
        key = 0;
    };
    // A passed value: the edit ends and the grid takes the key.
    const auto leave = [&] {
        EndControlEdit();
        if (CanFocus())
            SetFocus();
        KeyDown(key, shift);
        key = 0;
    };
    switch (key) {
    case VK_ESCAPE:
        // The edit's start text, not the layer's copy: a reselection never replaces it.
        editor->SetText(m_editor.SavedText());
        if (!Options().Contains(goAlwaysShowEditor))
            SetEditorMode(false);
        key = 0;
        return;
    case VK_RETURN:
        // Ctrl+Return breaks a multi-line text (its character does); the row makes room for
        // the new line where it grows with the text.
        if (ctrl && editor->MultiLine()) {
            if (SizeWhileTyping.Height && Multilinecells)
                editor->GrowRowToLines(editor->LineCount() + 1);
            return;
        }
        if (Navigation.LineFeedOnEnter && editor->MultiLine())
            return;
        if (!ValidateCell(editor->Text()))
            return refused();
        key = 0;
        EndControlEdit();
        AdvanceEditCell(Col(), Row(), true, false, false);
        return;
    case VK_TAB:
        if (!Options().Contains(goTabs))
            return;
        if (!ValidateCell(editor->Text()))
            return refused();
        return leave();
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
        if (ctrl)
            return;
        // Up and Down walk the lines of a multi-line text first.
        if ((key == VK_UP && !editor->CaretOnFirstLine())
            || (key == VK_DOWN && !editor->CaretOnLastLine()))
            return;
        if (!ValidateCell(editor->Text()))
            return refused();
        return leave();
    case VK_LEFT:
    case VK_RIGHT:
        if (!Navigation.CursorWalkEditor || shift.Contains(ssShift) || editor->SelLength() > 0)
            return;
        if (key == VK_LEFT ? editor->CaretPos() == 0 : editor->CaretPos() == editor->TextLength()) {
            if (!ValidateCell(editor->Text()))
                return refused();
            const bool forward = key == VK_RIGHT;
            key = 0;
            EndControlEdit();
            AdvanceEditCell(Col(), Row(), forward, true, true);
        }
        return;
    default:
        return;
    }
}

void TCellGrid::KeyDown(WORD& key, TShiftState shift)
{
    if (key == VK_RETURN && !shift.Contains(ssCtrl)) {
        const TPoint base = MergeBaseCell(Col(), Row());
        if (HasCheckBoxOrRadio(base.X, base.Y)) {
            AdvanceEditCell(Col(), Row(), true, false, false);
            key = 0;
            return;
        }
    }
    if (key == VK_ESCAPE && m_editor.Editing() && Options().Contains(goEditing)) {
        if (TCellInplaceEdit* editor = GetInplaceEditor(); editor && InplaceEditorShowing())
            editor->SetText(m_editor.SavedText());
        else
            RestoreCellText();
        key = 0;
        return;
    }
    TBaseGrid::KeyDown(key, shift);
}

void TCellGrid::typedOnGrid(char16_t& key)
{
    char32_t ch = key;
    if (key >= 0xD800 && key <= 0xDBFF) {
        m_editor.HeldHighSurrogate = key;
        key = 0;
        return;
    }
    if (key >= 0xDC00 && key <= 0xDFFF) {
        const char16_t high = std::exchange(m_editor.HeldHighSurrogate, 0);
        key = 0;
        if (!high)
            return;
        ch = 0x10000 + ((char32_t(high) - 0xD800) << 10) + (ch - 0xDC00);
    }
    m_editor.HeldHighSurrogate = 0;
    if (ch != U'\b' && ch < U' ')
        return;
    const char16_t typed = key;
    key = 0;
    if (m_editor.Editing())
        return;
    // The edit starts with what was typed in place of the text, through the editor's filter;
    // a control editor gets the character posted.
    m_editor.SetPendingKey(ch);
    SetEditorMode(true);
    const char32_t pending = m_editor.TakePendingKey();
    // No edit (a check box, a cell refused): the key is the grid's as before.
    if (!m_editor.Editing() && ch <= 0xFFFF) {
        key = typed;
        return;
    }
    if (TCellInplaceEdit* editor = GetInplaceEditor();
        editor && pending && InplaceEditorShowing()) {
        editor->SelectAll();
        editor->TypeChar(pending);
    }
}

void TCellGrid::caretToClick(int x, int y)
{
    TCellInplaceEdit* editor = GetInplaceEditor();
    if (!editor || !InplaceEditorShowing())
        return;
    const TRect r = editor->BoundsRect();
    if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom)
        editor->SetCaretAt(x - r.Left, y - r.Top);
}

void TCellGrid::HandleEditorKey(WORD key, TShiftState shift)
{
    m_editor.HandlingKey = true;
    if (key == VK_ESCAPE)
        m_editor.Cancel();
    EndControlEdit();
    // The grid takes the focus without opening its editor on the way.
    const bool alwaysEdit = std::exchange(Navigation.AlwaysEdit, false);
    if (CanFocus())
        SetFocus();
    if (key == VK_TAB || (key >= VK_LEFT && key <= VK_DOWN))
        KeyDown(key, shift);
    else if (key == VK_RETURN)
        AdvanceEditCell(Col(), Row(), true, true, false);
    Navigation.AlwaysEdit = alwaysEdit;
    m_editor.HandlingKey = false;
}

void TCellGrid::AdvanceEditCell(int col, int row, bool forward, bool showEditor, bool always)
{
    if (!Navigation.AdvanceOnEnter && !always)
        return;
    if (MouseActions.RangeSelectAndEdit && !Options().Contains(goEditing))
        SetEditingOption(true);
    const int firstCol = FixedCols();
    const int lastCol = ColCount() - 1 - FixedRightCols();
    const int firstRow = FixedRows();
    int lastRow = RowCount() - 1 - FixedFooters();
    if (lastCol < firstCol || lastRow < firstRow)
        return;
    const TPoint start = MergeBaseCell(col, row);
    const bool leftRight = Navigation.AdvanceDirection == adLeftRight;
    int c = start.X;
    int r = start.Y;
    // One step, then more while the cell reached is part of the range left or no data cell.
    for (int steps = 0; steps < ColCount() * RowCount() + 2; ++steps) {
        if (leftRight) {
            c += forward ? 1 : -1;
            if (c > lastCol) {
                c = firstCol;
                ++r;
            } else if (c < firstCol) {
                c = lastCol;
                --r;
            }
            if (r > lastRow) {
                bool canAdd = Navigation.AdvanceInsert;
                if (canAdd && OnCanAddRow)
                    OnCanAddRow(*this, canAdd);
                if (canAdd) {
                    AddRow();
                    lastRow = RowCount() - 1 - FixedFooters();
                    r = lastRow;
                    if (OnAutoAddRow)
                        OnAutoAddRow(*this, r);
                } else
                    r = firstRow;
            } else if (r < firstRow)
                r = lastRow;
        } else {
            r += forward ? 1 : -1;
            if (r > lastRow) {
                r = firstRow;
                ++c;
            } else if (r < firstRow) {
                r = lastRow;
                --c;
            }
            if (c > lastCol) {
                if (Navigation.AdvanceInsert && forward) {
                    InsertCols(ColCount() - FixedRightCols(), 1);
                    c = ColCount() - 1 - FixedRightCols();
                    if (OnAutoInsertCol)
                        OnAutoInsertCol(*this, c);
                } else
                    c = firstCol;
            } else if (c < firstCol)
                c = lastCol;
        }
        const TPoint base = MergeBaseCell(c, r);
        if (base != start && selectable(c, r))
            break;
    }
    bool allow = true;
    if (OnCellChanging)
        OnCellChanging(*this, Row(), Col(), r, c, allow);
    if (allow) {
        m_editor.Advancing = true;
        FocusCell(c, r);
        m_editor.Advancing = false;
    } else
        SelectCell(Col(), Row());
    if (showEditor && Options().Contains(goEditing))
        SetEditorMode(true);
}

void TCellGrid::DoEditingDone()
{
    if (OnEditingDone)
        OnEditingDone(*this);
}

void TCellGrid::SetCellValue(int col, int row, const std::string& value)
{
    SetCellText(col, row, value);
}

void TCellGrid::RestoreCellText()
{
    if (GetCellText(Col(), Row()) != m_editor.SavedText())
        SetCellText(Col(), Row(), m_editor.SavedText());
}

bool TCellGrid::IsOutsideCells(int col, int row)
{
    const TPoint base = MergeBaseCell(col, row);
    return base.Y >= RowCount() - FixedFooters() || base.X >= ColCount() - FixedRightCols()
        || IsFixedCell(base.X, base.Y, false);
}

bool TCellGrid::selectable(int col, int row)
{
    if (IsOutsideCells(col, row))
        return false;
    // A node row's column 0 holds its node, which a click opens or closes; only a whole-row
    // selection lands there.
    return !(col == 0 && !Options().Contains(goRowSelect) && IsNodeRow(row));
}

bool TCellGrid::SelectCell(int col, int row)
{
    if (col < 0 || row < 0)
        return false;
    if (!footerBeforeSelect(col, row))
        return false;
    const bool moving = col != Col() || row != Row();
    if (moving && !selectable(col, row))
        return false;
    if (moving && !m_editor.Advancing) {
        bool allow = true;
        if (row != Row() && OnRowChanging)
            OnRowChanging(*this, Row(), row, allow);
        if (allow && col != Col() && OnColChanging)
            OnColChanging(*this, Col(), col, allow);
        if (allow && OnCellChanging)
            OnCellChanging(*this, Row(), Col(), row, col, allow);
        if (!allow)
            return false;
    }
    // The running edit's value must pass before the cell is left; a refusal keeps the editor.
    if (moving && m_editor.Editing()) {
        if (!isInplaceType(m_editor.Type()))
            EditorToCell(DisplColIndex(m_editor.Col()), m_editor.Row());
        else if (TCellInplaceEdit* editor = GetInplaceEditor();
                 editor && InplaceEditorShowing() && !ValidateCell(editor->Text())) {
            if (editor->CanFocus() && !editor->Focused())
                editor->SetFocus();
            return false;
        }
    }
    // Editing follows the cell: OnCanEditCell may switch it off here, and the next cell that
    // may be edited switches it back on. Check boxes and radios keep it as it is.
    const TPoint base = MergeBaseCell(col, row);
    if (!HasCheckBoxOrRadio(base.X, base.Y)) {
        const bool editing = Options().Contains(goEditing);
        const bool canEdit
            = (editing || m_editor.EditingOffHere) && CanEditCell(RealColIndex(col), row);
        if (canEdit && !editing) {
            m_editor.EditingOffHere = false;
            SetEditingOption(true);
        } else if (!canEdit && editing) {
            m_editor.EditingOffHere = true;
            SetEditingOption(false);
        }
    }
    return TBaseGrid::SelectCell(col, row);
}

} // namespace grid
