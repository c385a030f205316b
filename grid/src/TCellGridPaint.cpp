// The grid's side of painting: the look of each cell (colours, font, alignment and which source
// wins), its face, text (plain, HTML or rich text), sort glyph, borders and focus rectangle, and
// the order of a cell's parts, which the cell painter (CellPainter) draws; around the cells the
// edited cell's frame, the column size line and the window frame.
//
//   TBaseGrid::drawRange -> GetCellLook (canvas brush and font, state) -> face and lines
//     -> DrawCellText: the look back from the canvas with the alignment; row indicator, glVorn
//        gradient, background picture, text, sort glyph, borders, fixed edges, tree lines,
//        graphic, selection frame, OnDrawCell, OnCustomCellDraw, focus
#include "grid/CellPaint.h"
#include "grid/CellUtil.h"
#include "grid/DrawHTMLText.h"
#include "grid/DrawHelpers.h"
#include "grid/Rtf.h"
#include "grid/TCellGrid.h"
#include "platform/Strings.h"

#include <algorithm>

namespace grid {

namespace {

// True for the graphic types that are drawn without the cell's text, so DrawCellText neither draws
// nor measures the text for these cells.
bool showsNoText(TCellType type)
{
    return type == ctDataImage || type == ctDataCheckBox || type == ctRotated || type == ctRadio
        || type == ctProgress;
}

// Both the plain and the data check box types count; for these DrawCellText places the box from
// the text's alignment rather than from the graphic's own horizontal alignment.
bool isCheckBox(TCellType type)
{
    return type == ctCheckBox || type == ctDataCheckBox;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// [SECTION] The look of a cell

void TCellGrid::GetCellTextAlignment(int col, int row, TAlignment& hAlign, TVAlignment& vAlign)
{
    // Starts from the grid's vertical alignment and left justification; every later step can only
    // override these values.
    vAlign = m_vAlignment;
    hAlign = taLeftJustify;
    // With AutoNumAlign, text is right-justified when it is non-empty, holds at least one digit,
    // and passes one of the two number checks; text without any digit, such as "abc", stays left
    // whatever the checks say.
    if (AutoNumAlign) {
        // The formula slot gives the text back unchanged.
        const std::string text = GetCellText(col, row);
        if (!text.empty() && (NumberKind(text) == 0 || PlainTextToNumber(text))
            && text.find_first_of("0123456789") != std::string::npos)
            hAlign = taRightJustify;
    }
    // A property object's alignments count where they were changed from their defaults: a
    // cell given a colour keeps the grid's alignment.
    if (const TCellProperties* p = FindCellProperties(col, row)) {
        // Only non-default values override, so a property left at taLeftJustify cannot undo the
        // right justification that AutoNumAlign chose for a number.
        if (p->Alignment != taLeftJustify)
            hAlign = p->Alignment;
        if (p->VAlignment() != vtaTop)
            vAlign = p->VAlignment();
    }
    // GetCellAlignment gets the last word and is asked with the real column index, not the
    // displayed one.
    GetCellAlignment(RealColIndex(col), row, hAlign, vAlign);
}

// Adds the alignment to the colours; GetCellTextSize calls it with selection colours on, so
// measured fonts match what a selected cell shows.
TCellLook TCellGrid::GetCellLook(int col, int row, TGridDrawState state, bool selectionColours)
{
    TCellLook look = cellColours(col, row, state, selectionColours);
    GetCellTextAlignment(col, row, look.HAlign, look.VAlign);
    return look;
}

// Precedence, lowest first: the grid colour or band colour, the property brush, FixedColor for
// fixed cells, GetCellColor, then selection colours. Font size, style and name come only from the
// properties.
TCellLook TCellGrid::cellColours(int col, int row, TGridDrawState state, bool selectionColours)
{
    TCellLook look;
    // A cell counts as fixed when the state says so or when it lies inside the fixed columns or
    // rows, even if the caller passed no gdFixed.
    const bool fixed = state.Contains(gdFixed) || col < FixedCols() || row < FixedRows();
    look.Font.Assign(fixed ? m_fixedFont : Font());
    look.LinkColor = m_urlColor;
    TColor brush = clNone;
    const TCellProperties* p = FindCellProperties(col, row);
    // clNoneSet marks a property colour as unset, leaving brush at clNone for the fallback below.
    if (p && p->BrushColor() != clNoneSet)
        brush = p->BrushColor();
    if (p && p->FontColor != clNoneSet)
        look.Font.SetColor(p->FontColor);
    if (p && !p->FontStyle.Empty())
        look.Font.SetStyle(p->FontStyle);
    if (p && p->FontSize != 0)
        look.Font.SetSize(p->FontSize);
    if (p && !p->FontName.empty())
        look.Font.SetName(p->FontName);
    if (brush == clNone) {
        brush = Color();
        // The banded area excludes fixed, right-fixed and footer cells. With FixedCols 1, ColCount
        // 10, m_fixedRightCols 2 and no hidden columns, only columns 1 to 7 take the band colour.
        const bool dataCol
            = col >= FixedCols() && col < ColCount() - m_fixedRightCols + HiddenColCount();
        const bool dataRow = row >= FixedRows() && row < RowCount() - FixedFooters();
        const TColor band = BandColor(m_bands, row, FixedRows());
        if (dataCol && dataRow && band != clNone)
            brush = band;
    }
    // Fixed cells drop the property brush and font colour for FixedColor and the fixed font's
    // colour, while the property's size, style and name stay.
    if (fixed) {
        brush = FixedColor;
        look.Font.SetColor(m_fixedFont.Color());
        look.State += TGridDrawState { gdFixed };
    }
    look.Brush.SetColor(brush);
    // The colour slot: the active cell's header look, the cell's properties again, the event.
    GetCellColor(col, row, state + look.State, look.Brush, look.Font);
    look.State += state;
    // Selection colours apply only when asked for, on non-fixed cells, and while the grid shows
    // its selection.
    if (selectionColours && !fixed && m_showSelection) {
        const TGridRect& s = Selection();
        // With disjunct row selection the row's own flag decides, the row clamped into 0 to
        // RowCount-1 so out-of-range rows ask a valid one; otherwise the cell must lie in the
        // selection rectangle while the selection is not parked.
        const bool selected = MouseActions.DisjunctRowSelect
            ? RowSelect(std::clamp(row, 0, std::max(RowCount() - 1, 0)))
            : !SelectionParked() && col >= s.Left && col <= s.Right && row >= s.Top
                && row <= s.Bottom;
        if (selected || state.Contains(gdSelected)
            || (MouseActions.DisjunctCellSelect && inDisjunctCells(col, row))) {
            // A colour left at clNone keeps what the earlier steps chose, though the cell still
            // gets gdSelected.
            if (m_selectionColor != clNone)
                look.Brush.SetColor(m_selectionColor);
            if (m_selectionTextColor != clNone)
                look.Font.SetColor(m_selectionTextColor);
            look.State += TGridDrawState { gdSelected };
        }
    }
    return look;
}

// Canvas variant used while drawing cells: it marks disjunct selections in state, takes the
// colours without selection colours, applies the selection look itself, then leaves font and brush
// on the canvas for DrawCellText.
void TCellGrid::GetCellLook(int col, int row, TGridDrawState& state)
{
    // The row < RowCount guard keeps RowSelect from being asked about rows past the end.
    if (MouseActions.DisjunctRowSelect && Options().Contains(goRowSelect) && col >= FixedCols()
        && row >= FixedRows() && row < RowCount() && RowSelect(row))
        state += TGridDrawState { gdSelected };
    if (MouseActions.DisjunctCellSelect && col >= FixedCols() && row >= FixedRows()
        && inDisjunctCells(col, row))
        state += TGridDrawState { gdSelected };
    // The look goes on the canvas and its state into state: DrawCellText takes it from there.
    TCellLook look = cellColours(col, row, state, false);
    // The focused cell shows selected only with goDrawFocusSelected; fixed cells never do.
    const bool selected = look.State.Contains(gdSelected) && !look.State.Contains(gdFixed)
        && (!look.State.Contains(gdFocused) || Options().Contains(goDrawFocusSelected));
    if (selected && m_showSelection) {
        if (m_selectionColor != clNone)
            look.Brush.SetColor(m_selectionColor);
        else if (!Focused())
            look.Brush.SetColor(clHighlight);
        if (m_selectionTextColor != clNone)
            look.Font.SetColor(m_selectionTextColor);
    } else
        look.State -= TGridDrawState { gdSelected };
    // Only this path zooms the font; cellColours returns it unzoomed.
    m_painter.ZoomFont(look.Font);
    // The caller's state is replaced so gdFixed and gdSelected found here reach DrawCellText.
    state = look.State;
    TCanvas& canvas = CellCanvas();
    canvas.Font().Assign(look.Font);
    canvas.Brush() = look.Brush;
}

bool TCellGrid::CellDrawsFixed(int col, int row)
{
    // Decides fixed-ness on the real column, not the displayed one.
    return IsFixedCell(RealColIndex(col), row, false);
}

int TCellGrid::GetCellIndent(int row)
{
    // Indents come from node levels, which only count while node rows exist.
    const TCellProperties* p = FindCellProperties(0, row);
    // No property, level 0, or a grid without node rows all give 0; otherwise each level is 16
    // pixels, so level 3 indents 48.
    if (!p || p->NodeLevel == 0 || !m_painter.HasNodes())
        return 0;
    return p->NodeLevel * 16;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Graphics

const TBitmap* TCellGrid::GetCellBitmap(int, int)
{
    // Default answers: no bitmap and, below, no image indexes; the painter asks for them through
    // PainterOwner.
    return nullptr;
}

const std::vector<int>* TCellGrid::GetCellImageIndexes(int, int)
{
    return nullptr;
}

TSize TCellGrid::CellGraphicExtent(const TCellGraphic& g, int col, int row)
{
    // Measures with whatever font is on the cell canvas at the time.
    return m_painter.GraphicExtent(CellCanvas(), g, col, row);
}

void TCellGrid::DrawCheckBox(TCanvas& canvas, const TRect& rect, bool checked, bool enabled,
    TControlStyle style, TColor background)
{
    m_painter.DrawCheckBox(canvas, rect, checked, enabled, style, background);
}

// ---------------------------------------------------------------------------------------------
// [SECTION] The painter as the grid answers it

std::uint32_t TCellGrid::PainterOwner::PainterPass() const
{
    // PainterOwner answers the painter's questions from the grid; the paint counter lets the
    // painter tell one paint pass from the next.
    return m_grid.PaintCounter();
}

bool TCellGrid::PainterOwner::PainterHasNodes() const
{
    return m_grid.HasNodes();
}

CellGridShape TCellGrid::PainterOwner::PainterShape() const
{
    // Built on each call from the grid's current fixed counts, top row and line width.
    return { m_grid.FixedCols(), m_grid.FixedRows(), m_grid.TopRow(), m_grid.GridLineWidth() };
}

int TCellGrid::PainterOwner::PainterColWidth(int col) const
{
    return m_grid.ColWidths(col);
}

int TCellGrid::PainterOwner::PainterRowHeight(int row) const
{
    return m_grid.RowHeights(row);
}

TRect TCellGrid::PainterOwner::PainterCellRect(int col, int row)
{
    return m_grid.CellRect(col, row);
}

const TBitmap* TCellGrid::PainterOwner::PainterCellBitmap(int col, int row)
{
    return m_grid.GetCellBitmap(col, row);
}

const std::vector<int>* TCellGrid::PainterOwner::PainterCellImageIndexes(int col, int row)
{
    return m_grid.GetCellImageIndexes(col, row);
}

bool TCellGrid::PainterOwner::PainterCellChecked(int col, int row, const std::string& text)
{
    // A cell is checked only when its text equals the column's check-true text exactly; any other
    // text, empty included, draws unchecked.
    return text == m_grid.GetCheckTrue(m_grid.RealColIndex(col), row);
}

bool TCellGrid::PainterOwner::PainterCellEnabled(int col, int row)
{
    // A check box draws enabled exactly when the cell can be edited.
    return m_grid.CanEditCell(m_grid.RealColIndex(col), row);
}

CellGraphicSettings TCellGrid::PainterOwner::PainterGraphicSettings() const
{
    // Bundles the control look, node settings, images and progress colours the painter needs for
    // graphics.
    return { m_grid.m_controlLook, m_grid.CellNode, m_grid.GridImages(), m_grid.ProgressColor,
        m_grid.ProgressTextColor };
}

// ---------------------------------------------------------------------------------------------
// [SECTION] A cell's contents

void TCellGrid::DrawCellText(int col, int row, const TRect& rect, TGridDrawState state)
{
    // Reads back the look GetCellLook left on the canvas, so it must run after that call for the
    // same cell.
    TCanvas& canvas = CellCanvas();
    // The look GetCellLook put on the canvas and into state, with the cell's alignment; links
    // take the selection's text colour where the cell shows selected in it.
    TCellLook look { .Font = canvas.Font(),
        .Brush = canvas.Brush(),
        .State = state,
        .LinkColor = state.Contains(gdSelected) && m_selectionTextColor != clNone
            ? m_selectionTextColor
            : m_urlColor };
    // The alignment is recomputed here because the canvas carries only colours and font.
    GetCellTextAlignment(col, row, look.HAlign, look.VAlign);

    const int realCol = RealColIndex(col);
    const bool fixed = look.State.Contains(gdFixed);
    const bool selectedLook = look.State.Contains(gdSelected);
    const TPoint textOffset = m_painter.TextOffset();
    TRect cell = rect;

    // The row indicator goes in column 0 of the current row only; moving cell.Left past it keeps
    // text and graphics clear, while borders and edges still use rect.
    if (col == 0 && FixedCols() > 0 && row == Row() && !m_rowIndicator.Empty()) {
        // Centres the bitmap: a 20-pixel cell with a 10-pixel bitmap puts it 5 pixels below the
        // top.
        const int y = cell.Top + (cell.Height() - m_rowIndicator.Height()) / 2;
        DrawBitmapTransparent(canvas, m_rowIndicator, FixedColor,
            { cell.Left, y, cell.Left + m_rowIndicator.Width(), y + m_rowIndicator.Height() });
        cell.Left += m_rowIndicator.Width();
    }
    // Ten horizontal gradient bands; integer division keeps them contiguous. With height 25, band
    // 3 runs from 7 to 10.
    if (fixed && m_look == glVorn && !m_flat) {
        for (int band = 0; band < 10; ++band) {
            canvas.Brush().SetColor(VornBandColor(band));
            canvas.FillRect({ cell.Left, cell.Top + cell.Height() * band / 10, cell.Right,
                cell.Top + cell.Height() * (band + 1) / 10 });
        }
    }
    // Selected cells skip the background picture so the selection colour stays visible.
    if (!selectedLook)
        m_painter.DrawBackground(canvas, m_backGround, col, row, cell, fixed);
    // A fixed cell held down as a button sinks: its content moves a pixel down and right.
    const TGridCoord held = m_pointer.PressedCell();
    // Sinks only with FixedAsButtons, both fixed grid lines on, not flat, and the pointer still
    // held inside the pressed fixed cell.
    const bool pressed = fixed && held.X == col && held.Y == row && m_pointer.PressedInside()
        && FixedAsButtons && Options().Contains(goFixedVertLine)
        && Options().Contains(goFixedHorzLine) && !m_flat;
    if (pressed)
        cell.Offset(1, 1);

    std::string text = GetCellText(col, row);
    TCellGraphic* g = GetCellGraphic(col, row);
    const TCellType type = g ? g->CellType : ctEmpty;
    const bool withText = !showsNoText(type);
    // Kind 1 is drawn as HTML, kind 2 as rich text, anything else as plain text.
    const int kind = textKindAt(col, row, text);

    // Where the graphic goes depends on the text's width; check boxes follow the text's alignment.
    TSize graphicSize = g ? m_painter.GraphicExtent(canvas, *g, col, row) : TSize {};
    int textWidth = -1;
    // Measures lazily and once: -1 means not yet measured; HTML, hidden and empty text count as
    // width 0.
    auto measured = [&] {
        if (textWidth < 0) {
            if (!withText || text.empty() || kind == 1)
                textWidth = 0;
            else if (kind == 2)
                textWidth = m_richText.Extent(canvas, text, canvas.Font(), m_painter.Zoom()).cx;
            else
                textWidth = CellPainter::TextWidth(canvas, text);
        }
        return textWidth;
    };
    TRect place;
    TCellHAlign gh = g ? g->CellHAlign : haLeft;
    TCellVAlign gv = g ? g->CellVAlign : vaTop;
    if (g && isCheckBox(type)) {
        const int size = m_controlLook.CheckSize;
        // The 2 adds a gap between box and text only when there is text to measure.
        const int tw = measured() > 0 ? measured() + 2 : 0;
        const int x = CheckBoxLeft(cell, look.HAlign, size, tw, type == ctDataCheckBox);
        // Only the top of this rectangle is used, to place the box vertically.
        const TRect column = CellGraphicRect(cell, haLeft, gv, graphicSize, look.HAlign, 0);
        place = { x, column.Top, x + size, column.Top + size };
        // The text stands beside the box, on the side its alignment leaves free.
        gh = look.HAlign == taLeftJustify ? haBeforeText : haLeft;
        if (look.HAlign != taLeftJustify)
            graphicSize.cx = 0;
    } else if (g && type == ctNode) {
        // The node box is 9 by 9, one pixel in from the left and centred vertically; the text
        // keeps 12 pixels beside it.
        const int y = cell.Top + (cell.Height() - 9) / 2;
        place = { cell.Left + 1, y, cell.Left + 10, y + 9 };
        gh = haBeforeText;
        graphicSize.cx = 12;
    } else if (g && type != ctButton && type != ctBitButton)
        place = CellGraphicRect(cell, gh, gv, graphicSize, look.HAlign,
            gh == haBeforeText || gh == haAfterText ? measured() : 0);
    else if (g) {
        // Buttons keep their offset in CellValue, x in the low 16 bits and y in the high 16:
        // 0x00050003 places the button 3 right and 5 down. haFull and vaFull stretch it to the
        // cell.
        const int packed = static_cast<int>(g->CellValue);
        place = { cell.Left + (packed & 0xFFFF), cell.Top + ((packed >> 16) & 0xFFFF), 0, 0 };
        place.Right = gh == haFull ? cell.Right : place.Left + graphicSize.cx;
        place.Bottom = gv == vaFull ? cell.Bottom : place.Top + graphicSize.cy;
        if (gh == haFull)
            place.Left = cell.Left;
        if (gv == vaFull)
            place.Top = cell.Top;
    }

    // Text is placed in the part of the cell the graphic leaves free.
    TRect textRect = CellTextRect(cell, textOffset, g ? gh : haLeft, g ? gv : vaTop, graphicSize);
    // The sort glyph needs more than two rows, a fixed header row, and either the sorted column
    // or, with IndexShow, any column in the sort index list.
    const bool sortHere = SortSettings.Show && row == m_sortRow && RowCount() > 2 && FixedRows() > 0
        && (col >= FixedCols() || SortSettings.FixedCols)
        && (SortSettings.IndexShow ? [&] { return m_sortIndexes.FindSortColumn(realCol) >= 0; }()
                                   : realCol == SortSettings.Column);
    if (withText && !text.empty()) {
        canvas.Brush().SetStyle(bsClear);
        if (kind == 1) {
            DrawHTMLTextInput in;
            in.HTML = text;
            in.Rect = textRect;
            // HTML text gives up 10 pixels on the right for the glyph; plain text keeps its
            // rectangle.
            if (sortHere)
                in.Rect.Right -= 10;
            in.Images = GridImages();
            in.Selected = selectedLook;
            // Blinking text is drawn hidden when blinking is off or during the painter's off
            // phase.
            in.BlinkOff = !EnableBlink || m_painter.BlinkOff();
            in.WordWrap = m_wordWrap;
            in.EndEllipsis = EnhTextSize;
            in.AnchorColor = look.LinkColor;
            in.ShadowColor = 0x808080;
            in.Pictures = &Pictures();
            DrawHTMLText(canvas, in);
        } else if (kind == 2) {
            m_richText.Draw(
                canvas, text, textRect, canvas.Font(), m_painter.Zoom(), look.VAlign, selectedLook);
        } else {
            // Text with a URL draws underlined in the link colour, with its scheme removed unless
            // the full URL is asked for.
            bool link = m_urlShow && ContainsURL(text);
            if (link) {
                if (!m_urlFull)
                    RemoveURLScheme(text);
                canvas.Font().SetColor(look.LinkColor);
                canvas.Font().SetStyle(canvas.Font().Style() + TFontStyles { fsUnderline });
            }
            // Text without CR or LF is drawn as a single line.
            const bool oneLine = text.find_first_of("\r\n") == std::string::npos;
            const TCellProperties* properties = FindCellProperties(col, row);
            // Either the grid or the cell's own property can turn wrapping on.
            const bool wrap = m_wordWrap || (properties && properties->WordWrap());
            canvas.DrawText(text, textRect,
                CellTextFlags(
                    oneLine, wrap, Multilinecells, EnhTextSize, look.HAlign, look.VAlign));
        }
        // Restores a solid brush so the later fills draw.
        canvas.Brush().SetStyle(bsSolid);
    }
    if (sortHere) {
        // The glyph's position depends on the text width, measured now if nothing measured it
        // before.
        const TPoint at = SortGlyphPlace(cell, look.HAlign, look.VAlign, measured(), kind == 1);
        int indexPos = -1;
        bool descending = SortSettings.Direction == sdDescending;
        if (SortSettings.IndexShow) {
            // With IndexShow, each column's own descending bit overrides the global direction; a
            // column not in the list keeps the global direction and index -1.
            indexPos = m_sortIndexes.FindSortColumn(realCol);
            if (indexPos >= 0)
                descending
                    = (std::uint32_t(m_sortIndexes.Items(indexPos)) & TSortIndexList::DescendingBit)
                    != 0;
        }
        DrawSortGlyph(canvas, at.X, at.Y, indexPos, descending);
    }

    // Borders the program asks for.
    {
        // Borders use rect, not the shifted cell; the right and bottom lines sit one pixel inside
        // it.
        TPen pen;
        TCellBorders borders;
        GetCellBorder(realCol, row, pen, borders);
        TPen left = pen, top = pen, right = pen, bottom = pen;
        // The event can give each side its own pen; note it takes the row before the column.
        if (OnGetCellBorderProp)
            OnGetCellBorderProp(*this, row, realCol, left, top, right, bottom);
        auto side = [&](TCellBorder which, const TPen& p, TPoint a, TPoint b) {
            if (!borders.Contains(which))
                return;
            canvas.Pen() = p;
            canvas.MoveTo(a.X, a.Y);
            canvas.LineTo(b.X, b.Y);
        };
        const TRect& r = rect;
        side(cbLeft, left, { r.Left, r.Top }, { r.Left, r.Bottom });
        side(cbRight, right, { r.Right - 1, r.Top }, { r.Right - 1, r.Bottom });
        side(cbTop, top, { r.Left, r.Top }, { r.Right, r.Top });
        side(cbBottom, bottom, { r.Left, r.Bottom - 1 }, { r.Right, r.Bottom - 1 });
        // A default pen is restored so later drawing does not inherit a border pen.
        canvas.Pen() = TPen();
    }
    // Right-fixed columns that are not marked fixed get edges in the soft look.
    if (fixed || (m_fixedRightCols > 0 && col >= ColCount() - m_fixedRightCols)) {
        const TGridOptions options = Options();
        m_painter.DrawFixedEdges(canvas, rect, fixed ? m_look : glSoft, m_flat,
            options.Contains(goFixedVertLine), options.Contains(goFixedHorzLine), GridLineColor(),
            pressed);
    }
    // Tree lines go in column 0 of data rows while node rows exist, except where the cell itself
    // is a node.
    if (col == 0 && !fixed && CellNode.ShowTree && type != ctNode && m_painter.HasNodes())
        m_painter.DrawTreeLines(
            canvas, rect, GetNodeLevel(row), GridLineWidth(), CellNode.NodeColor);
    // The graphic draws after text and borders, so it paints over them where they overlap.
    if (g && type != ctEmpty && type != ctNone)
        m_painter.DrawGraphic(canvas, *g, col, row, cell, place, look, text);

    // Draws only the selection's outer edges per cell; the resizer handle goes on the bottom-right
    // cell.
    if (m_selectionRectangle && !fixed) {
        const TGridRect& s = Selection();
        if (!SelectionParked() && col >= s.Left && col <= s.Right && row >= s.Top
            && row <= s.Bottom)
            m_painter.DrawSelectionEdges(canvas, rect, row == s.Top, row == s.Bottom, col == s.Left,
                col == s.Right, m_selectionResizer && row == s.Bottom && col == s.Right);
    }

    if (OnDrawCell) {
        // OnDrawCell gets the rectangle inside the grid lines and the caller's state, not the
        // computed look.
        const TRect inner { rect.Left + 1, rect.Top + 1, rect.Right - GridLineWidth(),
            rect.Bottom - GridLineWidth() };
        OnDrawCell(*this, col, row, inner, state);
    }
    // OnCustomCellDraw gets the real column index and the full cell rectangle.
    if (OnCustomCellDraw)
        OnCustomCellDraw(*this, canvas, realCol, row, state, rect, false);
    // The focus rectangle comes last so nothing covers it, and is left out in row-select mode.
    if (!HideFocusRect && col == Col() && row == Row() && Focused()
        && !Options().Contains(goRowSelect))
        canvas.DrawFocusRect(rect);
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Sort glyph, text size

void TCellGrid::DrawSortGlyph(TCanvas& canvas, int x, int y, int indexPos, bool descending)
{
    // Passes the configured up and down glyphs to the painter.
    m_painter.DrawSortGlyph(
        canvas, x, y, indexPos, descending, SortSettings.UpGlyph, SortSettings.DownGlyph);
}

TSize TCellGrid::GetCellTextSize(int col, int row, bool wrap)
{
    // Uses the same look as drawing, selection colours included, so the measured size matches the
    // drawn font.
    const TCellLook look = GetCellLook(col, row, CellDrawState(col, row), true);
    const std::string text = GetCellText(col, row);
    // Rotated text measures the text plus "w" and the height of "gh", turns that extent, and adds
    // the text offset on both sides.
    if (int angle = 0; GetCellRotation(col, row, angle)) {
        TFont font = look.Font;
        m_painter.ZoomFont(font);
        TCanvas& canvas = CellCanvas();
        canvas.Font().Assign(font);
        const RotatedText turned = RotatedTextPlace(
            angle, canvas.TextWidth(text + "w"), canvas.TextHeight(std::string_view("gh")));
        const TPoint offset = m_painter.TextOffset();
        return { turned.Extent.cx + 2 * offset.X, turned.Extent.cy + 2 * offset.Y };
    }
    const int kind = textKindAt(col, row, text);
    if (kind == 2) {
        TFont font = look.Font;
        m_painter.ZoomFont(font);
        const TSize size = m_richText.Extent(CellCanvas(), text, font, m_painter.Zoom());
        const TPoint offset = m_painter.TextOffset();
        return { size.cx + 2 * offset.X, size.cy + 2 * offset.Y };
    }
    // HTML and plain text go to the painter, with the column width for wrapping.
    return m_painter.TextSize(
        CellCanvas(), look.Font, text, kind == 1, wrap, ColWidths(col), &Pictures());
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Around the cells

void TCellGrid::Paint()
{
    // While updates are bracketed nothing is drawn; EndUpdate repaints the whole grid.
    if (UpdateCount() > 0)
        return;
    // Sets a solid pen before the base class draws the cells.
    TCanvas& canvas = Canvas();
    canvas.Pen().SetStyle(psSolid);
    TBaseGrid::Paint();
    // The edited cell gets a frame one pixel outside its merged rectangle, in the grid line
    // colour, or in the background colour when the grid has no lines.
    if (EditorMode() && Options().Contains(goEditing)) {
        TRect r = MergedCellRect(Col(), Row());
        if (!r.IsEmpty()) {
            r.Inflate(1, 1);
            canvas.Brush().SetColor(GridLineWidth() < 1 ? Color() : GridLineColor());
            canvas.FrameRect(r);
        }
    }
    // The column being sized shows where its border goes.
    if (const int col = SizingCol(); col >= 0) {
        // Row 0's rectangle gives the column's x position; an empty rectangle means the column is
        // off screen and no line is drawn.
        const TRect r = CellRect(col, 0);
        int bottom = ClientHeight();
        if (!r.IsEmpty()) {
            canvas.Pen().SetStyle(psDot);
            canvas.Pen().SetColor(clBlack);
            const int x = LineSlotX(r);
            canvas.MoveTo(x, 0);
            canvas.LineTo(x, bottom);
            canvas.Pen().SetStyle(psSolid);
        }
    }
    // The drop marker draws after the cells, and the pen colour is then reset to black.
    paintDropMarker(canvas);
    canvas.Pen().SetColor(clBlack);
}

void TCellGrid::CreateParams(TCreateParams& params)
{
    TBaseGrid::CreateParams(params);
    // A single border is a plain window border when flat and a sunken client edge otherwise.
    if (BorderStyle == bsSingle) {
        if (m_flat)
            params.Style |= WS_BORDER;
        else
            params.ExStyle |= WS_EX_CLIENTEDGE;
    }
}

void TCellGrid::DrawFlatBorder(TCanvas& canvas)
{
    // The parent's colour is passed only when a parent exists; otherwise the painter gets no
    // colour.
    std::optional<TColor> parentColor;
    if (Parent())
        parentColor = Parent()->Color();
    m_painter.DrawFlatBorder(
        canvas, { 0, 0, Width(), Height() }, m_look, BorderStyle == bsSingle, m_flat, parentColor);
}

} // namespace grid
