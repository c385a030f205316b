// The grid's cell painter: the look of each cell (colours, font, alignment and which source
// wins), its face, background picture, text (plain or HTML), graphic (check boxes in every
// style, radio groups, buttons, nodes, progress, comments, images, pictures, rotated text), the
// sort glyph, borders, fixed-cell edges, tree lines and the focus rectangle; around the cells
// the edited cell's frame, the column size line and the window frame.
//
//   TBaseGrid::drawRange -> GetCellLook (m_drawnLook, canvas brush and font) -> face and lines
//     -> DrawCellText: row indicator, glVorn gradient, background picture, text, sort glyph,
//        borders, fixed edges, tree lines, graphic, OnDrawCell, OnCustomCellDraw, focus
#include "grid/CellPaint.h"
#include "grid/CellUtil.h"
#include "grid/DrawHTMLText.h"
#include "grid/DrawHelpers.h"
#include "grid/TCellGrid.h"
#include "platform/FrameControls.h"
#include "platform/Strings.h"
#include "platform/Themes.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace grid {

namespace {

bool showsNoText(TCellType type)
{
    return type == ctDataImage || type == ctDataCheckBox || type == ctRotated || type == ctRadio
        || type == ctProgress;
}

bool isCheckBox(TCellType type)
{
    return type == ctCheckBox || type == ctDataCheckBox;
}

void hLine(TCanvas& canvas, int x1, int x2, int y, TColor color)
{
    canvas.Brush().SetColor(color);
    canvas.FillRect({ x1, y, x2, y + 1 });
}

void vLine(TCanvas& canvas, int x, int y1, int y2, TColor color)
{
    canvas.Brush().SetColor(color);
    canvas.FillRect({ x, y1, x + 1, y2 });
}

// A raised (or sunken) one-pixel edge round r.
void edge(TCanvas& canvas, const TRect& r, bool raised)
{
    const TColor light = raised ? clBtnHighlight : clBtnShadow;
    const TColor dark = raised ? clBtnShadow : clBtnHighlight;
    hLine(canvas, r.Left, r.Right, r.Top, light);
    vLine(canvas, r.Left, r.Top, r.Bottom, light);
    hLine(canvas, r.Left, r.Right, r.Bottom - 1, dark);
    vLine(canvas, r.Right - 1, r.Top, r.Bottom, dark);
}

// A classic or flat check box or radio circle as the frame-control drawing takes it.
TFrameControlStates frameStates(bool checked, bool flat, bool enabled)
{
    TFrameControlStates states;
    if (checked)
        states += TFrameControlStates { fcsChecked };
    if (flat)
        states += TFrameControlStates { fcsFlat };
    if (!enabled)
        states += TFrameControlStates { fcsInactive };
    return states;
}

int textWidthOf(TCanvas& canvas, const std::string& text)
{
    int widest = 0;
    std::string_view rest = text;
    while (true) {
        const std::size_t end = rest.find_first_of("\r\n");
        widest = std::max(widest, canvas.TextWidth(rest.substr(0, end)));
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 1);
        if (!rest.empty() && rest.front() == '\n' && text[end] == '\r')
            rest.remove_prefix(1);
    }
    return widest;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// [SECTION] The look of a cell

void TCellGrid::GetCellTextAlignment(int col, int row, TAlignment& hAlign, TVAlignment& vAlign)
{
    vAlign = m_vAlignment;
    hAlign = taLeftJustify;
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
        if (p->Alignment != taLeftJustify)
            hAlign = p->Alignment;
        if (p->VAlignment() != vtaTop)
            vAlign = p->VAlignment();
    }
    GetCellAlignment(RealColIndex(col), row, hAlign, vAlign);
}

TCellLook TCellGrid::GetCellLook(int col, int row, TGridDrawState state, bool selectionColours)
{
    TCellLook look;
    const bool fixed = state.Contains(gdFixed) || col < FixedCols() || row < FixedRows();
    look.Font.Assign(fixed ? m_fixedFont : Font());
    look.LinkColor = m_urlColor;
    TColor brush = clNone;
    const TCellProperties* p = FindCellProperties(col, row);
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
        const bool dataCol
            = col >= FixedCols() && col < ColCount() - m_fixedRightCols + HiddenColCount();
        const bool dataRow = row >= FixedRows() && row < RowCount() - FixedFooters();
        const TColor band = BandColor(m_bands, row, FixedRows());
        if (dataCol && dataRow && band != clNone)
            brush = band;
    }
    if (fixed) {
        brush = FixedColor;
        look.Font.SetColor(m_fixedFont.Color());
        look.State += TGridDrawState { gdFixed };
    }
    look.Brush.SetColor(brush);
    // The colour slot: the active cell's header look, the cell's properties again, the event.
    GetCellColor(col, row, state + look.State, look.Brush, look.Font);
    look.State += state;
    if (selectionColours && !fixed && m_showSelection) {
        const TGridRect& s = Selection();
        const bool selected = MouseActions.DisjunctRowSelect
            ? RowSelect(std::clamp(row, 0, std::max(RowCount() - 1, 0)))
            : !SelectionParked() && col >= s.Left && col <= s.Right && row >= s.Top
                && row <= s.Bottom;
        if (selected || state.Contains(gdSelected)
            || (MouseActions.DisjunctCellSelect && inDisjunctCells(col, row))) {
            if (m_selectionColor != clNone)
                look.Brush.SetColor(m_selectionColor);
            if (m_selectionTextColor != clNone)
                look.Font.SetColor(m_selectionTextColor);
            look.State += TGridDrawState { gdSelected };
        }
    }
    GetCellTextAlignment(col, row, look.HAlign, look.VAlign);
    return look;
}

