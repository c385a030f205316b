// TCellGrid's life, settings, cell questions, cell graphics, check boxes and typed values.
#include "grid/TCellGrid.h"

#include "grid/CellUtil.h"
#include "grid/GridClipboard.h"
#include "grid/GridDragDrop.h"
#include "grid/GridImport.h"
#include "grid/HTMLHintWindow.h"
#include "platform/Hints.h"
#include "platform/LocaleInfo.h"
#include "platform/Strings.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace grid {

// ---------------------------------------------------------------------------------------------
// [SECTION] Life, settings and update counter

TCellGrid::TCellGrid(TComponent* owner)
    : TBaseGrid(owner)
{
    // Constructor fixes the default row height and starts the grid's life and settings state.
    SetDefaultRowHeight(21);
    lifeStarted();
    settingsStarted();
}

TCellGrid::~TCellGrid()
{
    lifeEnding();
    // The layer must not keep showing a hint in the window that goes with the grid.
    if (m_hintWindow && Hints::HintControl() == this)
        Hints::CancelHint();
    // Hidden rows are the grid's too: their properties go with them.
    for (HiddenRowStore::Item& item : m_hidden.TakeAll())
        ReleaseRow(std::move(item.Row));
}

int TCellGrid::FixedRows() const noexcept
{
    // While hidden rows have left none below the header, the header is still the header.
    const int fixed = std::max(TBaseGrid::FixedRows(), m_fixedRowsBeforeHide.value_or(0));
    // FixedRowAlways keeps at least one fixed row: with the layer and the saved value both 0, it
    // reports 1.
    return fixed == 0 && FixedRowAlways ? 1 : fixed;
}

int TCellGrid::FixedCols() const noexcept
{
    const int fixed = TBaseGrid::FixedCols();
    return fixed == 0 && FixedColAlways ? 1 : fixed;
}

void TCellGrid::EndUpdate()
{
    // Extra EndUpdate calls with no open update are ignored rather than driving the counter below
    // zero.
    if (m_updateCount == 0)
        return;
    // Only closing the outermost update repaints.
    if (--m_updateCount == 0)
        InvalidateGrid();
}

void TCellGrid::InvalidateGrid()
{
    if (HandleAllocated())
        Invalidate();
}

void TCellGrid::SetRowCount(int value)
{
    // When only header rows are left and FixedRowAlways holds, the selection is restored before
    // the row count changes.
    if (RowCount() <= FixedRows() && FixedRowAlways)
        RestoreSelection();
    TBaseGrid::SetRowCount(value);
    // The limit follows the row count, so GetCellText runs the display-text hook for every row.
    SetRowCountLimit(value);
    // Once there are two rows the first is fixed again; with one row, IsFixedCell still treats it
    // as fixed.
    if (FixedRowAlways && value >= 2)
        SetFixedRows(1);
    InvalidateFooter();
}

