// The cell painter's parts of a cell: graphics (check boxes in every style, radio groups,
// buttons, nodes, progress bars, comment marks, images, pictures, rotated text), fixed-cell
// edges, tree lines, background tiles, the sort glyph and the window's ring; and measuring
// graphics and texts as they are drawn.
#include "grid/CellPainter.h"

#include "grid/CellPaint.h"
#include "grid/DrawHTMLText.h"
#include "grid/DrawHelpers.h"
#include "platform/FrameControls.h"
#include "platform/Themes.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace grid {

namespace {

// One-pixel horizontal line from x1 up to but not including x2, filled with the brush; the brush
// colour stays changed afterwards.
void hLine(TCanvas& canvas, int x1, int x2, int y, TColor color)
{
    canvas.Brush().SetColor(color);
    canvas.FillRect({ x1, y, x2, y + 1 });
}

// Vertical twin of hLine, from y1 up to but not including y2.
void vLine(TCanvas& canvas, int x, int y1, int y2, TColor color)
{
    canvas.Brush().SetColor(color);
    canvas.FillRect({ x, y1, x + 1, y2 });
}

// A raised (or sunken) one-pixel edge round r.
void edge(TCanvas& canvas, const TRect& r, bool raised)
{
    // Raised lights the top and left and darkens the bottom and right; sunken swaps the two
    // colours.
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
    // Each true flag adds its state; all false gives an empty set, a plain enabled box.
    TFrameControlStates states;
    if (checked)
        states += TFrameControlStates { fcsChecked };
    if (flat)
        states += TFrameControlStates { fcsFlat };
    if (!enabled)
        states += TFrameControlStates { fcsInactive };
    return states;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// [SECTION] Kept values and measuring

bool CellPainter::ZoomBy(int delta) noexcept
{
    // Zoom stays within -10 to 10; a zero step or one past the range is refused and leaves it
    // unchanged: zoom 9 plus 2 returns false.
    const int step = m_zoom + delta;
    if (delta == 0 || step < -10 || step > 10)
        return false;
    m_zoom = step;
    return true;
}

// Width of the widest line, breaking at CR, LF or CRLF, with CRLF taken as one break: "ab\r\ncdef"
// measures "ab" and "cdef". Text with no break is measured once.
int CellPainter::TextWidth(TCanvas& canvas, std::string_view text)
{
    int widest = 0;
    std::string_view rest = text;
    while (true) {
        const std::size_t end = rest.find_first_of("\r\n");
        widest = std::max(widest, canvas.TextWidth(rest.substr(0, end)));
        if (end == std::string_view::npos)
            break;
        const bool crlf = rest[end] == '\r';
        rest.remove_prefix(end + 1);
        if (crlf && !rest.empty() && rest.front() == '\n')
            rest.remove_prefix(1);
    }
    return widest;
}

void CellPainter::zoomFont(TFont& font) const
{
    // The zoom shifts the point size, which never drops below 1: size 8 at zoom -10 becomes 1.
    font.SetSize(std::max(1, font.Size() + m_zoom));
}

// Size a cell's graphic needs for layout; types with nothing to measure, or a missing bitmap or
// image list, give an empty size.
TSize CellPainter::GraphicExtent(TCanvas& canvas, const TCellGraphic& g, int col, int row)
{
    const CellGraphicSettings settings = m_owner.PainterGraphicSettings();
    TImageList* images = settings.Images;
    switch (g.CellType) {
    case ctBitmap:
    case ctIcon:
    case ctBitButton:
        // Bitmaps and icons take the stored bitmap's size; a bit button falls through to the
        // button case.
        if (g.CellType != ctBitButton) {
            const TBitmap* b = m_owner.PainterCellBitmap(col, row);
            return b ? TSize { b->Width(), b->Height() } : TSize {};
        }
        [[fallthrough]];
    case ctButton:
        // Button size is packed in CellIndex, width in the low 16 bits and height in the high:
        // 0x00140050 gives 80 by 20.
        return { g.CellIndex & 0xFFFF, (g.CellIndex >> 16) & 0xFFFF };
    case ctImageList:
    case ctDataImage:
        return images ? TSize { images->Width(), images->Height() } : TSize {};
    case ctCheckBox:
    case ctDataCheckBox:
        return { settings.ControlLook.CheckSize, settings.ControlLook.CheckSize };
    case ctNode:
        return { 9, 9 };
    case ctRadio: {
        // One text line's height, measured on "gh".
        const int lineHeight = canvas.TextHeight(std::string_view("gh"));
        // Side by side, each option takes its text width plus 12; stacked, the widest text plus 12
        // and one line per option.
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
        const std::vector<int>* list = m_owner.PainterCellImageIndexes(col, row);
        if (!list || !images)
            return {};
        const int n = static_cast<int>(list->size());
        const int w = images->Width(), h = images->Height();
        // A row of images when CellBoolean is set, otherwise a column: three 16-pixel images give
        // 48 by 16 or 16 by 48.
        return g.CellBoolean ? TSize { n * w, h } : TSize { w, n * h };
    }
    case ctPicture:
    case ctFilePicture: {
        const TBitmap* b = m_owner.PainterCellBitmap(col, row);
        if (!b)
            return {};
        const TRect cell = m_owner.PainterCellRect(col, row);
        // The picture is fitted to the cell less CellIndex in each direction, with the angle
        // passed on.
        const TFitSize fit = FitPictureSize(cell.Width() - g.CellIndex, cell.Height() - g.CellIndex,
            b->Width(), b->Height(), g.CellAngle);
        return { fit.Width, fit.Height };
    }
    default:
        return {};
    }
}

// The font arrives by value, so zooming it leaves the caller's font as it was; each result adds
// the text offset on both sides.
TSize CellPainter::TextSize(TCanvas& canvas, TFont font, const std::string& text, bool html,
    bool wrap, int colWidth, HTMLPictureSource* pictures)
{
    ZoomFont(font);
    canvas.Font().Assign(font);
    const int ox = m_textOffset.X, oy = m_textOffset.Y;
    if (html) {
        DrawHTMLTextInput in;
        in.HTML = text;
        // Without wrap the width is practically unbounded, so only explicit breaks start lines;
        // with wrap, column 100 and offset 2 measure in 96.
        in.Rect = { 0, 0, wrap ? std::max(1, colWidth - 2 * ox) : 1 << 20, 1 << 20 };
        in.MeasureOnly = true;
        in.WordWrap = wrap;
        in.Images = m_owner.PainterGraphicSettings().Images;
        in.Pictures = pictures;
        const DrawHTMLTextResult result = DrawHTMLText(canvas, in);
        return { result.Needed.cx + 2 * ox, result.Needed.cy + 2 * oy };
    }
    if (wrap) {
        TRect r { 0, 0, std::max(1, colWidth - 2 * ox), 0 };
        // DT_CALCRECT only measures: it sets r's height to fit the wrapped text.
        canvas.DrawText(text, r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        return { r.Width() + 2 * ox, r.Height() + 2 * oy };
    }
    // Lines are counted by LF; each is as high as "gh", and the width is the widest line.
    const int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    return { TextWidth(canvas, text) + 2 * ox,
        lines * canvas.TextHeight(std::string_view("gh")) + 2 * oy };
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Graphics

void CellPainter::DrawCheckBox(TCanvas& canvas, const TRect& rect, bool checked, bool enabled,
    TControlStyle style, TColor background)
{
    // Size from the control look; placement below depends on the style.
    const TControlLook& controls = m_owner.PainterGraphicSettings().ControlLook;
    const int size = controls.CheckSize;
    // Without the theme service a themed box takes the classic look: a Yes/No value must show.
    if (style == csTheme && !ThemeServices().ThemesEnabled())
        style = csClassic;
    switch (style) {
    case csClassic:
    case csFlat: {
        // Classic and flat boxes are centred: a rect 20 wide with size 13 gives x Left + 3.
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
        // Vorn adds 4, disabled 2, unchecked 1, so names[0] is an enabled checked WinXP box and
        // names[5] an enabled unchecked Vorn box.
        const int index = (style == csVorn ? 4 : 0) + (enabled ? 0 : 2) + (checked ? 0 : 1);
        DrawResourceBitmap(canvas, background, rect, names[index]);
        break;
    }
    case csKordal: {
        // Kordal boxes sit at the rect's top-left, not centred, with a sunken edge.
        const TRect box { rect.Left, rect.Top, rect.Left + size, rect.Top + size };
        canvas.Brush().SetColor(enabled ? clWhite : clBtnFace);
        canvas.FillRect(box);
        edge(canvas, box, false);
        if (checked) {
            canvas.Pen().SetColor(enabled ? clBlack : clGray);
            canvas.Pen().SetWidth(1);
            const int l = box.Left, t = box.Top, s = size;
            // Two tick strokes one pixel apart give a two-pixel mark; size 16 runs from (4, 7) to
            // (7, 11) to (13, 3) off the box, then the same one pixel lower.
            for (int d = 0; d < 2; ++d) {
                canvas.MoveTo(l + s / 4, t + s / 2 + d - 1);
                canvas.LineTo(l + s / 2 - 1, t + s * 3 / 4 + d - 1);
                canvas.LineTo(l + s * 3 / 4 + 1, t + s / 4 + d - 1);
            }
        }
        break;
    }
    case csGlyph: {
        const TBitmap& glyph = checked ? controls.CheckedGlyph : controls.UnCheckedGlyph;
        // An empty glyph draws nothing.
        if (!glyph.Empty())
            DrawBitmapTransparent(canvas, glyph, background, rect);
        break;
    }
    case csTheme:
        // The themed box also sits at the top-left of rect.
        ThemeServices().DrawElement(canvas, ThemedPart::CheckBox,
            checked ? (enabled ? 5 : 8) : (enabled ? 1 : 4),
            { rect.Left, rect.Top, rect.Left + size, rect.Top + size });
        break;
    }
}

void CellPainter::drawRadioGroup(TCanvas& canvas, const TCellGraphic& g, const TRect& place,
    const std::string& text, bool enabled, const TCellLook& look)
{
    const TControlLook& controls = m_owner.PainterGraphicSettings().ControlLook;
    TControlStyle style = controls.ControlStyle;
    if (style == csTheme && !ThemeServices().ThemesEnabled())
        style = csClassic;
    // Classic and flat circles use RadioSize; the bitmap, glyph and themed looks are 16 pixels.
    const bool small = style == csClassic || style == csFlat;
    const int size = small ? controls.RadioSize : 16;
    const int textHeight = canvas.TextHeight(std::string_view("gh"));
    // The option that is on comes from CellIndex if set, else from matching the cell text.
    const int on = RadioOptionOn(g.RadioOptions, g.CellIndex, text);
    int x = place.Left, y = place.Top;
    for (std::size_t i = 0; i < g.RadioOptions.size(); ++i) {
        const std::string& option = g.RadioOptions[i];
        const bool checked = static_cast<int>(i) == on;
        // Each line is as tall as the taller of text and circle, and both are centred in it.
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
            // WinXP uses entries 0 to 3, Vorn and Kordal 4 to 7, counted in the same order as the
            // check boxes.
            const int index = (style == csWinXP ? 0 : 4) + (enabled ? 0 : 2) + (checked ? 0 : 1);
            DrawResourceBitmap(canvas, look.Brush.Color(), circle, names[index]);
            break;
        }
        case csGlyph: {
            const TBitmap& glyph = checked ? controls.RadioOnGlyph : controls.RadioOffGlyph;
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
        // Text starts 2 pixels after the circle.
        canvas.TextOut(x + size + 2, y + (lineHeight - textHeight) / 2, option);
        canvas.Brush().SetStyle(bsSolid);
        // Side by side, the next option starts after circle, text and 4 more pixels; stacked, one
        // line lower.
        if (g.CellBoolean)
            x += size + textWidth + 2 + 2;
        else
            y += lineHeight;
    }
}

void CellPainter::drawButton(
    TCanvas& canvas, const TCellGraphic& g, int col, int row, const TRect& place, bool flatButton)
{
    // CellBoolean holds the pressed state.
    const bool pressed = g.CellBoolean;
    if (ThemeServices().ThemesEnabled())
        ThemeServices().DrawElement(canvas, ThemedPart::PushButton, pressed ? 3 : 1, place);
    else {
        // flatButton changes only the frame-control look, not the themed one.
        TFrameControlStates states;
        if (flatButton)
            states += TFrameControlStates { fcsFlat };
        if (pressed)
            states += TFrameControlStates { fcsPushed };
        DrawFrameControl(canvas, place, TFrameControlKind::PushButton, states);
    }
    TRect face = place;
    // The face is inset 2 pixels, 3 when pressed, so the content moves with the press.
    face.Inflate(pressed ? -3 : -2, pressed ? -3 : -2);
    if (g.CellType == ctBitButton) {
        if (const TBitmap* glyph = m_owner.PainterCellBitmap(col, row)) {
            const int y = face.Top + (face.Height() - glyph->Height()) / 2;
            DrawBitmapTransparent(canvas, *glyph, clBtnFace,
                { face.Left, y, face.Left + glyph->Width(), y + glyph->Height() });
            // Text starts 2 pixels after the glyph, which is vertically centred at the face's
            // left.
            face.Left += glyph->Width() + 2;
        }
    }
    canvas.Brush().SetStyle(bsClear);
    canvas.Font().SetColor(clBtnText);
    // Caption centred on one line and cut with an ellipsis when too wide.
    canvas.DrawText(g.CellText, face, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    canvas.Brush().SetStyle(bsSolid);
}

void CellPainter::drawNode(TCanvas& canvas, const TCellGraphic& g, const TRect& place,
    TColor background, const TCellNode& node) const
{
    // CellBoolean holds the contracted state.
    const bool contracted = g.CellBoolean;
    switch (node.NodeType) {
    case cnFlat:
    case cn3D: {
        const TRect box = place;
        canvas.Brush().SetColor(node.Color);
        canvas.FillRect(box);
        if (node.NodeType == cn3D)
            edge(canvas, box, true);
        else {
            canvas.Brush().SetColor(node.NodeColor);
            canvas.FrameRect(box);
        }
        // A minus across the middle, 2 pixels in from each side; contracted adds the upright
        // stroke, making a plus: a 9-pixel box from x 0 has its middle at 4 and strokes from 2 up
        // to 7.
        const int midX = box.Left + box.Width() / 2, midY = box.Top + box.Height() / 2;
        hLine(canvas, box.Left + 2, box.Right - 2, midY, node.NodeColor);
        if (contracted)
            vLine(canvas, midX, box.Top + 2, box.Bottom - 2, node.NodeColor);
        break;
    }
    case cnGlyph: {
        const TBitmap& glyph = contracted ? node.ExpandGlyph : node.ContractGlyph;
        // Drawn only when both glyphs are set; a contracted node shows ExpandGlyph.
        if (!node.ExpandGlyph.Empty() && !node.ContractGlyph.Empty())
            DrawBitmapTransparent(canvas, glyph, background,
                { place.Left, place.Top, place.Left + glyph.Width(), place.Top + glyph.Height() });
        break;
    }
    case cnLeaf:
        // Leaves use an 11-pixel resource bitmap chosen by state.
        DrawResourceBitmap(canvas, background,
            { place.Left, place.Top, place.Left + 11, place.Top + 11 },
            contracted ? "CELLLEAFCLOSE" : "CELLLEAFOPEN");
        break;
    }
}

void CellPainter::drawProgress(TCanvas& canvas, const TRect& cell, const std::string& text,
    const TCellLook& look, TColor barColor, TColor barTextColor) const
{
    TRect bar = cell;
    // The bar is inset 2 pixels; a cell too small for it draws nothing.
    bar.Inflate(-2, -2);
    if (bar.IsEmpty())
        return;
    canvas.Brush().SetColor(barColor);
    canvas.FrameRect(bar);
    TRect inner = bar;
    inner.Inflate(-1, -1);
    const int percent = ProgressPercent(text);
    // The filled width is capped at the inner width; ProgressPercent already keeps the percent
    // within 0 to 100.
    const int filled = std::min(ProgressFill(percent, inner.Width()), inner.Width());
    const TRect done { inner.Left, inner.Top, inner.Left + filled, inner.Bottom };
    const TRect rest { inner.Left + filled, inner.Top, inner.Right, inner.Bottom };
    const std::string label = std::to_string(percent) + "%";
    const TRect oldClip = canvas.ClipRect();
    // The label is drawn twice over the whole inner rect, clipped once to each part, so it changes
    // colour where the fill ends: inner width 100 at 40 percent fills 0 to 40, and "40%" is
    // centred across both, in barTextColor over the fill and in the cell's font colour over the
    // rest.
    for (int part = 0; part < 2; ++part) {
        const TRect r = part == 0 ? done : rest;
        if (r.IsEmpty())
            continue;
        canvas.Brush().SetColor(part == 0 ? barColor : look.Brush.Color());
        canvas.FillRect(r);
        // Clipped to the part within the caller's clip, which is restored before the next part.
        canvas.SetClipRect(IntersectRect(oldClip, r));
        canvas.Font().SetColor(part == 0 ? barTextColor : look.Font.Color());
        canvas.Brush().SetStyle(bsClear);
        TRect t = inner;
        canvas.DrawText(label, t, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        canvas.Brush().SetStyle(bsSolid);
        canvas.SetClipRect(oldClip);
    }
}

void CellPainter::DrawGraphic(TCanvas& canvas, const TCellGraphic& g, int col, int row,
    const TRect& cell, const TRect& place, const TCellLook& look, const std::string& text)
{
    // Draws one cell's graphic by type into place; progress bars, comment marks and turned text
    // use the whole cell rect instead.
    const CellGraphicSettings settings = m_owner.PainterGraphicSettings();
    const TColor background = look.Brush.Color();
    switch (g.CellType) {
    case ctBitmap:
    case ctIcon:
        if (const TBitmap* b = m_owner.PainterCellBitmap(col, row)) {
            // Transparent bitmaps are drawn with the cell's brush colour as background; others are
            // copied as they are.
            if (g.CellTransparent)
                DrawBitmapTransparent(canvas, *b, background, place);
            else
                canvas.Draw(place.Left, place.Top, *b);
        }
        break;
    case ctImageList:
    case ctDataImage:
        if (TImageList* images = settings.Images) {
            int index = g.CellIndex;
            if (g.CellType == ctDataImage) {
                // A data image takes its index from the cell text, which must be wholly an
                // integer; empty or other text draws nothing.
                const auto [end, error]
                    = std::from_chars(text.data(), text.data() + text.size(), index);
                if (error != std::errc() || end != text.data() + text.size())
                    break;
            }
            // Indexes outside the image list are skipped.
            if (index >= 0 && index < images->Count())
                images->Draw(canvas, place.Left, place.Top, index);
        }
        break;
    case ctImages:
        if (const std::vector<int>* list = m_owner.PainterCellImageIndexes(col, row);
            list && settings.Images) {
            TImageList& images = *settings.Images;
            int x = place.Left, y = place.Top;
            // Each index takes a slot, drawn only when inside the list; the slot advances either
            // way, so the others keep their places.
            for (int index : *list) {
                if (index >= 0 && index < images.Count())
                    images.Draw(canvas, x, y, index);
                (g.CellBoolean ? x : y) += g.CellBoolean ? images.Width() : images.Height();
            }
        }
        break;
    case ctCheckBox:
    case ctDataCheckBox: {
        // A plain check box keeps its state in CellBoolean; a data check box asks the owner,
        // passing the cell text.
        const bool checked
            = g.CellType == ctCheckBox ? g.CellBoolean : m_owner.PainterCellChecked(col, row, text);
        DrawCheckBox(canvas, place, checked, m_owner.PainterCellEnabled(col, row),
            settings.ControlLook.ControlStyle, background);
        break;
    }
    case ctRotated: {
        // The font is copied so the orientation set below is undone afterwards.
        TFont font = canvas.Font();
        // The box turned is the text plus "w" wide and one "gh" line high.
        const RotatedText turned = RotatedTextPlace(
            g.CellAngle, canvas.TextWidth(text + "w"), canvas.TextHeight(std::string_view("gh")));
        canvas.Font().SetOrientation(g.CellAngle * 10);
        canvas.Brush().SetStyle(bsClear);
        const int angle = ((g.CellAngle % 360) + 360) % 360;
        // The turned box stands at the top left; text turned upwards ends at the bottom instead,
        // so that it reads from there.
        const int boxTop = angle > 0 && angle < 180
            ? cell.Bottom - m_textOffset.Y - turned.Extent.cy
            : cell.Top + m_textOffset.Y;
        const TRect oldClip = canvas.ClipRect();
        // Clipped to the cell so turned text stays inside it.
        canvas.SetClipRect(IntersectRect(oldClip, cell));
        // At 90 degrees, in a cell ending at 100 with offset 2 and a 50-wide text box, boxTop is
        // 48 and the text starts at y 98, running upwards.
        canvas.TextOut(
            cell.Left + m_textOffset.X + turned.Origin.X, boxTop + turned.Origin.Y, text);
        canvas.SetClipRect(oldClip);
        canvas.Brush().SetStyle(bsSolid);
        canvas.Font().Assign(font);
        break;
    }
    case ctNode:
        drawNode(canvas, g, place, background, settings.CellNode);
        break;
    case ctRadio:
        drawRadioGroup(canvas, g, place, text, m_owner.PainterCellEnabled(col, row), look);
        break;
    case ctPicture:
    case ctFilePicture:
        // Pictures are stretched to fill place.
        if (const TBitmap* b = m_owner.PainterCellBitmap(col, row))
            canvas.StretchDraw(place, *b);
        break;
    case ctProgress:
        drawProgress(canvas, cell, text, look, settings.ProgressColor, settings.ProgressTextColor);
        break;
    case ctComment:
        if (m_commentColor != clNone) {
            // A triangle in the top-right corner, up to 6 pixels but never larger than the cell: a
            // 20-pixel cell gives points (Right-6, Top), (Right-1, Top) and (Right-1, Top+5);
            // clNone turns the marks off.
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
        drawButton(canvas, g, col, row, place, settings.ControlLook.FlatButton);
        break;
    // These types have no graphic to draw.
    case ctNone:
    case ctEmpty:
    case ctValue:
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Fixed cells, trees, background

void CellPainter::DrawFixedEdges(TCanvas& canvas, const TRect& r, TGridLook look, bool flat,
    bool vertLines, bool horzLines, TColor lineColor, bool pressed) const
{
    // A pressed header is sunken whatever the look.
    if (pressed) {
        edge(canvas, r, false);
        return;
    }
    switch (look) {
    case glClassic:
        if (!flat)
            edge(canvas, r, true);
        break;
    case glVorn:
        // Vorn draws only right and bottom lines, and none when flat.
        if (!flat) {
            vLine(canvas, r.Right - 1, r.Top, r.Bottom, clGray);
            hLine(canvas, r.Left, r.Right, r.Bottom - 1, clGray);
        }
        break;
    case glSoft:
        // Flat soft cells take the grid's line colour on the sides whose lines are shown; raised
        // soft cells match the raised edge.
        if (flat) {
            if (vertLines)
                vLine(canvas, r.Right - 1, r.Top, r.Bottom, lineColor);
            if (horzLines)
                hLine(canvas, r.Left, r.Right, r.Bottom - 1, lineColor);
        } else {
            hLine(canvas, r.Left, r.Right, r.Top, clBtnHighlight);
            vLine(canvas, r.Left, r.Top, r.Bottom, clBtnHighlight);
            vLine(canvas, r.Right - 1, r.Top, r.Bottom, clBtnShadow);
            hLine(canvas, r.Left, r.Right, r.Bottom - 1, clBtnShadow);
        }
        break;
    // Standard draws no edge.
    case glStandard:
        break;
    }
}

void CellPainter::DrawTreeLines(
    TCanvas& canvas, const TRect& r, int level, int lineWidth, TColor color) const
{
    // Node rows carry their box; the rows of a node get a line down from it and a branch.
    if (level == 0)
        return;
    // The line runs 5 pixels in from the left and starts lineWidth above the row to cross the grid
    // line; at level 1 it stops at the branch, deeper it goes on past the bottom.
    const int x = r.Left + 5;
    const int midY = (r.Top + r.Bottom) / 2;
    vLine(canvas, x, r.Top - lineWidth, level == 1 ? midY + 1 : r.Bottom + lineWidth, color);
    // The branch runs 8 pixels right at the row's middle.
    hLine(canvas, x, x + 8, midY, color);
}

long long CellPainter::rowsAboveView(int first, int topRow, int lineWidth)
{
    const TileRows key { m_owner.PainterPass(), first, topRow };
    if (!(m_tileRows == key)) {
        m_tileRows = key;
        m_tileRowsSum = 0;
        for (int r = first; r < topRow; ++r)
            m_tileRowsSum += m_owner.PainterRowHeight(r) + lineWidth;
    }
    return m_tileRowsSum;
}

void CellPainter::drawBackground(
    TCanvas& canvas, const TBackGround& background, int col, int row, const TRect& r, bool fixed)
{
    const TBitmap& picture = background.Bitmap;
    const TBackGroundCells cells = background.Cells;
    // Fixed cells draw only when the setting is not bcNormal, other cells only when it is not
    // bcFixed.
    if (fixed ? cells == bcNormal : cells == bcFixed)
        return;
    const TRect oldClip = canvas.ClipRect();
    canvas.SetClipRect(IntersectRect(oldClip, r));
    // A fixed picture is drawn once at its own position; each cell's clip shows its part of it.
    if (background.Display == bdFixed)
        canvas.Draw(background.Left, background.Top, picture);
    else {
        // The tiles join across cells: their phase is the cell's place in the grid.
        const CellGridShape shape = m_owner.PainterShape();
        const int line = shape.LineWidth;
        // Tiling counts from the first normal column and row for bcNormal, from 0 otherwise.
        const int firstCol = cells == bcNormal ? shape.FixedCols : 0;
        const int firstRow = cells == bcNormal ? shape.FixedRows : 0;
        long long x = 0, y = 0;
        for (int c = firstCol; c < col; ++c)
            x += m_owner.PainterColWidth(c) + line;
        // The rows above the view are summed once a pass, so a view far down costs no more.
        int from = firstRow;
        // The shortcut needs the row at or below the top row and rows above the view to skip;
        // other rows sum from the first.
        if (row >= shape.TopRow && shape.TopRow > firstRow) {
            y = rowsAboveView(firstRow, shape.TopRow, line);
            from = shape.TopRow;
        }
        for (int y2 = from; y2 < row; ++y2)
            y += m_owner.PainterRowHeight(y2) + line;
        const int w = picture.Width(), h = picture.Height();
        // The tile starts before the cell by the remainder: x 250 with 100-wide tiles starts 50
        // left of the cell, continuing the left neighbour's tile.
        const int startX = r.Left - static_cast<int>(x % w);
        const int startY = r.Top - static_cast<int>(y % h);
        for (int ty = startY; ty < r.Bottom; ty += h)
            for (int tx = startX; tx < r.Right; tx += w)
                canvas.Draw(tx, ty, picture);
    }
    // The caller's clip comes back for the next cell.
    canvas.SetClipRect(oldClip);
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Selection, sort glyph, window ring

void CellPainter::DrawSelectionEdges(TCanvas& canvas, const TRect& rect, bool top, bool bottom,
    bool left, bool right, bool handle) const
{
    // Selected sides are one black pixel wide, each drawn only when asked.
    const TColor c = clBlack;
    if (top)
        hLine(canvas, rect.Left, rect.Right, rect.Top, c);
    if (bottom)
        hLine(canvas, rect.Left, rect.Right, rect.Bottom - 1, c);
    if (left)
        vLine(canvas, rect.Left, rect.Top, rect.Bottom, c);
    if (right)
        vLine(canvas, rect.Right - 1, rect.Top, rect.Bottom, c);
    // The handle is a 4-pixel square filling the bottom-right corner.
    if (handle) {
        canvas.Brush().SetColor(c);
        canvas.FillRect({ rect.Right - 4, rect.Bottom - 4, rect.Right, rect.Bottom });
    }
}

void CellPainter::DrawSortGlyph(TCanvas& canvas, int x, int y, int indexPos, bool descending,
    const TBitmap& upGlyph, const TBitmap& downGlyph) const
{
    const bool pictures = !upGlyph.Empty() && !downGlyph.Empty();
    // Pictures serve only a single sort with both glyphs set; a copy is made transparent and
    // centred on (x, y).
    if (indexPos < 0 && pictures) {
        const TBitmap& glyph = descending ? downGlyph : upGlyph;
        TBitmap shown(glyph);
        shown.SetTransparent(true);
        canvas.Draw(x - glyph.Width() / 2, y - glyph.Height() / 2, shown);
        return;
    }
    // A triangle of pen lines: highlight on one side, shadow on the others.
    const int half = 4;
    // The pen is saved and given back after the triangle.
    const TPen pen = canvas.Pen();
    canvas.Pen().SetWidth(1);
    canvas.Pen().SetStyle(psSolid);
    // Ascending points up, with the apex at (x, y - 4) and the base at y + 4; descending is the
    // same turned over.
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
    // A sort position adds its number, counted from 1, in a size 6 font to the right: position 0
    // shows "1".
    if (indexPos >= 0) {
        const TFont font = canvas.Font();
        canvas.Font().SetSize(6);
        canvas.Brush().SetStyle(bsClear);
        canvas.TextOut(x + half + 2, y - half, std::to_string(indexPos + 1));
        canvas.Brush().SetStyle(bsSolid);
        canvas.Font().Assign(font);
    }
}

void CellPainter::DrawFlatBorder(TCanvas& canvas, const TRect& whole, TGridLook look,
    bool singleBorder, bool flat, std::optional<TColor> parentColor) const
{
    // Only soft and Vorn looks with a single, non-flat border get a ring.
    if ((look != glSoft && look != glVorn) || !singleBorder || flat)
        return;
    TRect r = whole;
    // With a parent colour the outermost pixel is painted in it first; the fixed-colour ring goes
    // one pixel inside.
    if (parentColor) {
        canvas.Brush().SetColor(*parentColor);
        canvas.FrameRect(r);
    }
    r.Inflate(-1, -1);
    canvas.Brush().SetColor(0x808080);
    canvas.FrameRect(r);
}

} // namespace grid