void TCellGrid::GetCellLook(int col, int row, TGridDrawState& state)
{
    if (MouseActions.DisjunctRowSelect && Options().Contains(goRowSelect) && col >= FixedCols()
        && row >= FixedRows() && row < RowCount() && RowSelect(row))
        state += TGridDrawState { gdSelected };
    if (MouseActions.DisjunctCellSelect && col >= FixedCols() && row >= FixedRows()
        && inDisjunctCells(col, row))
        state += TGridDrawState { gdSelected };
    m_drawnLook = GetCellLook(col, row, state, false);
    TCellLook& look = m_drawnLook;
    const bool selected = look.State.Contains(gdSelected) && !look.State.Contains(gdFixed)
        && (!look.State.Contains(gdFocused) || Options().Contains(goDrawFocusSelected));
    if (selected && m_showSelection) {
        if (m_selectionColor != clNone)
            look.Brush.SetColor(m_selectionColor);
        else if (!Focused())
            look.Brush.SetColor(clHighlight);
        if (m_selectionTextColor != clNone) {
            look.Font.SetColor(m_selectionTextColor);
            look.LinkColor = m_selectionTextColor;
        }
    } else
        look.State -= TGridDrawState { gdSelected };
    zoomFont(look.Font);
    state = look.State;
    TCanvas& canvas = Canvas();
    canvas.Font().Assign(look.Font);
    canvas.Brush() = look.Brush;
}

void TCellGrid::zoomFont(TFont& font) const
{
    if (m_zoom != 0)
        font.SetSize(std::max(1, font.Size() + m_zoom));
}

bool TCellGrid::CellDrawsFixed(int col, int row)
{
    return IsFixedCell(RealColIndex(col), row, false);
}

bool TCellGrid::paintHasNodes()
{
    const int pass = static_cast<int>(PaintCounter());
    if (m_hasNodesPass != pass) {
        m_hasNodes = HasNodes();
        m_hasNodesPass = pass;
    }
    return m_hasNodes;
}

