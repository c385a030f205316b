// The spin edit's road as a cell editor: open over the cell, keys that leave, the end of an edit.
#include "grid/GridSpin.h"

#include "grid/CellUtil.h"
#include "grid/TCellGrid.h"
#include "platform/Strings.h"

#include <cmath>

namespace grid {

namespace {

TCellSpinType spinTypeOf(TEditorType type) noexcept
{
    switch (type) {
    case edFloatSpinEdit:
        return sptFloat;
    case edTimeSpinEdit:
        return sptTime;
    case edDateSpinEdit:
        return sptDate;
    default:
        return sptNormal;
    }
}

} // namespace

TGridSpin::TGridSpin(TCellGrid& grid)
    : TCellSpinEdit(&grid)
    , m_grid(grid)
{
    SetHeightFollowsFont(false);
    Hide();
    SetEnabled(false);
    SetParent(&grid);
    MinValue = 0;
    MaxValue = 100;
    Increment = 1;
}

void TGridSpin::Open(const CellEditorPlace& place, const std::string& cellText)
{
    m_serial = m_grid.EditSerial();
    m_col = place.col;
    m_row = place.row;
    m_cancelled = false;
    m_cellText = cellText;
    SetSpinType(spinTypeOf(m_grid.EditorType()));
    // A date spin needs a date to step from: a cell without one shows today, which the cell gets
    // only when the user changes it.
    m_shownText = cellText;
    if (SpinType() == sptDate && !StrToDateByLocale(cellText))
        m_shownText = spin::FormatDate(std::floor(Now()));
    SetBoundsRect(place.rect);
    SetColor(place.color);
    SetFont(place.font);
    SetText(m_shownText);
    SetEnabled(true);
    Show();
    // A key that starts the edit takes the place of the text.
    SelectAll();
    m_open = true;
}

std::optional<std::string> TGridSpin::Text() const
{
    const std::string& shown = TEdit::Text();
    if (m_cancelled || shown == m_shownText)
        return m_cellText;
    return shown;
}

void TGridSpin::Close()
{
    const bool wasOpen = m_open;
    m_open = false;
    if (wasOpen && !m_cancelled)
        ClampTypedText();
    Hide();
    SetEnabled(false);
}

void TGridSpin::UpClick()
{
    if (!m_open)
        return;
    TCellSpinEdit::UpClick();
    reportStep(true);
}

void TGridSpin::DownClick()
{
    if (!m_open)
        return;
    TCellSpinEdit::DownClick();
    reportStep(false);
}

void TGridSpin::KeyDown(WORD& key, TShiftState shift)
{
    if (!m_open) {
        TCellSpinEdit::KeyDown(key, shift);
        return;
    }
    const bool number = SpinType() == sptNormal || SpinType() == sptFloat;
    switch (key) {
    case VK_PRIOR:
    case VK_NEXT:
    case VK_HOME:
    case VK_END: {
        if (!number)
            break;
        // Home goes to the top of the range and End to the bottom.
        const bool up = key == VK_PRIOR;
        if (key == VK_PRIOR || key == VK_NEXT) {
            if (SpinType() == sptNormal)
                SetValue(std::int64_t(Value()) + (up ? 1 : -1) * std::int64_t(Increment));
            else
                SetFloatValue(FloatValue() + (up ? 1 : -1) * IncrementFloat);
        } else if (SpinType() == sptNormal) {
            SetValue(key == VK_HOME ? MaxValue : MinValue);
        } else {
            SetFloatValue(key == VK_HOME ? MaxFloatValue : MinFloatValue);
        }
        key = 0;
        reportStep(false);
        return;
    }
    case VK_TAB:
        // Without goTabs Tab moves the focus on, which ends the edit.
        if (!m_grid.Options().Contains(goTabs))
            break;
        [[fallthrough]];
    case VK_RETURN:
    case VK_UP:
    case VK_DOWN: {
        const WORD leaving = key;
        key = 0;
        if (validated())
            m_grid.HandleEditorKey(leaving, shift);
        return;
    }
    case VK_ESCAPE:
        key = 0;
        m_cancelled = true;
        m_grid.HandleEditorKey(VK_ESCAPE, shift);
        return;
    default:
        break;
    }
    TCellSpinEdit::KeyDown(key, shift);
}

void TGridSpin::DoExit()
{
    TCellSpinEdit::DoExit();
    // Only the edit this spin opened for ends, and not while the grid closes it.
    if (m_open && !ComponentState().Contains(csDestroying) && m_grid.EditActive()
        && m_grid.EditSerial() == m_serial)
        m_grid.EndControlEdit();
}

bool TGridSpin::validated()
{
    ClampTypedText();
    const std::string value = *Text();
    if (value == m_cellText || m_grid.ValidateCell(value))
        return true;
    const std::string cell = m_grid.GetCellText(m_grid.Col(), m_grid.Row());
    SetText(cell == m_cellText ? m_shownText : cell);
    SetSelStart(static_cast<int>(Utf8ToUtf16(TEdit::Text()).size()));
    return false;
}

void TGridSpin::reportStep(bool up)
{
    switch (SpinType()) {
    case sptNormal:
        if (m_grid.OnSpinClick)
            m_grid.OnSpinClick(m_grid, m_col, m_row, Value(), up);
        return;
    case sptFloat:
        if (m_grid.OnFloatSpinClick)
            m_grid.OnFloatSpinClick(m_grid, m_col, m_row, FloatValue(), up);
        return;
    case sptDate:
        if (m_grid.OnDateSpinClick)
            m_grid.OnDateSpinClick(m_grid, m_col, m_row, DateValue(), up);
        return;
    case sptTime:
        if (m_grid.OnTimeSpinClick)
            m_grid.OnTimeSpinClick(m_grid, m_col, m_row, TimeValue(), up);
        return;
    }
}

} // namespace grid
