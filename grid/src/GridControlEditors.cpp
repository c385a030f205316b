// The grid's control editors. The grid opens one per edit, focuses it and closes it when the
// edit ends (TCellGridEdit.cpp); what each does in between is here.
#include "grid/GridControlEditors.h"

#include "grid/CellUtil.h"
#include "grid/TCellGrid.h"
#include "platform/FrameControls.h"
#include "platform/LocaleInfo.h"
#include "platform/Messages.h"
#include "platform/Strings.h"
#include "platform/TShapedWindow.h"

#include <algorithm>
#include <cmath>

namespace grid {

// ---- ControlEditorRoad

void ControlEditorRoad::begin(TWinControl& control, const CellEditorPlace& place)
{
    // The grid's edit serial, taken at open, lets live() tell this edit apart from any later edit
    // the grid has started since.
    m_serial = m_grid.EditSerial();
    m_col = place.col;
    m_row = place.row;
    m_cancelled = false;
    control.SetBoundsRect(place.rect);
    control.SetColor(place.color);
    // The cell's face, size and style; the toolkit draws these controls on its own window
    // colour, where the text colour of a highlighted cell would not show.
    TFont font;
    font.Assign(place.font);
    font.SetColor(clWindowText);
    control.SetFont(font);
    control.SetEnabled(true);
    control.SetVisible(true);
}

void ControlEditorRoad::end(TWinControl& control)
{
    // m_closing stays set while the control is hidden. An exit reached during the hide then finds
    // live() false and does not call EndControlEdit again.
    m_closing = true;
    control.SetVisible(false);
    control.SetEnabled(false);
    m_closing = false;
}

// True only while not closing, the grid is not being destroyed, an edit is active and it is the
// same edit this editor opened.
bool ControlEditorRoad::live() const noexcept
{
    return !m_closing && !m_grid.ComponentState().Contains(csDestroying) && m_grid.EditActive()
        && m_grid.EditSerial() == m_serial;
}

// Handles the keys that may leave the editor. None leaves the key to the control. Otherwise the
// key is zeroed, validated when value is given, and passed on. Enter and Escape are always
// handled; Tab only with goTabs; arrows and page keys as keys allows.
ControlEditorRoad::KeyOutcome ControlEditorRoad::editorKey(
    WORD& key, TShiftState shift, const LeavingKeys& keys, const std::string* value)
{
    if (!live())
        return KeyOutcome::None;
    bool validates = value != nullptr;
    bool gridMoves = true;
    switch (key) {
    case VK_RETURN:
        break;
    case VK_TAB:
        // Without goTabs the Tab moves the focus on, and the exit ends the edit.
        if (!m_grid.Options().Contains(goTabs))
            return KeyOutcome::None;
        break;
    case VK_UP:
    case VK_DOWN:
        if (!keys.upDown)
            return KeyOutcome::None;
        break;
    case VK_LEFT:
    case VK_RIGHT:
        if (!keys.leftRight)
            return KeyOutcome::None;
        // Left and Right neither validate nor move the grid: the edit just ends and focus goes
        // back to the grid.
        validates = false;
        gridMoves = false;
        break;
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
        if (!keys.pageAndEnd)
            return KeyOutcome::None;
        // Page keys and End skip validation but are still handed to the grid to move.
        validates = false;
        break;
    case VK_ESCAPE:
        // Escape marks the edit cancelled, which the Text() methods here read through Cancelled()
        // to report no value, and skips validation.
        m_cancelled = true;
        validates = false;
        break;
    default:
        return KeyOutcome::None;
    }
    // The key is zeroed before validation, so a refused value still swallows the key. The editor
    // then puts the cell's text back.
    const WORD handed = key;
    key = 0;
    if (validates && !m_grid.ValidateCell(*value))
        return KeyOutcome::Refused;
    if (gridMoves) {
        // The grid receives the original key, saved before zeroing, and moves or ends the edit by
        // it.
        m_grid.HandleEditorKey(handed, shift);
    } else {
        m_grid.EndControlEdit();
        if (m_grid.CanFocus())
            m_grid.SetFocus();
    }
    return KeyOutcome::Ended;
}

std::string ControlEditorRoad::cellText() const
{
    return m_grid.GetCellText(m_col, m_row);
}

void ControlEditorRoad::exited()
{
    if (live())
        m_grid.EndControlEdit();
}

// ---- TGridCombo

TGridCombo::TGridCombo(TCellGrid& grid, TEditorType type)
    : TCellComboBox(&grid)
    , ControlEditorRoad(grid)
{
    SetVisible(false);
    SetEnabled(false);
    // edComboList allows only list choices; every other type allows free text as well.
    SetStyle(type == edComboList ? csDropDownList : csDropDown);
    SetParent(&grid);
}

void TGridCombo::Open(const CellEditorPlace& place, const std::string& cellText)
{
    Items().Assign(Grid().LookupItems());
    SetMaxLength(Grid().MaxEditLength());
    TComboBox::SetText(cellText);
    m_changed = false;
    // Storing the index at open means a Change that keeps the opening item reports nothing to the
    // grid.
    m_reportedIndex = ItemIndex();
    begin(*this, place);
}

std::optional<std::string> TGridCombo::Text() const
{
    // An untouched combo yields no value, so merely opening and leaving it never writes the cell.
    if (Cancelled() || !m_changed)
        return std::nullopt;
    // A list that holds no choice leaves the cell's value alone.
    if (Style() == csDropDownList && ItemIndex() < 0)
        return std::nullopt;
    return TComboBox::Text();
}

void TGridCombo::Close()
{
    end(*this);
}

void TGridCombo::KeyDown(WORD& key, TShiftState shift)
{
    TCellComboBox::KeyDown(key, shift);
    // Up and Down choose in the list; an open list takes its own keys.
    if (DroppedDown())
        return;
    // Only a value the edit would write is validated: a list holding no choice has none.
    const std::optional<std::string> value = Text();
    // On a refused value the combo shows the cell's stored text again and counts as unchanged.
    if (editorKey(key, shift, {}, value ? &*value : nullptr) == KeyOutcome::Refused) {
        TComboBox::SetText(cellText());
        m_changed = false;
    }
}

void TGridCombo::DoExit()
{
    TCellComboBox::DoExit();
    exited();
}

void TGridCombo::Change()
{
    m_changed = true;
    TCellComboBox::Change();
    // ComboSelectionChanged fires only when the index differs from the last one reported, so
    // typing that keeps the same index is not reported again.
    if (ItemIndex() != m_reportedIndex) {
        m_reportedIndex = ItemIndex();
        Grid().ComboSelectionChanged(*this, m_reportedIndex);
    }
}

// ---- TGridEditBtn

TGridEditBtn::TGridEditBtn(TCellGrid& grid, TEditorType type)
    : TCellEditBtn(&grid)
    , ControlEditorRoad(grid)
    , m_type(type)
{
    SetVisible(false);
    SetEnabled(false);
    SetButtonCaption("...");
    SetParent(&grid);
}

void TGridEditBtn::Open(const CellEditorPlace& place, const std::string& cellText)
{
    SetMaxLength(Grid().MaxEditLength());
    SetText(cellText);
    begin(*this, place);
    LayoutParts();
}

std::optional<std::string> TGridEditBtn::Text() const
{
    if (Cancelled())
        return std::nullopt;
    return TEdit::Text();
}

void TGridEditBtn::Close()
{
    end(*this);
}

void TGridEditBtn::ButtonClick()
{
    TCellEditBtn::ButtonClick();
    // The grid's EllipsClick gets the current text and returns the new one. SetText runs only when
    // the text differs, so an unchanged value raises no change.
    const std::string value = Grid().EllipsClick(TEdit::Text());
    if (value != TEdit::Text())
        SetText(value);
}

void TGridEditBtn::WndProc(TMessage& message)
{
    // Characters pass through FilterNumericChar, with the UTF-16 text and selection, before the
    // control sees them. A rejected one is dropped with Result 0, and a Beep verdict is also
    // counted in m_beeps.
    if (message.Msg == WM_CHAR && message.WParam) {
        const std::u16string text = Utf8ToUtf16(TEdit::Text());
        const CharVerdict verdict
            = FilterNumericChar(m_type, char32_t(message.WParam), text, SelStart(), SelLength());
        if (verdict != CharVerdict::Accept) {
            if (verdict == CharVerdict::Beep) {
                ++m_beeps;
                Beep();
            }
            message.Result = 0;
            return;
        }
    }
    TCellEditBtn::WndProc(message);
}

void TGridEditBtn::KeyDown(WORD& key, TShiftState shift)
{
    TCellEditBtn::KeyDown(key, shift);
    const std::string value = TEdit::Text();
    if (editorKey(key, shift, { .upDown = true }, &value) == KeyOutcome::Refused) {
        SetText(cellText());
        // The caret goes to the end of the restored text, counted in UTF-16 units.
        SetSelStart(int(Utf8ToUtf16(TEdit::Text()).size()));
    }
}

void TGridEditBtn::DoExit()
{
    TCellEditBtn::DoExit();
    exited();
}

// ---- TGridUnitEditBtn

TGridUnitEditBtn::TGridUnitEditBtn(TCellGrid& grid)
    : TCellUnitEditBtn(&grid)
    , ControlEditorRoad(grid)
{
    SetVisible(false);
    SetEnabled(false);
    SetParent(&grid);
}

void TGridUnitEditBtn::Open(const CellEditorPlace& place, const std::string& cellText)
{
    SetMaxLength(Grid().MaxEditLength());
    load(cellText);
    begin(*this, place);
    LayoutParts();
}

// Splits a cell's text into number and unit; the longest unit ending the text wins. With units "m"
// and "mm", "12mm" gives "12" and "mm". With no match the whole text is the number and the unit is
// empty.
void TGridUnitEditBtn::load(const std::string& text)
{
    std::size_t unitLength = 0;
    for (int i = 0; i < Units().Count(); ++i) {
        const std::string& unit = Units()[i];
        if (unit.size() > unitLength && unit.size() <= text.size()
            && text.compare(text.size() - unit.size(), unit.size(), unit) == 0)
            unitLength = unit.size();
    }
    const std::string number = text.substr(0, text.size() - unitLength);
    SetUnitID(text.substr(number.size()));
    SetText(number);
}

std::optional<std::string> TGridUnitEditBtn::Text() const
{
    if (Cancelled())
        return std::nullopt;
    // The written value joins the number back to the unit, the reverse of load.
    return TEdit::Text() + UnitID();
}

void TGridUnitEditBtn::Close()
{
    end(*this);
}

void TGridUnitEditBtn::KeyDown(WORD& key, TShiftState shift)
{
    TCellUnitEditBtn::KeyDown(key, shift);
    const std::string value = TEdit::Text() + UnitID();
    if (editorKey(key, shift, { .upDown = true }, &value) == KeyOutcome::Refused) {
        load(cellText());
        SetSelStart(int(Utf8ToUtf16(TEdit::Text()).size()));
    }
}

void TGridUnitEditBtn::DoExit()
{
    TCellUnitEditBtn::DoExit();
    exited();
}

// ---- TGridCheckBox

TGridCheckBox::TGridCheckBox(TCellGrid& grid)
    : TCheckBox(&grid)
    , ControlEditorRoad(grid)
{
    SetVisible(false);
    SetEnabled(false);
    SetParent(&grid);
}

void TGridCheckBox::Open(const CellEditorPlace& place, const std::string& cellText)
{
    // Checked only when the cell's text equals the grid's CheckTrue exactly; any other text opens
    // unchecked.
    SetChecked(cellText == Grid().CheckTrue);
    begin(*this, place);
}

void TGridCheckBox::Close()
{
    end(*this);
}

void TGridCheckBox::KeyDown(WORD& key, TShiftState shift)
{
    TCheckBox::KeyDown(key, shift);
    // A check box leaves on every arrow, page and End key. It passes no value, so it is never
    // validated.
    editorKey(key, shift, { .upDown = true, .leftRight = true, .pageAndEnd = true });
}

void TGridCheckBox::DoExit()
{
    TCheckBox::DoExit();
    exited();
}

// ---- TGridDatePicker

namespace {

// The locale's time of day: hours, minutes and seconds.
std::string timeFormat()
{
    const char sep = LocaleInfo().TimeSeparator;
    return std::string("HH") + sep + "mm" + sep + "ss";
}

// "h:m" or "h:m:s" with the locale's time separator; nullopt for anything else.
std::optional<TDateTime> parseTime(const std::string& text)
{
    // Each part allows at most two digits, and each separator must follow a digit, with at most
    // two separators. "9:05" gives 9, 5, 0. "9:" fails for lack of a final digit, and "123" fails
    // at the third digit.
    int parts[3] = { 0, 0, 0 };
    int count = 0;
    int digits = 0;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            if (count == 3 || digits == 2)
                return std::nullopt;
            parts[count] = parts[count] * 10 + (c - '0');
            ++digits;
        } else if (c == LocaleInfo().TimeSeparator && digits > 0 && count < 2) {
            ++count;
            digits = 0;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0 || count < 1 || parts[0] > 23 || parts[1] > 59 || parts[2] > 59)
        return std::nullopt;
    return EncodeTime(parts[0], parts[1], parts[2], 0);
}

} // namespace

