// The grid's life cycle: defaults that need code, the owner form's resize listener, column
// widths kept in an INI file, the height cut to whole rows, and the cell questions painting asks.
#include "grid/CellUtil.h"
#include "grid/TCellGrid.h"
#include "platform/Paths.h"
#include "platform/TForm.h"
#include "platform/TIniFile.h"

#include <cstdlib>

namespace grid {

namespace {

constexpr UINT_PTR gridTimerId = 111;
constexpr UINT gridTimerPeriod = 500;

std::string configFolder()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string folder;
    if (config && config[0] == '/')
        folder = config;
    else {
        const char* home = std::getenv("HOME");
        folder = std::string(home ? home : "") + "/.config";
    }
    return IncludeTrailingPathDelimiter(folder) + "ovduderozuzozu/";
}

} // namespace

// ---------------------------------------------------------------------------------------------
// [SECTION] Life

void TCellGrid::lifeStarted()
{
    Font().SetName("Tahoma");
    m_fixedFont.SetName("Tahoma");
    m_fixedFont.OnChange = [this](TFont&) { InvalidateGrid(); };
    m_activeCellFont.SetStyle(TFontStyles { fsBold });
    // Each grid listens to its form on its own and stops when it goes: grids may die in any
    // order without leaving a form calling into a freed one.
    if (auto* form = dynamic_cast<TForm*>(Owner())) {
        m_form = form;
        m_formWidth = form->Width();
        m_formHeight = form->Height();
        m_formListener = form->AddResizeListener([this](TControl& f) { formResized(f); });
        // A form tells its partners it goes only once its controls and their listeners are
        // gone; a grid freed before that, with the form's controls, still takes its own out.
        FreeNotification(form);
    }
}

void TCellGrid::lifeEnding()
{
    if (m_form)
        m_form->RemoveResizeListener(m_formListener);
    m_form = nullptr;
    // A destructor has nobody to tell of a settings file that cannot be written.
    if (ColumnSize.Save) {
        try {
            SaveColumnSizes();
        } catch (const Exception&) {
        }
    }
}

void TCellGrid::Notification(TComponent* component, TOperation operation)
{
    TBaseGrid::Notification(component, operation);
    if (operation != opRemove)
        return;
    // The form's listeners went with it, this grid's included.
    if (component == m_form)
        m_form = nullptr;
    if (component == m_gridImages)
        m_gridImages = nullptr;
    if (component == m_pictureContainer)
        m_pictureContainer = nullptr;
    if (component == m_cellChecker)
        m_cellChecker = nullptr;
}

void TCellGrid::formResized(TControl& form)
{
    if (!SizeWithForm)
        return;
    const int width = Width() + form.Width() - m_formWidth;
    const int height = Height() + form.Height() - m_formHeight;
    if (width <= 0 || height <= 0)
        return;
    m_formWidth = form.Width();
    m_formHeight = form.Height();
    SetBounds(Left(), Top(), width, height);
    StretchColumn(ColumnSize.StretchColumn);
}

void TCellGrid::CreateWnd()
{
    TBaseGrid::CreateWnd();
    if (ColumnSize.Save)
        LoadColumnSizes();
    SetTimer(gridTimerId, gridTimerPeriod);
    if (DragDropSettings.OleDropTarget)
        SetOleDropTarget(true);
}

void TCellGrid::SetBounds(int left, int top, int width, int height)
{
    // Without a row height there are no whole rows to cut to: the height stays.
    const int rowHeight = DefaultRowHeight();
    if (IntegralHeight && UpdateCount() == 0 && rowHeight > 0) {
        const int rest = height % rowHeight;
        height -= rest + 1;
    }
    TBaseGrid::SetBounds(left, top, width, height);
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Column sizes

std::string TCellGrid::ColumnSizeFileName() const
{
    if (ColumnSize.Key.empty() || ColumnSize.Key.front() == '/')
        return ColumnSize.Key;
    return configFolder() + ColumnSize.Key;
}

void TCellGrid::SaveColumnSizes()
{
    if (ColumnSize.Key.empty() || ColumnSize.Section.empty())
        return;
    TIniFile ini(ColumnSizeFileName());
    for (int col = 0; col < ColCount(); ++col)
        ini.WriteInteger(ColumnSize.Section, "Col" + std::to_string(col), ColWidths(col));
    ini.UpdateFile();
}

void TCellGrid::LoadColumnSizes()
{
    if (ColumnSize.Key.empty() || ColumnSize.Section.empty())
        return;
    const TIniFile ini(ColumnSizeFileName());
    for (int col = 0; col < ColCount(); ++col) {
        const int width
            = ini.ReadInteger(ColumnSize.Section, "Col" + std::to_string(col), DefaultColWidth());
        if (width != ColWidths(col))
            SetColWidths(col, width);
    }
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Cell questions painting asks

void TCellGrid::GetCellColor(int col, int row, TGridDrawState state, TBrush& brush, TFont& font)
{
    if (m_activeCellShow) {
        const bool rowHeader = FixedCols() > 0 && col == 0 && row == Row();
        const bool colHeader = FixedRows() > 0 && row == 0 && col == Col();
        if (rowHeader || colHeader) {
            font.Assign(m_activeCellFont);
            brush.SetColor(m_activeCellColor);
        }
    }
    if (const TCellProperties* p = FindCellProperties(col, row)) {
        if (p->BrushColor() != clNoneSet)
            brush.SetColor(p->BrushColor());
        if (p->FontColor != clNoneSet)
            font.SetColor(p->FontColor);
        if (!p->FontStyle.Empty())
            font.SetStyle(p->FontStyle);
        if (p->FontSize != 0)
            font.SetSize(p->FontSize);
        if (!p->FontName.empty())
            font.SetName(p->FontName);
    }
    if (OnGetCellColor)
        OnGetCellColor(*this, row, RealColIndex(col), state, brush, font);
}

void TCellGrid::GetCellHint(int col, int row, std::string& hint)
{
    if (OnGridHint)
        OnGridHint(*this, row, col, hint);
}

void TCellGrid::GetCellAlignment(int col, int row, TAlignment& hAlign, TVAlignment& vAlign)
{
    if (OnGetAlignment)
        OnGetAlignment(*this, row, col, hAlign, vAlign);
}

void TCellGrid::GetCellBorder(int col, int row, TPen& pen, TCellBorders& borders)
{
    if (OnGetCellBorder)
        OnGetCellBorder(*this, row, col, pen, borders);
}

bool TCellGrid::IsPasswordCell(int col, int row)
{
    bool isPassword = false;
    if (OnIsPasswordCell)
        OnIsPasswordCell(*this, row, col, isPassword);
    return isPassword;
}

bool TCellGrid::IsPlainTextCell(int col, int row)
{
    bool plain = false;
    if (OnIsPlainTextCell)
        OnIsPlainTextCell(*this, col, row, plain);
    return plain;
}

int TCellGrid::textKindAt(int col, int row, std::string_view text)
{
    // Most texts are of no kind: the question is asked only of those that would be.
    const int kind = CellTextKind(text, EnableHTML);
    return kind != 0 && IsPlainTextCell(col, row) ? 0 : kind;
}

} // namespace grid
