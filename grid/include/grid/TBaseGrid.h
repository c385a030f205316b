// The base grid's cell model on the layer's string grid: one property object per cell (created
// on first use, owned by the grid, kept in the cell's object slot), merged cells, and the cell
// accessors the program uses. Drawing and keys come with the grid's window.
#pragma once

#include "platform/TCanvas.h"
#include "platform/TStringGrid.h"
#include "platform/Types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace grid {

class TBaseGrid;
class TCellGraphic;

enum TAlignment : std::uint8_t { taLeftJustify, taRightJustify, taCenter };
enum TVAlignment : std::uint8_t { vtaTop, vtaCenter, vtaBottom };

enum TEditorType : std::uint8_t {
    edNormal,
    edSpinEdit,
    edComboEdit,
    edComboList,
    edEditBtn,
    edCheckBox,
    edDateEdit,
    edDateEditUpDown,
    edTimeEdit,
    edButton,
    edDataCheckBox,
    edNumeric,
    edPositiveNumeric,
    edFloat,
    edCapital,
    edMixedCase,
    edPassword,
    edUnitEditBtn,
    edLowerCase,
    edUpperCase,
    edFloatSpinEdit,
    edTimeSpinEdit,
    edDateSpinEdit,
    edNumericEditBtn,
    edFloatEditBtn,
    edCustom,
    edRichEdit,
};

// A colour not set on a cell.
inline constexpr TColor clNoneSet = 0x1FFFFFFF;

// The user's value for a cell: the grid keeps it and hands it back, never frees or reads it.
using TCellObject = void*;

// Per-cell properties. Owned by the grid through the cell; the cell's graphic, when it has one,
// is owned by this object. The user object and a tag value are only kept.
class TCellProperties : public TObject {
public:
    TCellProperties(TBaseGrid* grid, int col, int row);
    ~TCellProperties() override;

    // Property objects alive in the process (main thread only): lets tests find leaks.
    static int LiveCount() noexcept { return s_liveCount; }

    // Copies every published value except the user object (and not the grid, tag or stamp).
    void Assign(const TCellProperties& source);

    TBaseGrid* Grid() const noexcept { return m_grid; }
    int OwnerCol() const noexcept { return m_ownerCol; }
    int OwnerRow() const noexcept { return m_ownerRow; }
    void SetOwner(int col, int row) noexcept { m_ownerCol = col, m_ownerRow = row; }

    TCellObject CellObject() const noexcept { return m_cellObject; }
    void SetCellObject(TCellObject value) noexcept { m_cellObject = value; }

    // The tag holds either the cell's graphic (owned) or a value of the user's.
    std::intptr_t CellTag() const noexcept;
    void SetCellTag(std::intptr_t value);
    TCellGraphic* Graphic() const noexcept { return m_graphic.get(); }
    void SetGraphic(std::unique_ptr<TCellGraphic> graphic);

    TBrushStyle BrushStyle = bsSolid;
    TColor BrushColor() const noexcept { return m_brushColor; }
    void SetBrushColor(TColor value);
    int FontSize = 0;
    TColor FontColor = clNoneSet;
    TFontStyles FontStyle;
    int CellSpanX = -1;
    int CellSpanY = -1;
    int BorderWidth = 0;
    TColor BorderColor = 0;
    TAlignment Alignment = taLeftJustify;
    TVAlignment VAlignment() const noexcept { return m_vAlignment; }
    void SetVAlignment(TVAlignment value);
    std::uint32_t PaintStamp = 0;
    bool WordWrap() const noexcept { return m_wordWrap; }
    void SetWordWrap(bool value);
    bool IsBaseCell = true;
    int NodeLevel = 0;
    TEditorType Editor = edNormal;
    std::string FontName;
    bool ReadOnly = false;
    // The footer row's calculation: 1 sum, 2 average, 3 count, 4 minimum, 5 maximum.
    int CalcType = 0;

private:
    void repaint();

    static inline int s_liveCount = 0;

    TBaseGrid* m_grid;
    int m_ownerCol;
    int m_ownerRow;
    TCellObject m_cellObject = nullptr;
    std::intptr_t m_tagValue = 0;
    std::unique_ptr<TCellGraphic> m_graphic;
    TColor m_brushColor = clNoneSet;
    TVAlignment m_vAlignment = vtaTop;
    bool m_wordWrap = false;
};

using TGetDisplTextEvent
    = std::function<void(TObject& sender, int col, int row, std::string& value)>;

class TBaseGrid : public TStringGrid {
public:
    explicit TBaseGrid(TComponent* owner = nullptr);
    ~TBaseGrid() override;

    // [SECTION] Cell accessors (column first)
    void SetCellObject(int col, int row, TCellObject object);
    // The object of the cell's own properties; creates nothing.
    TCellObject GetCellObject(int col, int row) const noexcept;
    std::string GetCellText(int col, int row) const;
    void SetCellText(int col, int row, std::string value);
    void SetCellTag(int col, int row, std::intptr_t value);
    std::intptr_t GetCellTag(int col, int row) const noexcept;
    // The cell's properties, made when missing; nullptr only for a cell outside the rows.
    TCellProperties* GetCellProperties(int col, int row);
    TCellProperties* FindCellProperties(int col, int row) const noexcept
    {
        return static_cast<TCellProperties*>(Objects(col, row));
    }
    bool HasCellProperties(int col, int row) const noexcept { return Objects(col, row); }
    // Frees the present properties and stores the given ones; the stored object itself is kept.
    void SetCellPropertiesObject(int col, int row, std::unique_ptr<TCellProperties> properties);
    void ClearCellProperties(int col1, int row1, int col2, int row2);
    void ClearAllCellProperties();
    void ClearOneCell(int col, int row);