void TCellGrid::SetColCount(int value)
{
    TBaseGrid::SetColCount(value);
    if (FixedColAlways && value >= 2)
        SetFixedCols(1);
    InvalidateFooter();
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Cell questions

void TCellGrid::GetCellFormat(int col, TSortStyle& style, std::string& prefix, std::string& suffix)
{
    if (OnGetFormat)
        OnGetFormat(*this, col, style, prefix, suffix);
}

TEditorType TCellGrid::GetCellEditor(int col, int row)
{
    TEditorType editor = edNormal;
    if (OnGetEditorType)
        OnGetEditorType(*this, col, row, editor);
    return editor;
}

bool TCellGrid::IsFixedCell(int col, int row, bool isFixed)
{
    // The passed flag is a starting value; the handler is asked only when no rule made the cell
    // fixed, so it can fix a cell but never unfix one, and it receives row before column.
    isFixed = isFixed || (FixedRowAlways && row == 0 && RowCount() == 1)
        || (FixedColAlways && col == 0 && ColCount() == 1) || col < FixedCols()
        || row < FixedRows();
    if (!isFixed && OnIsFixedCell)
        OnIsFixedCell(*this, row, col, isFixed);
    return isFixed;
}

bool TCellGrid::CanEditCell(int col, int row)
{
    bool canEdit = true;
    // Cells are editable unless the handler says no; it also takes row before column.
    if (OnCanEditCell)
        OnCanEditCell(*this, row, col, canEdit);
    return canEdit;
}

std::string TCellGrid::GetCheckTrue(int col, int row)
{
    // The grid's CheckTrue is the default, which the handler may replace for this cell.
    std::string value = CheckTrue;
    if (OnGetCheckTrue)
        OnGetCheckTrue(*this, col, row, value);
    return value;
}

std::string TCellGrid::GetCheckFalse(int col, int row)
{
    std::string value = CheckFalse;
    if (OnGetCheckFalse)
        OnGetCheckFalse(*this, col, row, value);
    return value;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Cell graphics

TCellGraphic* TCellGrid::CreateCellGraphic(int col, int row)
{
    // Creating a graphic makes properties when needed and replaces any graphic or tag the cell
    // already had.
    TCellProperties* p = GetCellProperties(col, row);
    if (!p)
        return nullptr;
    auto graphic = std::make_unique<TCellGraphic>();
    TCellGraphic* result = graphic.get();
    p->SetGraphic(std::move(graphic));
    return result;
}

bool TCellGrid::RemoveCellGraphic(int col, int row)
{
    TCellProperties* p = FindCellProperties(col, row);
    if (!p || !p->Graphic())
        return false;
    // Dropping the graphic also leaves the cell's tag at 0.
    p->SetGraphic(nullptr);
    return true;
}

TCellGraphic* TCellGrid::GetCellGraphic(int col, int row) const
{
    const TCellProperties* p = FindCellProperties(col, row);
    return p ? p->Graphic() : nullptr;
}

TCellType TCellGrid::GetCellType(int col, int row) const
{
    const TCellGraphic* g = GetCellGraphic(col, row);
    return g ? g->CellType : ctEmpty;
}

namespace {

bool isCheckBox(TCellType type)
{
    return type == ctCheckBox || type == ctDataCheckBox;
}

} // namespace

void TCellGrid::AddCheckBox(int col, int row, bool state, bool data)
{
    TCellGraphic* g = CreateCellGraphic(col, row);
    if (!g)
        return;
    g->CellType = data ? ctDataCheckBox : ctCheckBox;
    g->CellBoolean = state;
    g->CellHAlign = haBeforeText;
    g->CellTransparent = true;
    // The grid's text vertical alignment picks the box's; any value other than centre or bottom
    // gives top.
    g->CellVAlign
        = m_vAlignment == vtaCenter ? vaCenter : (m_vAlignment == vtaBottom ? vaBottom : vaTop);
}

void TCellGrid::RemoveCheckBox(int col, int row)
{
    // Other graphic types on the cell are left in place.
    if (isCheckBox(GetCellType(col, row)))
        RemoveCellGraphic(col, row);
}

bool TCellGrid::HasCheckBox(int col, int row) const
{
    // Merged cells ask the base, while the state getters and setters below use the cell as given.
    const TPoint base = MergeBaseCell(col, row);
    return isCheckBox(GetCellType(base.X, base.Y));
}

bool TCellGrid::HasCheckBoxOrRadio(int col, int row) const
{
    const TPoint base = MergeBaseCell(col, row);
    const TCellType type = GetCellType(base.X, base.Y);
    return isCheckBox(type) || type == ctRadio;
}

bool TCellGrid::GetCheckBoxState(int col, int row, bool& state)
{
    const TCellGraphic* g = GetCellGraphic(col, row);
    if (!g || !isCheckBox(g->CellType))
        return false;
    // A plain check box keeps its state in the graphic; a data check box reads it from the cell
    // text compared with the check-true string.
    if (g->CellType == ctCheckBox)
        state = g->CellBoolean;
    else
        state = GetCellText(col, row) == GetCheckTrue(col, row);
    return true;
}

void TCellGrid::SetCheckBoxState(int col, int row, bool state)
{
    TCellGraphic* g = GetCellGraphic(col, row);
    if (!g || !isCheckBox(g->CellType))
        return;
    if (g->CellType == ctCheckBox)
        g->CellBoolean = state;
    else
        SetCellText(col, row, state ? GetCheckTrue(col, row) : GetCheckFalse(col, row));
    RepaintCell(col, row);
}

bool TCellGrid::ToggleCheckBox(int col, int row, bool askCanEdit)
{
    TCellGraphic* g = GetCellGraphic(col, row);
    if (!g || !isCheckBox(g->CellType))
        return false;
    if (askCanEdit && !CanEditCell(col, row))
        return false;
    if (g->CellType == ctDataCheckBox) {
        const std::string checked = GetCheckTrue(col, row);
        // Any text other than the check-true string, blank included, toggles to checked.
        SetCellText(col, row, GetCellText(col, row) != checked ? checked : GetCheckFalse(col, row));
    } else {
        g->CellBoolean = !g->CellBoolean;
    }
    RepaintCell(col, row);
    return true;
}

void TCellGrid::AddRadio(int col, int row, std::vector<std::string> options, int index)
{
    TCellGraphic* g = CreateCellGraphic(col, row);
    if (!g)
        return;
    g->CellType = ctRadio;
    // A negative index makes the cell text the source of the choice, as ToggleRadio shows.
    g->CellIndex = index;
    g->CellCreated = true;
    g->RadioOptions = std::move(options);
}

bool TCellGrid::IsRadioCell(int col, int row) const
{
    const TPoint base = MergeBaseCell(col, row);
    return GetCellType(base.X, base.Y) == ctRadio;
}

const std::vector<std::string>* TCellGrid::GetRadioOptions(int col, int row) const
{
    const TPoint base = MergeBaseCell(col, row);
    const TCellGraphic* g = GetCellGraphic(base.X, base.Y);
    return g && g->CellType == ctRadio ? &g->RadioOptions : nullptr;
}

bool TCellGrid::GetRadioIndex(int col, int row, int& index) const
{
    const TCellGraphic* g = GetCellGraphic(col, row);
    if (!g || g->CellType != ctRadio)
        return false;
    index = g->CellIndex;
    return true;
}

void TCellGrid::ToggleRadio(int col, int row, bool askCanEdit)
{
    TCellGraphic* g = GetCellGraphic(col, row);
    if (!g || g->CellType != ctRadio || g->RadioOptions.empty())
        return;
    if (askCanEdit && !CanEditCell(col, row))
        return;
    const auto& options = g->RadioOptions;
    int current = g->CellIndex;
    // With no stored index the current choice is found by matching the text; no match leaves -1,
    // so the next choice is the first.
    if (current < 0) {
        const std::string text = GetCellText(col, row);
        current = -1;
        for (std::size_t i = 0; i < options.size(); ++i) {
            if (options[i] == text) {
                current = static_cast<int>(i);
                break;
            }
        }
    }
    // Wraps at the end: with 3 options, current 2 gives 0, and current -1 gives 0.
    const int next = current + 1 >= static_cast<int>(options.size()) ? 0 : current + 1;
    // Only index-based radios store the new index; text-based ones stay negative so the text
    // remains the source.
    if (g->CellIndex >= 0)
        g->CellIndex = next;
    SetCellText(col, row, options[next]);
    RepaintCell(col, row);
}

bool TCellGrid::IsButtonCell(int col, int row) const
{
    const TPoint base = MergeBaseCell(col, row);
    const TCellType type = GetCellType(base.X, base.Y);
    return type == ctButton || type == ctBitButton;
}

bool TCellGrid::GetCellComment(int col, int row, std::string& comment) const
{
    const TCellGraphic* g = GetCellGraphic(col, row);
    if (!g || g->CellType != ctComment)
        return false;
    comment = g->CellText;
    return true;
}

void TCellGrid::GetCellErrorRange(int col, int row, int& from, int& length) const
{
    const TCellGraphic* g = GetCellGraphic(col, row);
    from = g ? g->CellErrFrom : 0;
    length = g ? g->CellErrLen : 0;
}

bool TCellGrid::GetCellRotation(int col, int row, int& angle) const
{
    const TCellGraphic* g = GetCellGraphic(col, row);
    if (!g || g->CellType != ctRotated)
        return false;
    angle = g->CellAngle;
    return true;
}

void TCellGrid::AddBitmap(
    int col, int row, TBitmap* bitmap, bool transparent, TCellHAlign hAlign, TCellVAlign vAlign)
{
    if (TCellGraphic* g = CreateCellGraphic(col, row)) {
        g->CellType = ctBitmap;
        g->CellTransparent = transparent;
        g->CellHAlign = hAlign;
        g->CellVAlign = vAlign;
        // The bitmap is borrowed, not owned by the graphic.
        g->SetObject(bitmap);
        RepaintCell(col, row);
    }
}

TBitmap* TCellGrid::CreateBitmap(
    int col, int row, bool transparent, TCellHAlign hAlign, TCellVAlign vAlign)
{
    // If AddBitmap found no properties for the cell, the lookup below also finds none and returns
    // null.
    AddBitmap(col, row, nullptr, transparent, hAlign, vAlign);
    TCellGraphic* g = GetCellGraphic(col, row);
    if (!g)
        return nullptr;
    auto bitmap = std::make_unique<TBitmap>();
    TBitmap* result = bitmap.get();
    // The owned bitmap replaces the null borrowed pointer, sets CellCreated and lives as long as
    // the graphic.
    g->SetObject(std::move(bitmap));
    return result;
}

void TCellGrid::RemoveBitmap(int col, int row)
{
    if (GetCellType(col, row) == ctBitmap) {
        RemoveCellGraphic(col, row);
        RepaintCell(col, row);
    }
}

void TCellGrid::AddIcon(int col, int row, TBitmap* icon, TCellHAlign hAlign, TCellVAlign vAlign)
{
    if (TCellGraphic* g = CreateCellGraphic(col, row)) {
        g->CellType = ctIcon;
        g->CellHAlign = hAlign;
        g->CellVAlign = vAlign;
        g->SetObject(icon);
        RepaintCell(col, row);
    }
}

TBitmap* TCellGrid::CreateIcon(int col, int row, TCellHAlign hAlign, TCellVAlign vAlign)
{
    AddIcon(col, row, nullptr, hAlign, vAlign);
    TCellGraphic* g = GetCellGraphic(col, row);
    if (!g)
        return nullptr;
    auto icon = std::make_unique<TBitmap>();
    TBitmap* result = icon.get();
    g->SetObject(std::move(icon));
    return result;
}

void TCellGrid::RemoveIcon(int col, int row)
{
    if (GetCellType(col, row) == ctIcon) {
        RemoveCellGraphic(col, row);
        RepaintCell(col, row);
    }
}

TCellPicture TCellGrid::GetCellPicture(int col, int row) const
{
    const TCellGraphic* g = GetCellGraphic(col, row);
    if (!g)
        return {};
    switch (g->CellType) {
    case ctBitmap:
        // dynamic_cast gives null when the object is not a bitmap; -1 stands for no image-list
        // index.
        return { dynamic_cast<TBitmap*>(g->Object()), nullptr, -1 };
    case ctIcon:
        return { nullptr, dynamic_cast<TBitmap*>(g->Object()), -1 };
    case ctImageList:
        return { nullptr, nullptr, g->CellIndex };
    default:
        return {};
    }
}

TIntList* TCellGrid::GetCellImages(int col, int row) const
{
    const TCellGraphic* g = GetCellGraphic(col, row);
    return g && g->CellType == ctImages ? g->Images() : nullptr;
}

TSize TCellGrid::cellSize(int col, int row) const
{
    // A merged range's base cell has the whole range, lines inside it included.
    const TPoint span = MergeSpan(col, row);
    const TCellProperties* p = FindCellProperties(col, row);
    const bool base = p && p->IsBaseCell;
    TSize size { ColWidths(col), RowHeights(row) };
    // Only a base cell adds the rest of its range and the lines between: widths 50, 60 and 70 with
    // line width 1 give 182, while covered and plain cells keep their own size.
    for (int c = 1; base && c <= span.X; ++c)
        size.cx += GridLineWidth() + ColWidths(col + c);
    for (int r = 1; base && r <= span.Y; ++r)
        size.cy += GridLineWidth() + RowHeights(row + r);
    return size;
}

TPoint TCellGrid::GetCellGraphicSize(int col, int row)
{
    const TCellGraphic* g = GetCellGraphic(col, row);
    if (!g)
        return {};
    const TSize cell = cellSize(col, row);
    const int imageWidth = m_gridImages ? m_gridImages->Width() : 0;
    const int imageHeight = m_gridImages ? m_gridImages->Height() : 0;
    TPoint size;
    switch (g->CellType) {
    case ctBitmap:
    case ctIcon:
        if (const auto* bitmap = dynamic_cast<const TBitmap*>(g->Object()))
            size = { bitmap->Width(), bitmap->Height() };
        break;
    case ctImageList:
    case ctDataImage:
        size = { imageWidth, imageHeight };
        break;
    case ctCheckBox:
    case ctDataCheckBox:
        size = { m_controlLook.CheckSize, m_controlLook.CheckSize };
        break;
    case ctRadio: {
        TCanvas& canvas = Canvas();
        canvas.SetFont(Font());
        const int lineHeight = canvas.TextHeight(std::string_view("gh"));
        const int count = static_cast<int>(g->RadioOptions.size());
        // CellBoolean lays the options side by side, each text plus 12 wide on one line; otherwise
        // they stack, one line each, as wide as the widest plus 12.
        if (g->CellBoolean) {
            for (const std::string& option : g->RadioOptions)
                size.X += canvas.TextWidth(option) + 12;
            size.Y = lineHeight;
        } else {
            int widest = 0;
            for (const std::string& option : g->RadioOptions)
                widest = std::max(widest, canvas.TextWidth(option));
            size = { 12 + widest, lineHeight * count };
        }
        break;
    }
    case ctImages: {
        const int count = g->Images() ? g->Images()->Count() : 0;
        // CellBoolean lays the images in a row; otherwise they stack in a column.
        size = g->CellBoolean ? TPoint { count * imageWidth, imageHeight }
                              : TPoint { imageWidth, count * imageHeight };
        break;
    }
    case ctPicture:
    case ctFilePicture: {
        int width = 0;
        int height = 0;
        if (const auto* picture = dynamic_cast<const THTMLPicture*>(g->Object()))
            width = picture->Width(), height = picture->Height();
        else if (const auto* file = dynamic_cast<const TFilePicture*>(g->Object()))
            width = file->Width(), height = file->Height();
        // CellIndex is taken off both cell sides and CellAngle is passed as the fit mode.
        const TFitSize fit = FitPictureSize(
            cell.cx - g->CellIndex, cell.cy - g->CellIndex, width, height, g->CellAngle);
        size = { fit.Width, fit.Height };
        break;
    }
    case ctButton:
    case ctBitButton: {
        const TSize button = g->ButtonSize();
        size = { button.cx, button.cy };
        break;
    }
    default:
        break;
    }
    // Full alignment makes the graphic as tall or wide as the cell, whatever its own size.
    if (g->CellVAlign == vaFull)
        size.Y = cell.cy;
    if (g->CellHAlign == haFull)
        size.X = cell.cx;
    return size;
}

TRect TCellGrid::GetCellControlRect(int col, int row)
{
    const TCellGraphic* g = GetCellGraphic(col, row);
    if (!g || (g->CellType != ctButton && g->CellType != ctBitButton))
        return {};
    const TRect cell = CellRect(col, row);
    // A cell rectangle of no width gives no control rectangle.
    if (cell.Right <= cell.Left)
        return {};
    // Position and size come packed from CellValue and CellIndex, measured from the cell's top
    // left.
    const TPoint pos = g->ButtonPos();
    const TSize size = g->ButtonSize();
    TRect r { cell.Left + pos.X, cell.Top + pos.Y, cell.Left + pos.X + size.cx,
        cell.Top + pos.Y + size.cy };
    if (g->CellVAlign == vaFull) {
        r.Top = cell.Top;
        r.Bottom = cell.Bottom;
    }
    if (g->CellHAlign == haFull) {
        r.Left = cell.Left;
        r.Right = cell.Right;
    }
    return r;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Typed values

int TCellGrid::IntegerCells(int col, int row) const
{
    std::string text = GetCellText(col, row);
    // Blank reads as 0; any other text that is not an integer throws ECellGridError.
    if (text.empty())
        return 0;
    if (const auto value = TryStrToInt(text))
        return *value;
    throw ECellGridError("Cell does not contain integer value");
}

void TCellGrid::SetIntegerCells(int col, int row, int value)
{
    SetCellText(col, row, IntToStr(value));
}

double TCellGrid::FloatCells(int col, int row) const
{
    std::string text = GetCellText(col, row);
    // Blank reads as 0; other text passes through NumberToPlainText before being parsed, and
    // failure throws.
    if (text.empty())
        text = "0";
    if (const auto value = PlainTextToNumber(NumberToPlainText(text)))
        return *value;
    throw ECellGridError("Cell does not contain a float value");
}

void TCellGrid::SetFloatCells(int col, int row, double value)
{
    SetCellText(col, row, FormatFloat(value));
}

std::string TCellGrid::FormatFloat(double value) const
{
    // One conversion ("%[.N](f|e|g)") with plain text around it; anything else prints as "%g".
    const std::string& format = FloatFormat;
    const std::size_t percent = format.find('%');
    // p points after the percent sign; with no percent sign it starts at the end, so the format
    // counts as invalid and only the number comes back.
    std::size_t p = percent == std::string::npos ? format.size() : percent + 1;
    int precision = 6;
    if (p < format.size() && format[p] == '.') {
        std::size_t q = p + 1;
        // A dot starts the precision; a dot with no digits gives precision 0.
        precision = 0;
        while (q < format.size() && format[q] >= '0' && format[q] <= '9')
            precision = precision * 10 + (format[q++] - '0');
        p = q;
    }
    std::chars_format kind = std::chars_format::general;
    // A conversion letter must follow, otherwise the value prints in general form with the
    // precision read so far.
    bool valid = p < format.size();
    if (valid) {
        switch (format[p]) {
        case 'f':
            kind = std::chars_format::fixed;
            break;
        case 'e':
        case 'E':
            kind = std::chars_format::scientific;
            break;
        case 'g':
        case 'G':
            break;
        default:
            valid = false;
        }
    }
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, kind, precision);
    // Should to_chars fail, the number text is empty.
    std::string number(buffer, result.ec == std::errc() ? result.ptr : buffer);
    const char decimal = LocaleInfo().DecimalSeparator;
    // Each dot becomes the locale's decimal separator: "%.2f kg" with 3.14159 gives "3.14 kg" with
    // that separator.
    for (char& c : number) {
        if (c == '.')
            c = decimal;
    }
    if (!valid)
        return number;
    // Text before the percent sign and after the conversion letter is kept around the number.
    return format.substr(0, percent) + number + format.substr(p + 1);
}

void TCellGrid::SetDateCells(int col, int row, TDateTime value)
{
    // Dates are written in the locale's date format.
    SetCellText(col, row, DateToStrByLocale(value));
}

} // namespace grid
