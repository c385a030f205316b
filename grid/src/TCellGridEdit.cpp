// The grid's side of cell editing: when an edit starts and ends, which editor shows, where the
// value goes. The state of edits is GridEditor's; the control editors are made in
// TCellGridEditors.cpp, the custom link's road is in TCellGridLink.cpp.
#include "grid/TCellGrid.h"
#include "platform/Messages.h"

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

bool TCellGrid::CanEditShow()
{
    const bool answer = TBaseGrid::CanEditShow();
    if (!answer || m_editor.Editing())
        return answer;
    const TPoint base = MergeBaseCell(Col(), Row());
    // Check boxes and radios change by click or Space, never through an editor.
    if (HasCheckBoxOrRadio(base.X, base.Y))
        return false;
    const TEditorType type = GetCellEditor(RealColIndex(base.X), base.Y);
    if (isInplaceType(type))
        return true;
    m_editor.Start(RealColIndex(base.X), base.Y, type, GetCellText(Col(), Row()));
    ShowControlEditor(base.X, base.Y);
    return false;
}

void TCellGrid::ShowControlEditor(int col, int row)
{
    TRect rect = CellRect(col, row);
    // The link's road takes the pending key itself (to its control, or dropped without a link).
    if (m_editor.Type() == edCustom) {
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
    editor->Open(place, GetCellText(col, row));
    TWinControl& control = editor->Control();
    if (control.CanFocus())
        control.SetFocus();
    if (pending)
        PostMessage(control.Handle(), WM_CHAR, pending, 0);
}

void TCellGrid::EditorToCell(int col, int row)
{
    if (!m_editor.Editing())
        return;
    m_editor.TakePendingKey();
    const TEditorType type = m_editor.Type();
    if (type == edCustom)
        linkToCell();
    else if (CellControlEditor* editor = m_editor.ControlEditor(type)) {
        editor->Close();
        const std::optional<std::string> text = editor->Text();
        // An editor that gives back the start text changed nothing, even where the cell changed
        // meanwhile.
        if (text && *text != m_editor.SavedText() && *text != GetCellText(col, row))
            SetCellValue(col, row, *text);
    }
    m_editor.End();
    DoEditingDone();
}

void TCellGrid::EndControlEdit()
{
    if (!m_editor.Editing())
        return;
    EditorToCell(Col(), Row());
    SelectCell(Col(), Row());
}

bool TCellGrid::ValidateCell(const std::string& value)
{
    if (!m_editor.Editing())
        return true;
    std::string checked = value;
    bool valid = true;
    if (OnCellValidate)
        OnCellValidate(*this, m_editor.Col(), m_editor.Row(), checked, valid);
    return valid;
}

void TCellGrid::HandleEditorKey(WORD key, TShiftState shift)
{
    EndControlEdit();
    if (CanFocus())
        SetFocus();
    if (key == VK_TAB || (key >= VK_LEFT && key <= VK_DOWN))
        KeyDown(key, shift);
}

void TCellGrid::AdvanceEditCell(int, int, bool, bool, bool)
{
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
    SetCellText(Col(), Row(), m_editor.SavedText());
}

bool TCellGrid::IsOutsideCells(int col, int row)
{
    const TPoint base = MergeBaseCell(col, row);
    return base.Y >= RowCount() - FixedFooters() || base.X >= ColCount() - FixedRightCols()
        || IsFixedCell(base.X, base.Y, false);
}

} // namespace grid