    // [SECTION] Merged cells
    // The base of the range covering the cell; a cell whose offsets lead nowhere valid is its
    // own base.
    TPoint MergeBaseCell(int col, int row) const noexcept;
    bool IsBaseCellAt(int col, int row, int& baseCol, int& baseRow) const noexcept;
    bool CellIsMerged(int col, int row) const noexcept;
    bool CellSpansColumns(int col, int row) const noexcept;
    bool CellSpansRows(int col, int row) const noexcept;
    TPoint MergeSpan(int col, int row) const noexcept;
    virtual void MergeCells(int col, int row, int colCount, int rowCount);
    virtual void SplitCells(int col, int row);
    bool RowsShareMergedRange(int row1, int row2) const noexcept;

    // [SECTION] Properties
    bool DefaultDrawing() const noexcept { return m_defaultDrawing; }
    void SetDefaultDrawing(bool value) noexcept { m_defaultDrawing = value; }
    int GridLineWidth() const noexcept { return m_gridLineWidth; }
    void SetGridLineWidth(int value);
    TColor GridLineColor() const noexcept { return m_gridLineColor; }
    void SetGridLineColor(TColor value);
    std::uint32_t PaintCounter() const noexcept { return m_paintCounter; }
    // Property objects made for this grid and alive: none means no cell has properties, so
    // moving rows has no owner cells to renumber.
    int PropertyCount() const noexcept { return m_propertyCount; }
    bool LastRowMode() const noexcept { return m_lastRowMode; }
    int RowCountLimit() const noexcept { return m_rowCountLimit; }

    TGetDisplTextEvent OnGetDisplText;

    // Repaints the cell's merged rectangle; nothing without a window.
    virtual void RepaintCell(int col, int row);
    // The rectangle of the merged range covering the cell (the cell's own when unmerged), in
    // client coordinates, while some of the range shows; empty otherwise.
    TRect MergedCellRect(int col, int row);

protected:
    // Painting: each pass counts up PaintCounter first; a merged range is drawn once a pass,
    // by its base, in the rectangle of the whole range, whichever of its cells shows.
    void Paint() override;
    void DrawCell(int col, int row, const TRect& rect, TGridDrawState state) override;
    // The grid draws its own lines, in GridLineColor (grey round fixed cells).
    void DrawCellLines(const TRect& cell, bool fixed) override;
    // Sets the canvas's brush and font for the cell (the grid's font and colour here) and may
    // add gdFixed or gdSelected to state.
    virtual void GetCellLook(int col, int row, TGridDrawState& state);
    // Draws the cell's contents inside rect (lines excluded) after its face was filled.
    virtual void DrawCellText(int col, int row, const TRect& rect, TGridDrawState state);
    // The state of a cell as the layer's paint would give it.
    TGridDrawState CellDrawState(int col, int row);

    virtual bool CellDrawsFixed(int col, int row);
    virtual int GetCellIndent(int row);
    virtual bool HasNodeColumn();
    virtual void LastRowChanged();
    virtual void GetDisplayText(int col, int row, std::string& value) const;

    bool SelectCell(int col, int row) override;
    void ReleaseCellObject(TObject* object) override;

    void SetLastRowMode(bool value) noexcept { m_lastRowMode = value; }
    // The canvas cells are drawn on: the grid's own, or another control's while a
    // CellCanvasScope lasts (the footer panel drawing the last row).
    TCanvas& CellCanvas() noexcept { return m_cellCanvas ? *m_cellCanvas : Canvas(); }
    class CellCanvasScope {
    public:
        CellCanvasScope(TBaseGrid& grid, TCanvas& canvas) noexcept
            : m_grid(grid)
            , m_before(grid.m_cellCanvas)
        {
            grid.m_cellCanvas = &canvas;
        }
        CellCanvasScope(const CellCanvasScope&) = delete;
        CellCanvasScope& operator=(const CellCanvasScope&) = delete;
        ~CellCanvasScope() { m_grid.m_cellCanvas = m_before; }

    private:
        TBaseGrid& m_grid;
        TCanvas* m_before;
    };
    // Draws the cell at rect of CellCanvas as the grid draws it, ignoring last-row mode and
    // merges; rect's left is the cell's x in the grid.
    void DrawFooterCell(int col, int row, const TRect& rect);
    void SetRowCountLimit(int value) noexcept { m_rowCountLimit = value; }
    // The stored text of the cell's merge base, without the display hook.
    std::string_view StoredText(int col, int row) const noexcept
    {
        const TCellProperties* p = FindCellProperties(col, row);
        if (!p || p->IsBaseCell)
            return Cells(col, row);
        const TPoint base = MergeBaseCell(col, row);
        return Cells(base.X, base.Y);
    }

private:
    friend class TCellProperties;

    // The rectangle of the range (base, span) from the rectangle of one of its cells.
    TRect rangeRect(int col, int row, const TRect& cellRect, TPoint base, TPoint span);
    void drawRange(int col, int row, TRect rect, TGridDrawState state);

    bool m_defaultDrawing = false;
    int m_propertyCount = 0;
    int m_gridLineWidth = 1;
    TColor m_gridLineColor = 0xC0C0C0;
    std::uint32_t m_paintCounter = 0;
    bool m_lastRowMode = false;
    int m_rowCountLimit = 0;
    TCanvas* m_cellCanvas = nullptr;
};

} // namespace grid
