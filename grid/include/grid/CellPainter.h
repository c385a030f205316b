// CellPainter: what the grid's cell painting keeps from cell to cell and from pass to pass (the
// text offset, the zoom step, the blink phase, the comment mark's colour; whether node rows exist
// and the height of the rows above the view, each found once a pass) and the drawing of a cell's
// parts: its graphic (check boxes in every style, radio groups, buttons, nodes, progress bars,
// comments, images, pictures, rotated text), fixed-cell edges, tree lines, the background
// picture, the sort glyph and the window frame's ring. Which cell shows what, in which look, is
// the grid's business; what the painter needs of the grid comes through ICellPainterOwner or as
// arguments.
#pragma once

#include "grid/GridSettings.h"
#include "grid/HTMLPictureSource.h"
#include "grid/TBaseGrid.h"
#include "grid/TCellGraphic.h"
#include "platform/TBitmap.h"
#include "platform/TCanvas.h"
#include "platform/TImageList.h"
#include "platform/Types.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace grid {

// The looks of fixed cells and of the window frame.
enum TGridLook : std::uint8_t { glStandard, glSoft, glClassic, glVorn };

// What the painter draws a cell with: GetCellLook's answer.
struct TCellLook {
    TFont Font;
    TBrush Brush;
    TAlignment HAlign = taLeftJustify;
    TVAlignment VAlign = vtaTop;
    TGridDrawState State;
    TColor LinkColor = 0xFF0000;
};

// Where the cells lie: the fixed counts, the first non-fixed row on view, the line width.
struct CellGridShape {
    int FixedCols = 0;
    int FixedRows = 0;
    int TopRow = 0;
    int LineWidth = 1;
};

// The settings a cell's graphic is drawn in; the referenced settings belong to the grid.
struct CellGraphicSettings {
    const TControlLook& ControlLook;
    const TCellNode& CellNode;
    TImageList* Images;
    TColor ProgressColor;
    TColor ProgressTextColor;
};

// The grid as its painter sees it. Columns are display columns.
class ICellPainterOwner {
public:
    virtual ~ICellPainterOwner() = default;

    // Counts up once a paint pass: what the painter finds once a pass is kept under it.
    virtual std::uint32_t PainterPass() const = 0;
    // Whether any node rows exist; asked at most once a pass.
    virtual bool PainterHasNodes() const = 0;
    virtual CellGridShape PainterShape() const = 0;
    virtual int PainterColWidth(int col) const = 0;
    virtual int PainterRowHeight(int row) const = 0;
    // The cell's rectangle while some of it shows, empty otherwise.
    virtual TRect PainterCellRect(int col, int row) = 0;

    // What a cell's graphic shows: the bitmap of a bitmap, icon, picture or button cell, the
    // indexes of an images cell (nullptr: none); whether a data check box with this text is
    // checked; whether the cell's control takes input.
    virtual const TBitmap* PainterCellBitmap(int col, int row) = 0;
    virtual const std::vector<int>* PainterCellImageIndexes(int col, int row) = 0;
    virtual bool PainterCellChecked(int col, int row, const std::string& text) = 0;
    virtual bool PainterCellEnabled(int col, int row) = 0;
    virtual CellGraphicSettings PainterGraphicSettings() const = 0;
};

// Owned by the grid; main thread only. Every drawing goes to the canvas it is handed.
class CellPainter {
public:
    explicit CellPainter(ICellPainterOwner& owner) noexcept
        : m_owner(owner)
    {
    }
    CellPainter(const CellPainter&) = delete;
    CellPainter& operator=(const CellPainter&) = delete;

    // -- Kept values

    // The text offset inside each cell (left and right, top).
    TPoint TextOffset() const noexcept { return m_textOffset; }
    // The step every font grows by while painting and measuring, -10..10.
    int Zoom() const noexcept { return m_zoom; }
    // Grows the zoom step by delta; false, changing nothing, for 0 or a step outside -10..10.
    bool ZoomBy(int delta) noexcept;
    // Grows the font by the zoom step (to 1 point at the least).
    void ZoomFont(TFont& font) const
    {
        if (m_zoom != 0)
            zoomFont(font);
    }
    // Blinking HTML text in its hidden phase.
    bool BlinkOff() const noexcept { return m_blinkOff; }
    // The blink timer's tick.
    void ToggleBlink() noexcept { m_blinkOff = !m_blinkOff; }
    // The colour of a comment cell's corner mark; clNone for none.
    TColor CommentColor() const noexcept { return m_commentColor; }

    // Whether node rows exist, asked of the grid once a pass.
    bool HasNodes()
    {
        const std::int64_t pass = m_owner.PainterPass();
        if (m_hasNodesPass != pass) {
            m_hasNodes = m_owner.PainterHasNodes();
            m_hasNodesPass = pass;
        }
        return m_hasNodes;
    }