int TCellGrid::GetCellIndent(int row)
{
    // Indents come from node levels, which only count while node rows exist.
    const TCellProperties* p = FindCellProperties(0, row);
    if (!p || p->NodeLevel == 0 || !paintHasNodes())
        return 0;
    return p->NodeLevel * 16;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Graphics

const TBitmap* TCellGrid::GetCellBitmap(int, int)
{
    return nullptr;
}

const std::vector<int>* TCellGrid::GetCellImageIndexes(int, int)
{
    return nullptr;
}

TSize TCellGrid::CellGraphicExtent(const TCellGraphic& g, int col, int row)
{
    TCanvas& canvas = Canvas();
    switch (g.CellType) {
    case ctBitmap:
    case ctIcon:
    case ctBitButton:
        if (g.CellType != ctBitButton) {
            const TBitmap* b = GetCellBitmap(col, row);
            return b ? TSize { b->Width(), b->Height() } : TSize {};
        }
        [[fallthrough]];
    case ctButton:
        return { g.CellIndex & 0xFFFF, (g.CellIndex >> 16) & 0xFFFF };
    case ctImageList:
    case ctDataImage:
        return GridImages() ? TSize { GridImages()->Width(), GridImages()->Height() } : TSize {};
    case ctCheckBox:
    case ctDataCheckBox:
        return { m_controlLook.CheckSize, m_controlLook.CheckSize };
    case ctNode:
        return { 9, 9 };
    case ctRadio: {
        const int lineHeight = canvas.TextHeight(std::string_view("gh"));
        if (g.CellBoolean) {
            int width = 0;
            for (const std::string& option : g.RadioOptions)
                width += canvas.TextWidth(option) + 12;
            return { width, lineHeight };
        }
        int widest = 0;
        for (const std::string& option : g.RadioOptions)
            widest = std::max(widest, canvas.TextWidth(option));
        return { 12 + widest, lineHeight * static_cast<int>(g.RadioOptions.size()) };
    }
    case ctImages: {
        const std::vector<int>* list = GetCellImageIndexes(col, row);
        if (!list || !GridImages())
            return {};
        const int n = static_cast<int>(list->size());
        const int w = GridImages()->Width(), h = GridImages()->Height();
        return g.CellBoolean ? TSize { n * w, h } : TSize { w, n * h };
    }
    case ctPicture:
    case ctFilePicture: {
        const TBitmap* b = GetCellBitmap(col, row);
        if (!b)
            return {};
        const TRect cell = CellRect(col, row);
        const TFitSize fit = FitPictureSize(cell.Width() - g.CellIndex, cell.Height() - g.CellIndex,
            b->Width(), b->Height(), g.CellAngle);
        return { fit.Width, fit.Height };
    }
    default:
        return {};
    }
}

void TCellGrid::DrawCheckBox(TCanvas& canvas, const TRect& rect, bool checked, bool enabled,
    TControlStyle style, TColor background)
{
    const int size = m_controlLook.CheckSize;
    // Without the theme service a themed box takes the classic look: a Yes/No value must show.
    if (style == csTheme && !ThemeServices().ThemesEnabled())
        style = csClassic;
    switch (style) {
    case csClassic:
    case csFlat: {
        const int x = rect.Left + (rect.Width() - size) / 2;
        const int y = rect.Top + (rect.Height() - size) / 2;
        DrawFrameControl(canvas, { x, y, x + size, y + size }, TFrameControlKind::CheckBox,
            frameStates(checked, style == csFlat, enabled));
        break;
    }
    case csWinXP:
    case csVorn: {
        static constexpr std::array<const char*, 8> names { "CELLCHK01", "CELLCHK02", "CELLCHK03",
            "CELLCHK04", "CELLCHK05", "CELLCHK06", "CELLCHK07", "CELLCHK08" };
        const int index = (style == csVorn ? 4 : 0) + (enabled ? 0 : 2) + (checked ? 0 : 1);
        DrawResourceBitmap(canvas, background, rect, names[index]);
        break;
    }
    case csKordal: {
        const TRect box { rect.Left, rect.Top, rect.Left + size, rect.Top + size };
        canvas.Brush().SetColor(enabled ? clWhite : clBtnFace);
        canvas.FillRect(box);
        edge(canvas, box, false);
        if (checked) {
            canvas.Pen().SetColor(enabled ? clBlack : clGray);
            canvas.Pen().SetWidth(1);
            const int l = box.Left, t = box.Top, s = size;
            for (int d = 0; d < 2; ++d) {
                canvas.MoveTo(l + s / 4, t + s / 2 + d - 1);
                canvas.LineTo(l + s / 2 - 1, t + s * 3 / 4 + d - 1);
                canvas.LineTo(l + s * 3 / 4 + 1, t + s / 4 + d - 1);
            }
        }
        break;
    }
    case csGlyph: {
        const TBitmap& glyph = checked ? m_controlLook.CheckedGlyph : m_controlLook.UnCheckedGlyph;
        if (!glyph.Empty())
            DrawBitmapTransparent(canvas, glyph, background, rect);
        break;
    }
    case csTheme:
        ThemeServices().DrawElement(canvas, ThemedPart::CheckBox,
            checked ? (enabled ? 5 : 8) : (enabled ? 1 : 4),
            { rect.Left, rect.Top, rect.Left + size, rect.Top + size });
        break;
    }
}

void TCellGrid::drawRadioGroup(const TCellGraphic& g, const TRect& place, const std::string& text,
    bool enabled, const TCellLook& look)
{
    TCanvas& canvas = Canvas();
    TControlStyle style = m_controlLook.ControlStyle;
    if (style == csTheme && !ThemeServices().ThemesEnabled())
        style = csClassic;
    const bool small = style == csClassic || style == csFlat;
    const int size = small ? m_controlLook.RadioSize : 16;
    const int textHeight = canvas.TextHeight(std::string_view("gh"));
    const int on = RadioOptionOn(g.RadioOptions, g.CellIndex, text);
    int x = place.Left, y = place.Top;
    for (std::size_t i = 0; i < g.RadioOptions.size(); ++i) {
        const std::string& option = g.RadioOptions[i];
        const bool checked = static_cast<int>(i) == on;
        const int lineHeight = std::max(textHeight, size);
        const TRect circle { x, y + (lineHeight - size) / 2, x + size,
            y + (lineHeight - size) / 2 + size };
        switch (style) {
        case csClassic:
        case csFlat: {
            DrawFrameControl(canvas, circle, TFrameControlKind::RadioButton,
                frameStates(checked, style == csFlat, enabled));
            break;
        }
        case csWinXP:
        case csVorn:
        case csKordal: {
            static constexpr std::array<const char*, 8> names { "CELLRAD01", "CELLRAD02",
                "CELLRAD03", "CELLRAD04", "CELLRAD05", "CELLRAD06", "CELLRAD07", "CELLRAD08" };
            const int index = (style == csWinXP ? 0 : 4) + (enabled ? 0 : 2) + (checked ? 0 : 1);
            DrawResourceBitmap(canvas, look.Brush.Color(), circle, names[index]);
            break;
        }
        case csGlyph: {
            const TBitmap& glyph
                = checked ? m_controlLook.RadioOnGlyph : m_controlLook.RadioOffGlyph;
            if (!glyph.Empty())
                DrawBitmapTransparent(canvas, glyph, look.Brush.Color(), circle);
            break;
        }
        case csTheme:
            ThemeServices().DrawElement(canvas, ThemedPart::RadioButton,
                checked ? (enabled ? 5 : 8) : (enabled ? 1 : 4), circle);
            break;
        }
        canvas.Brush().SetStyle(bsClear);
        canvas.Font().SetColor(look.Font.Color());
        const int textWidth = canvas.TextWidth(option);
        canvas.TextOut(x + size + 2, y + (lineHeight - textHeight) / 2, option);
        canvas.Brush().SetStyle(bsSolid);
        if (g.CellBoolean)
            x += size + textWidth + 2 + 2;
        else
            y += lineHeight;
    }
}

void TCellGrid::drawButton(const TCellGraphic& g, int col, int row, const TRect& place)
{
    TCanvas& canvas = Canvas();
    const bool pressed = g.CellBoolean;
    if (ThemeServices().ThemesEnabled())
        ThemeServices().DrawElement(canvas, ThemedPart::PushButton, pressed ? 3 : 1, place);
    else {
        TFrameControlStates states;
        if (m_controlLook.FlatButton)
            states += TFrameControlStates { fcsFlat };
        if (pressed)
            states += TFrameControlStates { fcsPushed };
        DrawFrameControl(canvas, place, TFrameControlKind::PushButton, states);
    }
    TRect face = place;
    face.Inflate(pressed ? -3 : -2, pressed ? -3 : -2);
    if (g.CellType == ctBitButton) {
        if (const TBitmap* glyph = GetCellBitmap(col, row)) {
            const int y = face.Top + (face.Height() - glyph->Height()) / 2;
            DrawBitmapTransparent(canvas, *glyph, clBtnFace,
                { face.Left, y, face.Left + glyph->Width(), y + glyph->Height() });
            face.Left += glyph->Width() + 2;
        }
    }
    canvas.Brush().SetStyle(bsClear);
    canvas.Font().SetColor(clBtnText);
    canvas.DrawText(g.CellText, face, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    canvas.Brush().SetStyle(bsSolid);
}

void TCellGrid::drawNode(const TCellGraphic& g, const TRect& place, TColor background)
{
    TCanvas& canvas = Canvas();
    const bool contracted = g.CellBoolean;
    switch (CellNode.NodeType) {
    case cnFlat:
    case cn3D: {
        const TRect box = place;
        canvas.Brush().SetColor(CellNode.Color);
        canvas.FillRect(box);
        if (CellNode.NodeType == cn3D)
            edge(canvas, box, true);
        else {
            canvas.Brush().SetColor(CellNode.NodeColor);
            canvas.FrameRect(box);
        }
        const int midX = box.Left + box.Width() / 2, midY = box.Top + box.Height() / 2;
        hLine(canvas, box.Left + 2, box.Right - 2, midY, CellNode.NodeColor);
        if (contracted)
            vLine(canvas, midX, box.Top + 2, box.Bottom - 2, CellNode.NodeColor);
        break;
    }
    case cnGlyph: {
        const TBitmap& glyph = contracted ? CellNode.ExpandGlyph : CellNode.ContractGlyph;
        if (!CellNode.ExpandGlyph.Empty() && !CellNode.ContractGlyph.Empty())
            DrawBitmapTransparent(canvas, glyph, background,
                { place.Left, place.Top, place.Left + glyph.Width(), place.Top + glyph.Height() });
        break;
    }
    case cnLeaf:
        DrawResourceBitmap(canvas, background,
            { place.Left, place.Top, place.Left + 11, place.Top + 11 },
            contracted ? "CELLLEAFCLOSE" : "CELLLEAFOPEN");
        break;
    }
}

void TCellGrid::drawProgress(const TRect& cell, const std::string& text, const TCellLook& look)
{
    TCanvas& canvas = Canvas();
    TRect bar = cell;
    bar.Inflate(-2, -2);
    if (bar.IsEmpty())
        return;
    canvas.Brush().SetColor(ProgressColor);
    canvas.FrameRect(bar);
    TRect inner = bar;
    inner.Inflate(-1, -1);
    const int percent = ProgressPercent(text);
    const int filled = std::min(ProgressFill(percent, inner.Width()), inner.Width());
    const TRect done { inner.Left, inner.Top, inner.Left + filled, inner.Bottom };
    const TRect rest { inner.Left + filled, inner.Top, inner.Right, inner.Bottom };
    const std::string label = std::to_string(percent) + "%";
    const TRect oldClip = canvas.ClipRect();
    for (int part = 0; part < 2; ++part) {
        const TRect r = part == 0 ? done : rest;
        if (r.IsEmpty())
            continue;
        canvas.Brush().SetColor(part == 0 ? ProgressColor : look.Brush.Color());
        canvas.FillRect(r);
        canvas.SetClipRect(IntersectRect(oldClip, r));
        canvas.Font().SetColor(part == 0 ? ProgressTextColor : look.Font.Color());
        canvas.Brush().SetStyle(bsClear);
        TRect t = inner;
        canvas.DrawText(label, t, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        canvas.Brush().SetStyle(bsSolid);
        canvas.SetClipRect(oldClip);
    }
}

void TCellGrid::drawGraphic(const TCellGraphic& g, int col, int row, const TRect& cell,
    const TRect& place, const TCellLook& look, const std::string& text)
{
    TCanvas& canvas = Canvas();
    const TColor background = look.Brush.Color();
    switch (g.CellType) {
    case ctBitmap:
    case ctIcon:
        if (const TBitmap* b = GetCellBitmap(col, row)) {
            if (g.CellTransparent)
                DrawBitmapTransparent(canvas, *b, background, place);
            else
                canvas.Draw(place.Left, place.Top, *b);
        }
        break;
    case ctImageList:
    case ctDataImage:
        if (TImageList* images = GridImages()) {
            int index = g.CellIndex;
            if (g.CellType == ctDataImage) {
                const auto [end, error]
                    = std::from_chars(text.data(), text.data() + text.size(), index);
                if (error != std::errc() || end != text.data() + text.size())
                    break;
            }
            if (index >= 0 && index < images->Count())
                images->Draw(canvas, place.Left, place.Top, index);
        }
        break;
    case ctImages:
        if (const std::vector<int>* list = GetCellImageIndexes(col, row); list && GridImages()) {
            int x = place.Left, y = place.Top;
            for (int index : *list) {
                if (index >= 0 && index < GridImages()->Count())
                    GridImages()->Draw(canvas, x, y, index);
                (g.CellBoolean ? x : y)
                    += g.CellBoolean ? GridImages()->Width() : GridImages()->Height();
            }
        }
        break;
    case ctCheckBox:
    case ctDataCheckBox: {
        const bool checked = g.CellType == ctCheckBox
            ? g.CellBoolean
            : text == GetCheckTrue(RealColIndex(col), row);
        DrawCheckBox(canvas, place, checked, CanEditCell(RealColIndex(col), row),
            m_controlLook.ControlStyle, background);
        break;
    }
    case ctRotated: {
        TFont font = canvas.Font();
        canvas.Font().SetOrientation(g.CellAngle * 10);
        canvas.Brush().SetStyle(bsClear);
        const int angle = ((g.CellAngle % 360) + 360) % 360;
        // Text turned upwards starts at the bottom, so that it reads inside the cell.
        const int y
            = angle > 0 && angle < 180 ? cell.Bottom - m_textOffset.Y : cell.Top + m_textOffset.Y;
        const TRect oldClip = canvas.ClipRect();
        canvas.SetClipRect(IntersectRect(oldClip, cell));
        canvas.TextOut(cell.Left + m_textOffset.X, y, text);
        canvas.SetClipRect(oldClip);
        canvas.Brush().SetStyle(bsSolid);
        canvas.Font().Assign(font);
        break;
    }
    case ctNode:
        drawNode(g, place, background);
        break;
    case ctRadio:
        drawRadioGroup(g, place, text, CanEditCell(RealColIndex(col), row), look);
        break;
    case ctPicture:
    case ctFilePicture:
        if (const TBitmap* b = GetCellBitmap(col, row))
            canvas.StretchDraw(place, *b);
        break;
    case ctProgress:
        drawProgress(cell, text, look);
        break;
    case ctComment:
        if (m_commentColor != clNone) {
            const int s = std::min({ 6, cell.Width(), cell.Height() });
            const std::array<TPoint, 3> corner { TPoint { cell.Right - s, cell.Top },
                TPoint { cell.Right - 1, cell.Top }, TPoint { cell.Right - 1, cell.Top + s - 1 } };
            canvas.Brush().SetColor(m_commentColor);
            canvas.Pen().SetColor(m_commentColor);
            canvas.Polygon(corner);
        }
        break;
    case ctButton:
    case ctBitButton:
        drawButton(g, col, row, place);
        break;
    case ctNone:
    case ctEmpty:
    case ctValue:
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Fixed cells, trees, background

void TCellGrid::drawFixedEdges(const TRect& r, TGridLook look)
{
    TCanvas& canvas = Canvas();
    switch (look) {
    case glClassic:
        if (!m_flat)
            edge(canvas, r, true);
        break;
    case glVorn:
        if (!m_flat) {
            vLine(canvas, r.Right - 1, r.Top, r.Bottom, clGray);
            hLine(canvas, r.Left, r.Right, r.Bottom - 1, clGray);
        }
        break;
    case glSoft:
        if (m_flat) {
            if (Options().Contains(goFixedVertLine))
                vLine(canvas, r.Right - 1, r.Top, r.Bottom, GridLineColor());
            if (Options().Contains(goFixedHorzLine))
                hLine(canvas, r.Left, r.Right, r.Bottom - 1, GridLineColor());
        } else {
            hLine(canvas, r.Left, r.Right, r.Top, clBtnHighlight);
            vLine(canvas, r.Left, r.Top, r.Bottom, clBtnHighlight);
            vLine(canvas, r.Right - 1, r.Top, r.Bottom, clBtnShadow);
            hLine(canvas, r.Left, r.Right, r.Bottom - 1, clBtnShadow);
        }
        break;
    case glStandard:
        break;
    }
}

void TCellGrid::drawTreeLines(int row, const TRect& r)
{
    // Node rows carry their box; the rows of a node get a line down from it and a branch.
    const int level = GetNodeLevel(row);
    if (level == 0)
        return;
    TCanvas& canvas = Canvas();
    const int x = r.Left + 5;
    const int midY = (r.Top + r.Bottom) / 2;
    const int line = GridLineWidth();
    vLine(canvas, x, r.Top - line, level == 1 ? midY + 1 : r.Bottom + line, CellNode.NodeColor);
    hLine(canvas, x, x + 8, midY, CellNode.NodeColor);
}

void TCellGrid::drawBackground(int col, int row, const TRect& r, bool fixed)
{
    const TBitmap& picture = m_backGround.Bitmap;
    if (picture.Empty())
        return;
    const TBackGroundCells cells = m_backGround.Cells;
    if (fixed ? cells == bcNormal : cells == bcFixed)
        return;
    TCanvas& canvas = Canvas();
    const TRect oldClip = canvas.ClipRect();
    canvas.SetClipRect(IntersectRect(oldClip, r));
    if (m_backGround.Display == bdFixed)
        canvas.Draw(m_backGround.Left, m_backGround.Top, picture);
    else {
        // The tiles join across cells: their phase is the cell's place in the grid.
        const int line = GridLineWidth();
        const int firstCol = cells == bcNormal ? FixedCols() : 0;
        const int firstRow = cells == bcNormal ? FixedRows() : 0;
        long long x = 0, y = 0;
        for (int c = firstCol; c < col; ++c)
            x += ColWidths(c) + line;
        // The rows above the view are summed once a pass, so a view far down costs no more.
        int from = firstRow;
        if (row >= TopRow() && TopRow() > firstRow) {
            const TileRows key { static_cast<int>(PaintCounter()), firstRow, TopRow() };
            if (!(m_tileRows == key)) {
                m_tileRows = key;
                m_tileRowsSum = 0;
                for (int r2 = firstRow; r2 < TopRow(); ++r2)
                    m_tileRowsSum += RowHeights(r2) + line;
            }
            y = m_tileRowsSum;
            from = TopRow();
        }
        for (int y2 = from; y2 < row; ++y2)
            y += RowHeights(y2) + line;
        const int w = picture.Width(), h = picture.Height();
        const int startX = r.Left - static_cast<int>(x % w);
        const int startY = r.Top - static_cast<int>(y % h);
        for (int ty = startY; ty < r.Bottom; ty += h)
            for (int tx = startX; tx < r.Right; tx += w)
                canvas.Draw(tx, ty, picture);
    }
    canvas.SetClipRect(oldClip);
}

// ---------------------------------------------------------------------------------------------
// [SECTION] The cell painter

void TCellGrid::DrawCellText(int col, int row, const TRect& rect, TGridDrawState state)
{
    TCanvas& canvas = Canvas();
    const TCellLook& look = m_drawnLook;
    const int realCol = RealColIndex(col);
    const bool fixed = look.State.Contains(gdFixed);
    const bool selectedLook = look.State.Contains(gdSelected);
    TRect cell = rect;

    if (col == 0 && FixedCols() > 0 && row == Row() && !m_rowIndicator.Empty()) {
        const int y = cell.Top + (cell.Height() - m_rowIndicator.Height()) / 2;
        DrawBitmapTransparent(canvas, m_rowIndicator, FixedColor,
            { cell.Left, y, cell.Left + m_rowIndicator.Width(), y + m_rowIndicator.Height() });
        cell.Left += m_rowIndicator.Width();
    }
    if (fixed && m_look == glVorn && !m_flat) {
        for (int band = 0; band < 10; ++band) {
            canvas.Brush().SetColor(VornBandColor(band));
            canvas.FillRect({ cell.Left, cell.Top + cell.Height() * band / 10, cell.Right,
                cell.Top + cell.Height() * (band + 1) / 10 });
        }
    }
    if (!selectedLook)
        drawBackground(col, row, cell, fixed);

    std::string text = GetCellText(col, row);
    TCellGraphic* g = GetCellGraphic(col, row);
    const TCellType type = g ? g->CellType : ctEmpty;
    const bool withText = !showsNoText(type);
    const int kind = CellTextKind(text, EnableHTML);

    // Where the graphic goes depends on the text's width; check boxes follow the text's alignment.
    TSize graphicSize = g ? CellGraphicExtent(*g, col, row) : TSize {};
    int textWidth = -1;
    auto measured = [&] {
        if (textWidth < 0)
            textWidth = withText && !text.empty() && kind != 1 ? textWidthOf(canvas, text) : 0;
        return textWidth;
    };
    TRect place;
    TCellHAlign gh = g ? g->CellHAlign : haLeft;
    TCellVAlign gv = g ? g->CellVAlign : vaTop;
    if (g && isCheckBox(type)) {
        const int size = m_controlLook.CheckSize;
        const int tw = measured() > 0 ? measured() + 2 : 0;
        const int x = CheckBoxLeft(cell, look.HAlign, size, tw, type == ctDataCheckBox);
        const TRect column = CellGraphicRect(cell, haLeft, gv, graphicSize, look.HAlign, 0);
        place = { x, column.Top, x + size, column.Top + size };
        // The text stands beside the box, on the side its alignment leaves free.
        gh = look.HAlign == taLeftJustify ? haBeforeText : haLeft;
        if (look.HAlign != taLeftJustify)
            graphicSize.cx = 0;
    } else if (g && type == ctNode) {
        const int y = cell.Top + (cell.Height() - 9) / 2;
        place = { cell.Left + 1, y, cell.Left + 10, y + 9 };
        gh = haBeforeText;
        graphicSize.cx = 12;
    } else if (g && type != ctButton && type != ctBitButton)
        place = CellGraphicRect(cell, gh, gv, graphicSize, look.HAlign,
            gh == haBeforeText || gh == haAfterText ? measured() : 0);
    else if (g) {
        const int packed = static_cast<int>(g->CellValue);
        place = { cell.Left + (packed & 0xFFFF), cell.Top + ((packed >> 16) & 0xFFFF), 0, 0 };
        place.Right = gh == haFull ? cell.Right : place.Left + graphicSize.cx;
        place.Bottom = gv == vaFull ? cell.Bottom : place.Top + graphicSize.cy;
        if (gh == haFull)
            place.Left = cell.Left;
        if (gv == vaFull)
            place.Top = cell.Top;
    }

    TRect textRect = CellTextRect(cell, m_textOffset, g ? gh : haLeft, g ? gv : vaTop, graphicSize);
    const bool sortHere = SortSettings.Show && row == SortSettings.Row && RowCount() > 2
        && FixedRows() > 0 && (col >= FixedCols() || SortSettings.FixedCols)
        && (SortSettings.IndexShow ? [&] { return m_sortIndexes.FindSortColumn(realCol) >= 0; }()
                                   : realCol == SortSettings.Column);
    if (withText && !text.empty()) {
        canvas.Brush().SetStyle(bsClear);
        if (kind == 1) {
            DrawHTMLTextInput in;
            in.HTML = text;
            in.Rect = textRect;
            if (sortHere)
                in.Rect.Right -= 10;
            in.Images = GridImages();
            in.Selected = selectedLook;
            in.BlinkOff = !EnableBlink || m_blinkOff;
            in.WordWrap = m_wordWrap;
            in.EndEllipsis = EnhTextSize;
            in.AnchorColor = look.LinkColor;
            in.ShadowColor = 0x808080;
            in.Pictures = &Pictures();
            DrawHTMLText(canvas, in);
        } else {
            bool link = m_urlShow && ContainsURL(text);
            if (link) {
                if (!m_urlFull)
                    RemoveURLScheme(text);
                canvas.Font().SetColor(look.LinkColor);
                canvas.Font().SetStyle(canvas.Font().Style() + TFontStyles { fsUnderline });
            }
            const bool oneLine = text.find_first_of("\r\n") == std::string::npos;
            const TCellProperties* properties = FindCellProperties(col, row);
            const bool wrap = m_wordWrap || (properties && properties->WordWrap());
            canvas.DrawText(text, textRect,
                CellTextFlags(
                    oneLine, wrap, Multilinecells, EnhTextSize, look.HAlign, look.VAlign));
        }
        canvas.Brush().SetStyle(bsSolid);
    }
    if (sortHere) {
        const TPoint at = SortGlyphPlace(cell, look.HAlign, look.VAlign, measured(), kind == 1);
        int indexPos = -1;
        bool descending = SortSettings.Direction == sdDescending;
        if (SortSettings.IndexShow) {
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
        TPen pen;
        TCellBorders borders;
        GetCellBorder(realCol, row, pen, borders);
        TPen left = pen, top = pen, right = pen, bottom = pen;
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
        canvas.Pen() = TPen();
    }
    if (fixed)
        drawFixedEdges(rect, m_look);
    else if (m_fixedRightCols > 0 && col >= ColCount() - m_fixedRightCols)
        drawFixedEdges(rect, glSoft);
    if (col == 0 && !fixed && CellNode.ShowTree && type != ctNode && paintHasNodes())
        drawTreeLines(row, rect);
    if (g && type != ctEmpty && type != ctNone)
        drawGraphic(*g, col, row, cell, place, look, text);

    if (m_selectionRectangle && !fixed) {
        const TGridRect& s = Selection();
        if (!SelectionParked() && col >= s.Left && col <= s.Right && row >= s.Top
            && row <= s.Bottom) {
            const TColor c = clBlack;
            if (row == s.Top)
                hLine(canvas, rect.Left, rect.Right, rect.Top, c);
            if (row == s.Bottom)
                hLine(canvas, rect.Left, rect.Right, rect.Bottom - 1, c);
            if (col == s.Left)
                vLine(canvas, rect.Left, rect.Top, rect.Bottom, c);
            if (col == s.Right)
                vLine(canvas, rect.Right - 1, rect.Top, rect.Bottom, c);
            if (m_selectionResizer && row == s.Bottom && col == s.Right) {
                canvas.Brush().SetColor(c);
                canvas.FillRect({ rect.Right - 4, rect.Bottom - 4, rect.Right, rect.Bottom });
            }
        }
    }

    if (OnDrawCell) {
        const TRect inner { rect.Left + 1, rect.Top + 1, rect.Right - GridLineWidth(),
            rect.Bottom - GridLineWidth() };
        OnDrawCell(*this, col, row, inner, state);
    }
    if (OnCustomCellDraw)
        OnCustomCellDraw(*this, canvas, realCol, row, state, rect, false);
    if (!HideFocusRect && col == Col() && row == Row() && Focused()
        && !Options().Contains(goRowSelect))
        canvas.DrawFocusRect(rect);
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Sort glyph, text size

void TCellGrid::DrawSortGlyph(TCanvas& canvas, int x, int y, int indexPos, bool descending)
{
    const bool pictures = !SortSettings.UpGlyph.Empty() && !SortSettings.DownGlyph.Empty();
    if (indexPos < 0 && pictures) {
        const TBitmap& glyph = descending ? SortSettings.DownGlyph : SortSettings.UpGlyph;
        TBitmap shown(glyph);
        shown.SetTransparent(true);
        canvas.Draw(x - glyph.Width() / 2, y - glyph.Height() / 2, shown);
        return;
    }
    // A triangle of pen lines: highlight on one side, shadow on the others.
    const int half = 4;
    const TPen pen = canvas.Pen();
    canvas.Pen().SetWidth(1);
    canvas.Pen().SetStyle(psSolid);
    if (!descending) {
        canvas.Pen().SetColor(clBtnShadow);
        canvas.MoveTo(x, y - half);
        canvas.LineTo(x - half, y + half);
        canvas.Pen().SetColor(clBtnHighlight);
        canvas.LineTo(x + half, y + half);
        canvas.LineTo(x, y - half);
    } else {
        canvas.Pen().SetColor(clBtnShadow);
        canvas.MoveTo(x + half, y - half);
        canvas.LineTo(x - half, y - half);
        canvas.LineTo(x, y + half);
        canvas.Pen().SetColor(clBtnHighlight);
        canvas.LineTo(x + half, y - half);
    }
    canvas.Pen() = pen;
    if (indexPos >= 0) {
        const TFont font = canvas.Font();
        canvas.Font().SetSize(6);
        canvas.Brush().SetStyle(bsClear);
        canvas.TextOut(x + half + 2, y - half, std::to_string(indexPos + 1));
        canvas.Brush().SetStyle(bsSolid);
        canvas.Font().Assign(font);
    }
}

TSize TCellGrid::GetCellTextSize(int col, int row, bool wrap)
{
    TCanvas& canvas = Canvas();
    TCellLook look = GetCellLook(col, row, CellDrawState(col, row), true);
    zoomFont(look.Font);
    canvas.Font().Assign(look.Font);
    const std::string text = GetCellText(col, row);
    const int ox = m_textOffset.X, oy = m_textOffset.Y;
    if (CellTextKind(text, EnableHTML) == 1) {
        DrawHTMLTextInput in;
        in.HTML = text;
        in.Rect = { 0, 0, wrap ? std::max(1, ColWidths(col) - 2 * ox) : 1 << 20, 1 << 20 };
        in.MeasureOnly = true;
        in.WordWrap = wrap;
        in.Images = GridImages();
        in.Pictures = &Pictures();
        const DrawHTMLTextResult result = DrawHTMLText(canvas, in);
        return { result.Needed.cx + 2 * ox, result.Needed.cy + 2 * oy };
    }
    if (wrap) {
        TRect r { 0, 0, std::max(1, ColWidths(col) - 2 * ox), 0 };
        canvas.DrawText(text, r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        return { r.Width() + 2 * ox, r.Height() + 2 * oy };
    }
    const int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    return { textWidthOf(canvas, text) + 2 * ox,
        lines * canvas.TextHeight(std::string_view("gh")) + 2 * oy };
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Around the cells

void TCellGrid::Paint()
{
    // While updates are bracketed nothing is drawn; EndUpdate repaints the whole grid.
    if (UpdateCount() > 0)
        return;
    TCanvas& canvas = Canvas();
    canvas.Pen().SetStyle(psSolid);
    TBaseGrid::Paint();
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
    canvas.Pen().SetColor(clBlack);
}

void TCellGrid::CreateParams(TCreateParams& params)
{
    TBaseGrid::CreateParams(params);
    if (BorderStyle == bsSingle) {
        if (m_flat)
            params.Style |= WS_BORDER;
        else
            params.ExStyle |= WS_EX_CLIENTEDGE;
    }
}

void TCellGrid::DrawFlatBorder(TCanvas& canvas)
{
    if ((m_look != glSoft && m_look != glVorn) || BorderStyle != bsSingle || m_flat)
        return;
    TRect whole { 0, 0, Width(), Height() };
    if (Parent()) {
        canvas.Brush().SetColor(Parent()->Color());
        canvas.FrameRect(whole);
    }
    whole.Inflate(-1, -1);
    canvas.Brush().SetColor(0x808080);
    canvas.FrameRect(whole);
}

void TCellGrid::WndProc(TMessage& message)
{
    TBaseGrid::WndProc(message);
    if (message.Msg == WM_NCPAINT && UpdateCount() < 1) {
        if (auto* canvas = reinterpret_cast<TCanvas*>(message.WParam))
            DrawFlatBorder(*canvas);
    }
}

} // namespace grid