TGridDatePicker::TGridDatePicker(TCellGrid& grid, TEditorType type)
    : TDateTimePicker(&grid)
    , ControlEditorRoad(grid)
{
    SetVisible(false);
    SetEnabled(false);
    SetKind(type == edTimeEdit ? dtkTime : dtkDate);
    SetDateMode(type == edDateEditUpDown ? dmUpDown : dmComboBox);
    SetParent(&grid);
}

void TGridDatePicker::Open(const CellEditorPlace& place, const std::string& cellText)
{
    // The locale may have changed since the last edit.
    SetFormat(Kind() == dtkDate ? LocaleInfo().ShortDateFormat : timeFormat());
    const TDateTime now = Now();
    TDateTime value;
    if (Kind() == dtkDate) {
        const std::optional<TDateTime> date = StrToDateByLocale(cellText);
        // Unreadable text opens the picker at today; floor drops the time of day from either
        // value.
        value = std::floor(date ? *date : now);
    } else {
        const std::optional<TDateTime> time = parseTime(cellText);
        // For a time, the fraction of now is the current time of day.
        value = time ? *time : now - std::floor(now);
    }
    SetDateTime(value);
    // The picker opens unchecked only when it shows a check box and the cell is empty.
    SetChecked(!ShowCheckbox() || !cellText.empty());
    m_openValue = DateTime();
    m_openChecked = Checked();
    begin(*this, place);
}