    // -- Measuring

    // The width of text's widest line in the canvas's font.
    static int TextWidth(TCanvas& canvas, std::string_view text);

    // Pixels a cell's graphic takes (before vaFull and haFull fill the cell); radio options are
    // measured in the canvas's font.
    TSize GraphicExtent(TCanvas& canvas, const TCellGraphic& graphic, int col, int row);
    // The size of a cell's text in font (grown by the zoom step here), with the text offset
    // counted twice: HTML as the engine lays it out, plain text by its widest line and its lines;
    // with wrap, words are broken within colWidth less the offsets.
    TSize TextSize(TCanvas& canvas, TFont font, const std::string& text, bool html, bool wrap,
        int colWidth, HTMLPictureSource* pictures);

    // -- Drawing a cell's parts

    // The cell's graphic: at place, or over the whole cell for progress bars, comment marks and
    // rotated text; text is the cell's text.
    void DrawGraphic(TCanvas& canvas, const TCellGraphic& graphic, int col, int row,
        const TRect& cell, const TRect& place, const TCellLook& look, const std::string& text);
    // One check box in rect by style; enabled false draws it greyed.
    void DrawCheckBox(TCanvas& canvas, const TRect& rect, bool checked, bool enabled,
        TControlStyle style, TColor background);
    // The edges of a fixed cell in look; flat leaves the 3-D ones out, and glSoft then draws the
    // fixed lines the options ask for, in lineColor. pressed: a fixed cell held down as a
    // button, sunken in every look.
    void DrawFixedEdges(TCanvas& canvas, const TRect& rect, TGridLook look, bool flat,
        bool vertLines, bool horzLines, TColor lineColor, bool pressed = false) const;
    // A row of a node's span at level (1: its last row) in column 0: a line down from the node's
    // box and a branch to the text. Nothing at level 0.
    void DrawTreeLines(
        TCanvas& canvas, const TRect& rect, int level, int lineWidth, TColor color) const;
    // The background picture in a cell of the kinds background.Cells names: tiled so that tiles
    // join across cells (the rows above the view summed once a pass), or once at its place.
    void DrawBackground(TCanvas& canvas, const TBackGround& background, int col, int row,
        const TRect& rect, bool fixed)
    {
        if (!background.Bitmap.Empty())
            drawBackground(canvas, background, col, row, rect, fixed);
    }
    // The selection's frame on the sides of rect that lie on the selection's edges, and with
    // handle the resizer's square in rect's bottom-right corner.
    void DrawSelectionEdges(TCanvas& canvas, const TRect& rect, bool top, bool bottom, bool left,
        bool right, bool handle) const;
    // The sort indicator centred at (x, y): the glyphs when both are set and no index is shown,
    // else a triangle, with the column's place in the sort index list (indexPos >= 0) beside it.
    void DrawSortGlyph(TCanvas& canvas, int x, int y, int indexPos, bool descending,
        const TBitmap& upGlyph, const TBitmap& downGlyph) const;
    // The ring of the glSoft and glVorn looks inside a single, not flat border of the window
    // (whole): the parent's colour outside (when there is a parent), grey inside.
    void DrawFlatBorder(TCanvas& canvas, const TRect& whole, TGridLook look, bool singleBorder,
        bool flat, std::optional<TColor> parentColor) const;

private:
    void zoomFont(TFont& font) const;
    void drawRadioGroup(TCanvas& canvas, const TCellGraphic& graphic, const TRect& place,
        const std::string& text, bool enabled, const TCellLook& look);
    void drawButton(TCanvas& canvas, const TCellGraphic& graphic, int col, int row,
        const TRect& place, bool flatButton);
    void drawNode(TCanvas& canvas, const TCellGraphic& graphic, const TRect& place,
        TColor background, const TCellNode& node) const;
    void drawProgress(TCanvas& canvas, const TRect& cell, const std::string& text,
        const TCellLook& look, TColor bar, TColor barText) const;
    void drawBackground(TCanvas& canvas, const TBackGround& background, int col, int row,
        const TRect& rect, bool fixed);
    // The height of the rows from first to the top row, with their lines; summed once a pass.
    long long rowsAboveView(int first, int topRow, int lineWidth);

    ICellPainterOwner& m_owner;
    TPoint m_textOffset { 2, 1 };
    int m_zoom = 0;
    bool m_blinkOff = false;
    TColor m_commentColor = clRed;
    std::int64_t m_hasNodesPass = -1; // the pass m_hasNodes was found in
    bool m_hasNodes = false;
    // The rows above the view for background tiles: the pass, first row and top row summed.
    struct TileRows {
        std::int64_t Pass = -1;
        int First = 0;
        int Top = 0;
        bool operator==(const TileRows&) const = default;
    };
    TileRows m_tileRows;
    long long m_tileRowsSum = 0;
};

} // namespace grid