std::optional<std::string> TGridDatePicker::Text() const
{
    if (Cancelled())
        return std::nullopt;
    // An unchecked picker writes an empty string, clearing the cell.
    if (!Checked())
        return std::string();
    // An untouched picker leaves the cell as it was, even when it opened at today.
    if (m_openChecked && DateTime() == m_openValue)
        return std::nullopt;
    return TDateTimePicker::Text();
}

void TGridDatePicker::Close()
{
    end(*this);
}

void TGridDatePicker::KeyDown(WORD& key, TShiftState shift)
{
    TDateTimePicker::KeyDown(key, shift);
    // Up, Down, Left and Right step and move within the picker.
    editorKey(key, shift, { .pageAndEnd = true });
}

void TGridDatePicker::DoExit()
{
    TDateTimePicker::DoExit();
    exited();
}

// ---- TGridButton

TGridButton::TGridButton(TCellGrid& grid)
    : TCustomControl(&grid)
    , ControlEditorRoad(grid)
{
    SetVisible(false);
    SetEnabled(false);
    SetTabStop(true);
    SetParent(&grid);
}

void TGridButton::Open(const CellEditorPlace& place, const std::string& cellText)
{
    // The caption is the cell's text, drawn by Paint with an ellipsis when it does not fit.
    m_caption = cellText;
    m_down = false;
    begin(*this, place);
    SetColor(clBtnFace);
    Invalidate();
}

void TGridButton::Close()
{
    end(*this);
}

void TGridButton::Click()
{
    TCustomControl::Click();
    // The grid's OnButtonClick, when set, receives the grid and the edited cell's column and row.
    if (Grid().OnButtonClick)
        Grid().OnButtonClick(Grid(), EditCol(), EditRow());
}

void TGridButton::WndProc(TMessage& message)
{
    if (message.Msg == WM_GETDLGCODE) {
        // Tab is the grid's while goTabs is on; the arrows are never the form's.
        LRESULT wanted = DLGC_WANTARROWS;
        if (Grid().Options().Contains(goTabs))
            wanted |= DLGC_WANTTAB;
        message.Result = wanted;
        return;
    }
    TCustomControl::WndProc(message);
}

void TGridButton::Paint()
{
    TCanvas& canvas = Canvas();
    const TRect r = ClientRect();
    canvas.Brush().SetColor(clBtnFace);
    canvas.FillRect(r);
    TFrameControlStates states;
    if (m_down)
        states.Include(fcsPushed);
    DrawFrameControl(canvas, r, TFrameControlKind::PushButton, states);
    canvas.Font().Assign(Font());
    canvas.Brush().SetStyle(bsClear);
    TRect text = r;
    if (m_down)
        text = TRect(r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom + 1);
    canvas.DrawText(m_caption, text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
}

void TGridButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    TCustomControl::MouseDown(button, shift, x, y);
    if (button != mbLeft)
        return;
    m_down = true;
    Invalidate();
}

void TGridButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    TCustomControl::MouseUp(button, shift, x, y);
    if (button != mbLeft)
        return;
    m_down = false;
    Invalidate();
}

void TGridButton::KeyDown(WORD& key, TShiftState shift)
{
    TCustomControl::KeyDown(key, shift);
    // Space without modifiers clicks and is consumed. Other keys get no optional keys and no
    // value, so only Enter, Escape and Tab (with goTabs) leave, and none is validated.
    if (key == VK_SPACE && shift.Empty()) {
        key = 0;
        Click();
        return;
    }
    editorKey(key, shift, {});
}

void TGridButton::DoExit()
{
    TCustomControl::DoExit();
    exited();
}

} // namespace grid
