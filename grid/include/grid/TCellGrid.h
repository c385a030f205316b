// TCellGrid: the grid control's facade. It carries every name the grid is known by: settings
// (a getter and a setter where a change repaints or recomputes), the built-in answers to
// cell-level questions with the events that have the last word, cell graphics and typed values,
// hidden rows and columns with nodes, row and column operations, sorting, the filter and footer,
// and painting. It decides the order of things; the state of each concern with a life of its own
// is an object it owns (docs/big-controls.md), reached through a private owner interface where
// the object must ask the grid something.
//
// Index (public)
//   [SECTION] Errors and events
//   [SECTION] Life, settings and update counter
//   [SECTION] Cell questions (built-in answer, then the event)
//   [SECTION] Cell graphics, check boxes, typed values
//   [SECTION] Editing
//   [SECTION] Hidden rows and columns, nodes
//   [SECTION] Sorting
//   [SECTION] Row and column operations
//   [SECTION] Filter and footer
//   [SECTION] Aggregates and automatic sizing
//   [SECTION] Painting
//   [SECTION] Keys and messages
//   [SECTION] Mouse
//   [SECTION] Sizing, wheel and moving
//   [SECTION] Clipboard and cell streams
//   [SECTION] Import
//   [SECTION] Drag and drop
//   [SECTION] Footer panel and hint window
//
// Private blocks, one per concern, with the file that holds its code and the object it owns:
//   Life (TCellGridLife.cpp), Components, Settings (TCellGridSettings.cpp), Update counter,
//   Lookup by typing (TCellGridView.cpp), Hidden rows and columns (TCellGridHidden.cpp,
//   HiddenRowStore), Row and column operations (TCellGridRows.cpp), Sorting (TCellGridSort.cpp,
//   GridSorter), Filter (TCellGridFilter.cpp, GridFilter), Selection (TCellGridSelection.cpp,
//   GridSelection), Editing (TCellGridEdit.cpp, GridEditor), Painting (TCellGridPaint.cpp,
//   CellPainter), Rich text (TCellGridPaint.cpp, RichTextPainter), Keys and messages
//   (TCellGridKeys.cpp, TCellGridTimer.cpp; the message switch in TCellGridMessages.cpp), Mouse
//   (TCellGridMouse.cpp, TCellGridHints.cpp), Sizing and moving (TCellGridSizing.cpp,
//   TArrowWindow), Wheel and panning (TCellGridWheel.cpp, GridPointer), Aggregates and automatic
//   sizing (TCellGridSize.cpp; the auto-merge list in TCellGridRows.cpp), Clipboard and cell
//   streams (TCellGridClipboard.cpp, GridClipboard), Import (TCellGridImport.cpp, GridImport), Drag
//   and drop (TCellGridDrag.cpp, GridDragDrop), Footer panel and hint window
//   (TCellGridFooter.cpp, TFooterPanel, THTMLHintWindow).
#pragma once

#include "grid/ArrowWindow.h"
#include "grid/CellPainter.h"
#include "grid/FooterPanel.h"
#include "grid/GridEditor.h"
#include "grid/GridFilter.h"
#include "grid/GridPointer.h"
#include "grid/GridSelection.h"
#include "grid/GridSettings.h"
#include "grid/HiddenRowStore.h"
#include "grid/PictureContainer.h"
#include "grid/RichTextPainter.h"
#include "grid/TBaseGrid.h"
#include "grid/TCellGraphic.h"
#include "grid/TIntList.h"
#include "platform/DataLimits.h"
#include "platform/DateTime.h"
#include "platform/Exceptions.h"
#include "platform/TImageList.h"
#include "platform/TStringList.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TComboBox;
class TStream;

struct DrawHTMLTextResult;

namespace grid {

// ---------------------------------------------------------------------------------------------
// [SECTION] Errors and events

OV_DECLARE_EXCEPTION(ECellGridError, Exception, "Cell grid error");

using TGridFormatEvent = std::function<void(
    TObject& sender, int col, TSortStyle& style, std::string& prefix, std::string& suffix)>;
using TGetCheckEvent = std::function<void(TObject& sender, int col, int row, std::string& value)>;
using TCanEditCellEvent = std::function<void(TObject& sender, int row, int col, bool& canEdit)>;
using TIsFixedCellEvent = std::function<void(TObject& sender, int row, int col, bool& isFixed)>;
using TGetEditorTypeEvent
    = std::function<void(TObject& sender, int col, int row, TEditorType& editor)>;
using TCheckBoxClickEvent = std::function<void(TObject& sender, int col, int row, bool state)>;
using TNodeClickEvent = std::function<void(TObject& sender, int row, int rowReal)>;
using TGridProgressEvent = std::function<void(TObject& sender, int progress)>;
using TCustomCompareEvent = std::function<void(
    TObject& sender, const std::string& str1, const std::string& str2, int& res)>;
using TRawCompareEvent
    = std::function<void(TObject& sender, int col, int row1, int row2, int& res)>;
enum TCellBorder : std::uint8_t { cbTop, cbLeft, cbRight, cbBottom };
class TEditLink;
class CellControlEditor;
class TGridSpin;
class TControlEdit;
class TControlCombo;
class TCellInplaceEdit;
class TPopupButton;
class GridClipboard;
struct TPasteResult;
class GridImport;
class GridDragDrop;
class TFooterPanel;
class THTMLHintWindow;
using TGetEditorPropEvent = std::function<void(TObject& sender, int col, int row, TEditLink* link)>;
using TRowChangingEvent = std::function<void(TObject& sender, int oldRow, int newRow, bool& allow)>;
using TColChangingEvent = std::function<void(TObject& sender, int oldCol, int newCol, bool& allow)>;
using TCellChangingEvent = std::function<void(
    TObject& sender, int oldRow, int oldCol, int newRow, int newCol, bool& allow)>;
using TDblClickCellEvent = std::function<void(TObject& sender, int row, int col)>;
using TClipboardEvent = std::function<void(TObject& sender, bool& allow)>;
using TClipboardBeforePasteCellEvent
    = std::function<void(TObject& sender, int col, int row, std::string& value, bool& allow)>;
using TSpinClickEvent = std::function<void(TObject& sender, int col, int row, int value, bool up)>;
using TFloatSpinClickEvent
    = std::function<void(TObject& sender, int col, int row, double value, bool up)>;
using TDateTimeSpinClickEvent
    = std::function<void(TObject& sender, int col, int row, TDateTime value, bool up)>;
using TEllipsClickEvent
    = std::function<void(TObject& sender, int col, int row, std::string& value)>;
using TButtonClickEvent = std::function<void(TObject& sender, int col, int row)>;
using TCanAddRowEvent = std::function<void(TObject& sender, bool& canAdd)>;
using TAutoAddRowEvent = std::function<void(TObject& sender, int row)>;
using TAutoInsertColEvent = std::function<void(TObject& sender, int col)>;
using TCellValidateEvent
    = std::function<void(TObject& sender, int col, int row, std::string& value, bool& valid)>;
using TCellsChangedEvent = std::function<void(TObject& sender, const TRect& r)>;
using TGetEditMaskEvent
    = std::function<void(TObject& sender, int col, int row, std::string& value)>;
using TControlEditDoneEvent = std::function<void(
    TObject& sender, int row, int col, const std::string& ctrlId, const std::string& value)>;

using TCellBorders = EnumSet<TCellBorder>;
using TGridColorEvent = std::function<void(
    TObject& sender, int row, int col, TGridDrawState state, TBrush& brush, TFont& font)>;
using TGridHintEvent = std::function<void(TObject& sender, int row, int col, std::string& hint)>;
using TGridAlignEvent = std::function<void(
    TObject& sender, int row, int col, TAlignment& hAlign, TVAlignment& vAlign)>;
using TGridBorderEvent
    = std::function<void(TObject& sender, int row, int col, TPen& pen, TCellBorders& borders)>;
using TUpdateColumnSizeEvent = std::function<void(TObject& sender, int col, int& width)>;
using TEndColumnSizeEvent = std::function<void(TObject& sender, int col)>;
using TScrollHintEvent = std::function<void(TObject& sender, int row, std::string& hint)>;
using TIsPasswordCellEvent
    = std::function<void(TObject& sender, int row, int col, bool& isPassword)>;
using TIsPlainTextCellEvent = std::function<void(TObject& sender, int col, int row, bool& plain)>;
using TGridBorderPropEvent = std::function<void(
    TObject& sender, int row, int col, TPen& left, TPen& top, TPen& right, TPen& bottom)>;
using TCustomCellDrawEvent = std::function<void(TObject& sender, TCanvas& canvas, int col, int row,
    TGridDrawState state, const TRect& rect, bool printing)>;

// Keys and messages.
using TCanInsertRowEvent = std::function<void(TObject& sender, int row, bool& canInsert)>;
using TAutoInsertRowEvent = std::function<void(TObject& sender, int row)>;
using TCanDeleteRowEvent = std::function<void(TObject& sender, int row, bool& canDelete)>;
using TAutoDeleteRowEvent = std::function<void(TObject& sender, int row)>;
// index: the option chosen.
using TRadioClickEvent = std::function<void(TObject& sender, int col, int row, int index)>;

// Mouse.
using TClickCellEvent = std::function<void(TObject& sender, int row, int col)>;
// autoHandle comes preset true; false leaves the anchor to the handler.
using TAnchorClickEvent = std::function<void(
    TObject& sender, int row, int col, const std::string& anchor, bool& autoHandle)>;
using TAnchorEvent
    = std::function<void(TObject& sender, int row, int col, const std::string& anchor)>;
// anchor: the hint shown, changeable.
using TAnchorHintEvent
    = std::function<void(TObject& sender, int row, int col, std::string& anchor)>;
using TControlClickEvent = std::function<void(TObject& sender, int row, int col,
    const std::string& ctrlId, const std::string& ctrlType, const std::string& ctrlValue)>;
// The handler fills values, and may make the combo editable or change its drop-down count.
using TControlComboListEvent = std::function<void(TObject& sender, int row, int col,
    const std::string& ctrlId, const std::string& ctrlType, const std::string& ctrlValue,
    std::vector<std::string>& values, bool& edit, int& dropCount)>;
using TClickSortEvent = std::function<void(TObject& sender, int col)>;
using TCanSortEvent = std::function<void(TObject& sender, int col, bool& doSort)>;
using TComboChangeEvent = std::function<void(
    TObject& sender, int col, int row, int itemIndex, const std::string& selection)>;
using TComboObjectChangeEvent = std::function<void(TObject& sender, int col, int row, int itemIndex,
    const std::string& selection, TObject* object)>;

// Sizing, wheel and moving.
using TColumnSizeEvent = std::function<void(TObject& sender, int col, bool& allow)>;
using TRowSizeEvent = std::function<void(TObject& sender, int row, bool& allow)>;
using TEndRowSizeEvent = std::function<void(TObject& sender, int row)>;
using TColumnMoveEvent = std::function<void(TObject& sender, int fromCol, int toCol, bool& allow)>;
using TRowMoveEvent = std::function<void(TObject& sender, int fromRow, int toRow, bool& allow)>;
// Which way a middle-button press pans; ipVertical first, as the default.
enum TIntelliPan : std::uint8_t { ipVertical, ipHorizontal, ipBoth, ipNone };

// Drag and drop: data is the dragged or dropped text (a file's path for a dropped file).
using TOleDragDropEvent
    = std::function<void(TObject& sender, int row, int col, const std::string& data, bool& allow)>;
using TOleDragStartEvent = std::function<void(TObject& sender, int row, int col)>;
using TOleDragOverEvent = std::function<void(TObject& sender, int row, int col, bool& allow)>;
using TOleDragStopEvent = std::function<void(TObject& sender, int oleEffect)>;
using TOleDropColEvent = std::function<void(TObject& sender, int row, int col, int dropCol)>;
using TOleDroppedEvent = std::function<void(TObject& sender, const TGridRect& rect)>;

// What a picture cell shows: its bitmap (ctBitmap), its icon (ctIcon) or its index into
// GridImages (ctImageList); nothing, index -1, for any other cell.
struct TCellPicture {
    TBitmap* Bitmap = nullptr;
    TBitmap* Icon = nullptr;
    int ImageIndex = -1;
};

// ---------------------------------------------------------------------------------------------
// [SECTION] Life, settings and update counter

class TCellGrid : public TBaseGrid {
public:
    explicit TCellGrid(TComponent* owner = nullptr);
    ~TCellGrid() override;

    TSortSettings SortSettings;
    TFloatingFooter FloatingFooter;
    TFilter Filter;
    TCellNode CellNode;
    TNavigation Navigation;
    TMouseActions MouseActions;
    TSizeWhileTyping SizeWhileTyping;
    TColumnSize ColumnSize;
    TDragDropSettings DragDropSettings;
    THTMLSettings HTMLSettings;
    bool EnableWheel = true;
    bool IntelliZoom = true;
    bool HideFocusRect = false;
    bool FixedAsButtons = false;
    TColor HintColor = clInfoBk;
    // The grid grows and shrinks with its owner form.
    bool SizeWithForm = false;
    // Heights are cut to whole rows.
    bool IntegralHeight = false;
    // Scroll bars: the standard ones always; the style, colour and width are stored only.
    TScrollType ScrollType = ssNormal;
    TColor ScrollColor = clNoneSet;
    int ScrollWidth = 16;
    bool ScrollProportional = false;
    bool ScrollSynch = false;
    TScrollHintType ScrollHints = shNone;
    TPrintSettings PrintSettings;
    bool Hovering = false;

    // Settings that change what is drawn, each read by its getter and changed only by its
    // setter, which repaints the whole grid where the value changed: URLColor and URLFull only
    // while URLShow, Bands' colours only while the bands are active, WordWrap not while an
    // update is in progress; ControlLook and BackGround on every set; ActiveCellFont and
    // FixedFont on any change; RowIndicator only the current row's indicator cell.
    TColor SelectionColor() const noexcept { return m_selectionColor; }
    void SetSelectionColor(TColor value) { setAndRepaint(m_selectionColor, value); }
    TColor SelectionTextColor() const noexcept { return m_selectionTextColor; }
    void SetSelectionTextColor(TColor value) { setAndRepaint(m_selectionTextColor, value); }
    // A line round the selection, and a handle at its bottom-right corner.
    bool SelectionRectangle() const noexcept { return m_selectionRectangle; }
    void SetSelectionRectangle(bool value) { setAndRepaint(m_selectionRectangle, value); }
    bool SelectionResizer() const noexcept { return m_selectionResizer; }
    void SetSelectionResizer(bool value) { setAndRepaint(m_selectionResizer, value); }
    bool ShowSelection() const noexcept { return m_showSelection; }
    void SetShowSelection(bool value) { setAndRepaint(m_showSelection, value); }
    // The current cell's row and column headers in ActiveCellColor and ActiveCellFont.
    bool ActiveCellShow() const noexcept { return m_activeCellShow; }
    void SetActiveCellShow(bool value) { setAndRepaint(m_activeCellShow, value); }
    TColor ActiveCellColor() const noexcept { return m_activeCellColor; }
    void SetActiveCellColor(TColor value) { setAndRepaint(m_activeCellColor, value); }
    const TFont& ActiveCellFont() const noexcept { return m_activeCellFont; }
    void SetActiveCellFont(const TFont& value) { m_activeCellFont.Assign(value); }
    const TFont& FixedFont() const noexcept { return m_fixedFont; }
    void SetFixedFont(const TFont& value) { m_fixedFont.Assign(value); }
    // Texts that are addresses are drawn as links; without URLFull their scheme is left out.
    bool URLShow() const noexcept { return m_urlShow; }
    void SetURLShow(bool value) { setAndRepaint(m_urlShow, value); }
    TColor URLColor() const noexcept { return m_urlColor; }
    void SetURLColor(TColor value);
    bool URLFull() const noexcept { return m_urlFull; }
    void SetURLFull(bool value);
    bool AutoSize() const noexcept { return m_autoSize; }
    void SetAutoSize(bool value) { setAndRepaint(m_autoSize, value); }
    // No 3-D frame and no 3-D fixed-cell edges.
    bool Flat() const noexcept { return m_flat; }
    void SetFlat(bool value) { setAndRepaint(m_flat, value); }
    TVAlignment VAlignment() const noexcept { return m_vAlignment; }
    void SetVAlignment(TVAlignment value) { setAndRepaint(m_vAlignment, value); }
    bool WordWrap() const noexcept { return m_wordWrap; }
    void SetWordWrap(bool value);
    // A marker in the first fixed column of the current row; empty for none.
    const TBitmap& RowIndicator() const noexcept { return m_rowIndicator; }
    void SetRowIndicator(const TBitmap& value);
    const TControlLook& ControlLook() const noexcept { return m_controlLook; }
    void SetControlLook(const TControlLook& value);
    const TBands& Bands() const noexcept { return m_bands; }
    void SetBands(const TBands& value);
    const TBackGround& BackGround() const noexcept { return m_backGround; }
    void SetBackGround(const TBackGround& value);

    // Header texts. ColumnHeaders go into row 0, one per column, while there are fixed rows,
    // after the old ones there are cleared; RowHeaders go into column 0, one per row (column 0
    // is not cleared first: it may hold the program's data). "\n" in a text is a line break.
    // Every set rewrites its headers. LookupItems are kept for the editors.
    const TStringList& ColumnHeaders() const noexcept { return m_columnHeaders; }
    void SetColumnHeaders(const TStringList& value) { m_columnHeaders.Assign(value); }
    const TStringList& RowHeaders() const noexcept { return m_rowHeaders; }
    void SetRowHeaders(const TStringList& value) { m_rowHeaders.Assign(value); }
    const TStringList& LookupItems() const noexcept { return m_lookupItems; }
    // nullptr leaves the list as it is.
    void SetLookupItems(const TStringList* value);
    // The height the setter gave every fixed row (the default row height until set).
    int FixedRowHeight() const noexcept { return m_fixedRowHeight; }
    void SetFixedRowHeight(int value);
    // The width of column 0; a change sizes every fixed column.
    int FixedColWidth() const noexcept { return ColWidths(0); }
    void SetFixedColWidth(int value);
    // Whether the theme service drew themed controls when the grid was made; read once.
    bool Themed() const noexcept { return m_themed; }

    // Column ACol (-1: the last) takes the client width the other columns leave, with
    // ColumnSize.Stretch; the default width when they leave none.
    void StretchColumn(int col);
    // Moves the current cell to the cell and centres it in the view where it lay outside.
    void ScrollInView(int col, int row);
    void InvalidateCell(int col, int row);
    void InvalidateRow(int row);
    // The hint shown while the bar's thumb is dragged to pos (in the bar's range): "Row : n"
    // or "Col : n" with the row (column) that position brings to the top (left), through
    // OnScrollHint; "" where ScrollHints leaves the bar without one.
    std::string ScrollHintText(int bar, int pos);
    // The first row from FixedRows whose text in the sort column begins with text (ignoring
    // case); -1 when none or with fewer than 2 rows.
    int SearchIncremental(std::string_view text);
    // The cell's text as the lookup and copies take it: a rich text's plain text, any other
    // text as it is.
    std::string GetCellPlainText(int col, int row);
    const std::string& LookupText() const noexcept { return m_lookup; }

    TUpdateColumnSizeEvent OnUpdateColumnSize;
    TEndColumnSizeEvent OnEndColumnSize;
    TScrollHintEvent OnScrollHint;

    std::string CheckTrue = "Y";
    std::string CheckFalse = "N";
    std::string FloatFormat = "%.2f";
    bool EnableHTML = true;
    bool FixedRowAlways = false;
    bool FixedColAlways = false;

    // The counts as the grid sets them: RowCount also bounds the display hook (RowCountLimit),
    // and with the "always" flags one fixed row (column) stays once there are two.
    void SetRowCount(int value);
    void SetColCount(int value);
    // Every row's height; a footer panel showing takes the new height too.
    void SetDefaultRowHeight(int value);

    // Fixed counts read 1 when 0 and the "always" flag is set.
    int FixedRows() const noexcept;
    int FixedCols() const noexcept;

    // The update counter brackets bulk changes; painting resumes with one full repaint.
    void BeginUpdate() noexcept { ++m_updateCount; }
    void EndUpdate();
    void ResetUpdate() noexcept { m_updateCount = 0; }
    int UpdateCount() const noexcept { return m_updateCount; }

    void SetBounds(int left, int top, int width, int height) override;
    // Components the grid refers to, never owns: each reference is cleared when its component
    // is freed.
    TImageList* GridImages() const noexcept { return m_gridImages; }
    void SetGridImages(TImageList* value) { link(m_gridImages, value); }
    TPictureContainer* PictureContainer() const noexcept { return m_pictureContainer; }
    void SetPictureContainer(TPictureContainer* value) { link(m_pictureContainer, value); }
    TCellGridCheck* CellChecker() const noexcept { return m_cellChecker; }
    void SetCellChecker(TCellGridCheck* value) { link(m_cellChecker, value); }
    // The pictures the HTML engine draws in this grid's cells.
    THTMLPictureCache& PictureCache() noexcept { return m_pictureCache; }
    HTMLPictureSource& Pictures() noexcept { return m_pictureSource; }

    // Column widths kept between runs, in the INI file ColumnSizeFileName names, under
    // ColumnSize.Section as "Col0", "Col1", ... Nothing without a Key and a Section.
    void SaveColumnSizes();
    void LoadColumnSizes();
    // Key itself when it is an absolute path (or with clIniFile), otherwise a file named after
    // Key in the program's configuration folder.
    std::string ColumnSizeFileName() const;

    // ---------------------------------------------------------------------------------------------
    // [SECTION] Cell questions (built-in answer, then the event)

    // The brush and font a cell is painted with: the active cell's header look, then the cell's
    // own properties, then OnGetCellColor, which sees both.
    virtual void GetCellColor(int col, int row, TGridDrawState state, TBrush& brush, TFont& font);
    virtual void GetCellHint(int col, int row, std::string& hint);
    virtual void GetCellAlignment(int col, int row, TAlignment& hAlign, TVAlignment& vAlign);
    virtual void GetCellBorder(int col, int row, TPen& pen, TCellBorders& borders);
    virtual bool IsPasswordCell(int col, int row);
    // A plain-text cell shows, sizes, hints, sorts and edits its text as it is, whatever it
    // starts with or holds: no HTML (so no links or pictures either), no rich text. For texts the
    // program takes from its user or from files rather than writing itself. No cell is by
    // default; OnIsPlainTextCell has the last word.
    virtual bool IsPlainTextCell(int col, int row);
    TGridColorEvent OnGetCellColor;
    TGridHintEvent OnGridHint;
    TGridAlignEvent OnGetAlignment;
    TGridBorderEvent OnGetCellBorder;
    TIsPasswordCellEvent OnIsPasswordCell;
    TIsPlainTextCellEvent OnIsPlainTextCell;

    virtual void GetCellFormat(
        int col, TSortStyle& style, std::string& prefix, std::string& suffix);
    virtual TEditorType GetCellEditor(int col, int row);
    virtual bool IsFixedCell(int col, int row, bool isFixed);
    virtual bool CanEditCell(int col, int row);
    virtual std::string GetCheckTrue(int col, int row);
    virtual std::string GetCheckFalse(int col, int row);

    TGridFormatEvent OnGetFormat;
    TGetEditorTypeEvent OnGetEditorType;
    TIsFixedCellEvent OnIsFixedCell;
    TCanEditCellEvent OnCanEditCell;
    TGetCheckEvent OnGetCheckTrue;
    TGetCheckEvent OnGetCheckFalse;
    TCheckBoxClickEvent OnCheckBoxClick;

    // ---------------------------------------------------------------------------------------------
    // [SECTION] Cell graphics, check boxes, typed values

    TCellGraphic* CreateCellGraphic(int col, int row);
    bool RemoveCellGraphic(int col, int row);
    virtual TCellGraphic* GetCellGraphic(int col, int row) const;
    virtual TCellType GetCellType(int col, int row) const;

    void AddCheckBox(int col, int row, bool state, bool data);
    void RemoveCheckBox(int col, int row);
    bool HasCheckBox(int col, int row) const;
    bool HasCheckBoxOrRadio(int col, int row) const;
    // The state of the cell's own check box; false (state untouched) for any other cell.
    bool GetCheckBoxState(int col, int row, bool& state);
    // Check boxes only: a plain box takes the state, a data box its true or false text.
    void SetCheckBoxState(int col, int row, bool state);
    virtual bool ToggleCheckBox(int col, int row, bool askCanEdit);

    // A radio group over the options, the selected one by index (-1: by the cell's text).
    void AddRadio(int col, int row, std::vector<std::string> options, int index);
    bool IsRadioCell(int col, int row) const;
    const std::vector<std::string>* GetRadioOptions(int col, int row) const;
    bool GetRadioIndex(int col, int row, int& index) const;
    void ToggleRadio(int col, int row, bool askCanEdit);
    bool IsButtonCell(int col, int row) const;
    bool GetCellComment(int col, int row, std::string& comment) const;
    void GetCellErrorRange(int col, int row, int& from, int& length) const;
    bool GetCellRotation(int col, int row, int& angle) const;

    // Bitmaps and icons beside the text (icons are bitmaps in this program). Add shows the
    // caller's object, which must outlive the cell's graphic; Create makes one the cell owns
    // (nullptr for a cell outside the rows). Remove takes only a graphic of its own kind.
    void AddBitmap(int col, int row, TBitmap* bitmap, bool transparent, TCellHAlign hAlign,
        TCellVAlign vAlign);
    TBitmap* CreateBitmap(
        int col, int row, bool transparent, TCellHAlign hAlign, TCellVAlign vAlign);
    void RemoveBitmap(int col, int row);
    void AddIcon(int col, int row, TBitmap* icon, TCellHAlign hAlign, TCellVAlign vAlign);
    TBitmap* CreateIcon(int col, int row, TCellHAlign hAlign, TCellVAlign vAlign);
    void RemoveIcon(int col, int row);
    // The image indexes of a ctImages cell, else nullptr.
    TIntList* GetCellImages(int col, int row) const;
    // The room the cell's graphic takes, (0, 0) without one: a bitmap's or icon's size, an image
    // of GridImages, ControlLook.CheckSize square, a radio group's options in the grid's font,
    // a row or column of images, a picture fitted to the cell less its margin, a button's packed
    // size; vaFull (haFull) takes the cell's whole height (width).
    virtual TPoint GetCellGraphicSize(int col, int row);
    // A button's rectangle in client coordinates: the cell's origin moved by the button's place,
    // the button's size (vaFull and haFull: the cell's). Empty for any other cell and while the
    // cell does not show.
    TRect GetCellControlRect(int col, int row);

    // Raises ECellGridError when the text is no whole integer ("" reads 0).
    int IntegerCells(int col, int row) const;
    void SetIntegerCells(int col, int row, int value);
    // Raises ECellGridError when the text is no number ("" reads 0).
    double FloatCells(int col, int row) const;
    void SetFloatCells(int col, int row, double value);
    void SetDateCells(int col, int row, TDateTime value);
    // The value written by FloatFormat ("%.Nf", "%f", "%e", "%g", with text around).
    std::string FormatFloat(double value) const;

    // ---------------------------------------------------------------------------------------------
    // [SECTION] Editing (TCellGridEdit.cpp, GridEditor; control editors TCellGridEditors.cpp)
    //
    // An edit starts when CanEditShow allows the editor over the current cell: the in-place text
    // editor for the text types, a control editor (CellControlEditor) for the others, the link
    // for edCustom. The in-place editor writes every change into the cell; the others write once,
    // through EditorToCell, when the text changed. Every edit ends with one OnEditingDone.

    // Whether an edit runs (set when it starts, cleared by EditorToCell and EndControlEdit).
    bool EditActive() const noexcept;
    // A number that changes with every edit started; a late call from an editor of an earlier
    // edit finds it changed.
    std::uint32_t EditSerial() const noexcept;
    // The editor type of the running edit (edNormal when none runs).
    TEditorType EditorType() const noexcept;
    // The text the current cell had when the running edit started (Escape restores it).
    const std::string& SavedCellText() const noexcept;
    // Shows the control editor of EditorType over (col, row); the pending key goes to it.
    void ShowControlEditor(int col, int row);
    // Closes the control editor and writes its text into (col, row) when it changed; clears
    // EditActive and fires OnEditingDone.
    void EditorToCell(int col, int row);
    // Ends an open cell edit: EditorToCell on the current cell, then reselects it.
    virtual void EndControlEdit();
    // Whether the value an edit ends with may go into the cell: OnCellValidate has the last word.
    // Only a running edit is validated; with none running every value is valid.
    virtual bool ValidateCell(const std::string& value);
    // A key a control editor hands back: the edit ends, Tab and the arrows move the grid, Return
    // advances. With no edit running it only focuses the grid.
    void HandleEditorKey(WORD key, TShiftState shift);
    // Moves the edit to the next (or previous) cell as Navigation says, adding a row or column
    // at the end where Navigation.AdvanceInsert allows it.
    void AdvanceEditCell(int col, int row, bool forward, bool showEditor, bool always);
    void DoEditingDone();
    // Writes a value an editor ends with into the cell (display column, as SetCellText).
    virtual void SetCellValue(int col, int row, const std::string& value);
    // Puts SavedCellText back into the current cell.
    virtual void RestoreCellText();
    // Whether (col, row) lies in a footer row, a right fixed column or is a fixed cell.
    virtual bool IsOutsideCells(int col, int row);

    // The longest text, in characters, a text editor of the grid takes (0: no limit).
    int MaxEditLength() const noexcept;
    void SetMaxEditLength(int value);
    char32_t PasswordChar() const noexcept;
    void SetPasswordChar(char32_t value);
    bool ExcelStyleDecimalSeparator() const noexcept;
    void SetExcelStyleDecimalSeparator(bool value);
    // Typing in the in-place editor completes the text from LookupItems (the first entry that
    // begins with it, ignoring case unless LookupCaseSensitive), the added part selected; with
    // LookupHistory each edit's text joins LookupItems when it ends.
    bool Lookup = false;
    bool LookupCaseSensitive = false;
    bool LookupHistory = false;
    // The link edCustom cells edit through; not owned.
    TEditLink* EditLink() const noexcept;
    void SetEditLink(TEditLink* value);
    // The control editor of a type, made on first use; nullptr for the in-place types, edCustom
    // and edDataCheckBox.
    CellControlEditor* ControlEditor(TEditorType type);
    // The spin edit the four spin types edit with (made on first use), for the owner to set its
    // range and steps; the settings hold for every later spin edit.
    TGridSpin& SpinEdit();
    // The grid's in-place text editor; nullptr until it first shows.
    TCellInplaceEdit* GetInplaceEditor() const noexcept;
    // The edit mask of a cell (real column) in the class library's mask language, "" for none;
    // OnGetEditMask has the last word. The in-place editor takes it as a Qt input mask.
    virtual std::string GetEditMask(int col, int row);
    TGetEditMaskEvent OnGetEditMask;

    TGetEditorPropEvent OnGetEditorProp;
    TNotifyEvent OnEditingDone;
    TRowChangingEvent OnRowChanging;
    TColChangingEvent OnColChanging;
    TCellChangingEvent OnCellChanging;
    TDblClickCellEvent OnDblClickCell;
    TClipboardBeforePasteCellEvent OnClipboardBeforePasteCell;
    TClipboardEvent OnClipboardPaste;
    TClipboardEvent OnClipboardCopy;
    TClipboardEvent OnClipboardCut;
    TSpinClickEvent OnSpinClick;
    TFloatSpinClickEvent OnFloatSpinClick;
    TDateTimeSpinClickEvent OnTimeSpinClick;
    TDateTimeSpinClickEvent OnDateSpinClick;
    TEllipsClickEvent OnEllipsClick;
    TButtonClickEvent OnButtonClick;
    TCanAddRowEvent OnCanAddRow;
    TAutoAddRowEvent OnAutoAddRow;
    TAutoInsertColEvent OnAutoInsertCol;
    TCellValidateEvent OnCellValidate;
    TCellsChangedEvent OnCellsChanged;
    TNotifyEvent OnRichEditSelectionChange;
    TControlEditDoneEvent OnControlEditDone;

    // The editors of the HTML form controls in cells (TCellGridEditors.cpp). A click on an "EDIT"
    // or "COMBO" control opens one over rect (client coordinates) with the control's value; when
    // it closes with a value, that goes into the control's VALUE in the cell text (real column)
    // and OnControlEditDone fires. Escape closes it with nothing written. An open one closes
    // with its value when another opens.
    void ShowControlEdit(
        int col, int row, const std::string& ctrlId, const TRect& rect, const std::string& value);
    void ShowControlCombo(int col, int row, const std::string& ctrlId, const TRect& rect,
        const std::string& value, const std::vector<std::string>& values, bool editable,
        int dropCount);
    // The editors made so far; nullptr before the first use.
    TControlEdit* ControlEditBox() const noexcept { return m_controlEdit; }
    TControlCombo* ControlComboBox() const noexcept { return m_controlCombo; }
    // The floating button face the grid keeps with its editor controls: made on first use,
    // hidden, and freed with the grid.
    TPopupButton& PopupButton();

    // ---------------------------------------------------------------------------------------------
    // [SECTION] Hidden rows and columns, nodes

    // Display and real columns over the column visibility flags (columns from 512 on are always
    // visible).
    int RealColIndex(int col) const noexcept;
    int DisplColIndex(int col) const noexcept;
    int RealCurrentCol() const noexcept { return RealColIndex(Col()); }
    int HiddenColCount() const noexcept { return m_hiddenColCount; }
    // Moves a visible column's cells past ColCount (hidden columns live there, in real order) and
    // back. Columns are real.
    void HideColumn(int col);
    void UnHideColumn(int col);
    bool IsHiddenColumn(int col) const noexcept;

    int RealRowIndex(int row) const noexcept { return m_hidden.RealRowIndex(row); }
    int DisplRowIndex(int row) const noexcept { return m_hidden.DisplRowIndex(row); }
    bool IsHiddenRow(int row) const noexcept { return m_hidden.Contains(row); }
    int NumHiddenRows() const noexcept { return m_hidden.Count(); }
    const HiddenRowStore& HiddenRows() const noexcept { return m_hidden; }
    // Real rows. Rows travel whole; a range partly hidden is hidden (shown) row by row.
    void HideRows(int fromRow, int toRow);
    void UnHideRows(int fromRow, int toRow);
    void UnHideAllRows();

    // A node row carries a node graphic in column 0; span 0 reaches to the next node row.
    void AddNode(int row, int span);
    void RemoveNode(int row);
    bool IsNodeRow(int row) const;
    bool GetNodeState(int row) const;
    int GetNodeSpan(int row) const;
    // Display rows. Expanding shows exactly the rows that contracting hid.
    void ExpandNode(int row);
    void ContractNode(int row);
    int GetNodeLevel(int row) const;
    virtual bool HasNodes() const;
    virtual int GetRowIndent(int row) const;

    TNodeClickEvent OnExpandNode;
    TNodeClickEvent OnContractNode;

    // Rows at the bottom that hold no data (footers); a change repaints, a negative value is
    // ignored.
    int FixedFooters() const noexcept { return m_fixedFooters; }
    void SetFixedFooters(int value);
    // Columns at the right end that hold no data: they stay out of the bands and are edged as
    // fixed cells. A change repaints; a negative value is ignored.
    int FixedRightCols() const noexcept { return m_fixedRightCols; }
    void SetFixedRightCols(int value);
    // Saves the selection and selects a place outside the cells; RestoreSelection puts it back.
    void ParkSelection();
    void RestoreSelection();

    // ---------------------------------------------------------------------------------------------
    // [SECTION] Sorting

    // Rows are ordered in one pass once the order is known, so an exception from a compare
    // event leaves them as they were. Each cell of a sort column is read once per sort.
    int CompareCells(int col, int row1, int row2);
    int CompareRows(int col, int row1, int row2);
    int CompareRowsByIndex(int index, int row1, int row2);
    virtual void SortByColumn();
    virtual void SortByIndex();
    virtual void SortNodeGroups();
    virtual void SwapRows(int row1, int row2);
    // The header row holding the indicator. Raises Exception "Sort row should be smaller than
    // number of fixed rows" past FixedRows.
    int SortRow() const noexcept { return m_sortRow; }
    void SetSortRow(int value);
    TSortIndexList& SortIndexes() noexcept { return m_sortIndexes; }
    TCellPicture GetCellPicture(int col, int row) const;

    TCustomCompareEvent OnCustomCompare;
    TRawCompareEvent OnRawCompare;

    // ---------------------------------------------------------------------------------------------
    // [SECTION] Row and column operations

    // Rows (columns) move whole: texts, objects, properties, graphics, heights (widths and
    // visibility). Rows removed release their properties; user objects are only forgotten.
    void SelectRange(int fromCol, int toCol, int fromRow, int toRow);
    void AddRow();
    virtual void InsertRows(int row, int count);
    virtual void RemoveRows(int row, int count);
    virtual void RemoveRowsAndCells(int row, int count);
    // Like RemoveRows with the current row kept off the footer rows; needs row < RowCount.
    void DeleteRowsRaw(int row, int count);
    void RemoveSelectedRows();
    virtual void ClearRect(int col1, int row1, int col2, int row2);
    void ClearRows(int row, int count);
    void ClearCols(int col, int count);
    void ClearGrid();
    virtual void InsertCols(int col, int count);
    virtual void RemoveCols(int col, int count);
    // Raises ECellGridError "Invalid Row accessed" outside 0 .. RowCount - 1.
    bool RowSelect(int row) const;
    void SetRowSelect(int row, bool selected);
    void ClearRowSelect();
    void SplitColumnCells(int col);
    void MergeColumnCells(int col, bool textOnly);

    // ---------------------------------------------------------------------------------------------
    // [SECTION] Filter and footer

    // Whether the row's cells meet every condition of Filter (the columns there are real).
    virtual bool MatchesFilter(int row);
    // Hides the data rows that fail the filter, in one pass with each condition read once.
    void ApplyFilter();
    bool FilterActive() const noexcept { return m_filter.Active(); }
    void SetFilterActive(bool value);
    TGridProgressEvent OnFilterProgress;

    // The footer settings that take effect at once: the footer row, last-row mode, repaint.
    bool FooterVisible() const noexcept { return m_footerVisible; }
    void SetFooterVisible(bool value);
    TFooterStyle FooterStyle() const noexcept { return m_footerStyle; }
    void SetFooterStyle(TFooterStyle value);
    // Recomputes the footer cells of the column (-1: all columns) in last-row mode.
    virtual void CalcFooter(int col);
    // What the footer panel shows in the preview styles: the current row's text of
    // FloatingFooter.Column, or CustomTemplate with each "<#n>" replaced by the text of column n.
    std::string FooterPreviewText() const;

    // ---------------------------------------------------------------------------------------------
    // [SECTION] Aggregates and automatic sizing (TCellGridSize.cpp; IsCellSelected in
    // TCellGridSelection.cpp, the auto-merge list in TCellGridRows.cpp)

    // Aggregates of the numbers in rows fromRow..toRow of a column, the range cut to the rows.
    // An empty range gives 0; a text that is no number counts as 0, as in the footer.
    double ColumnSum(int col, int fromRow, int toRow) const;
    double ColumnAvg(int col, int fromRow, int toRow) const;
    double ColumnMin(int col, int fromRow, int toRow) const;
    double ColumnMax(int col, int fromRow, int toRow) const;

    // Sizes from the contents as painted (the cell's font and the zoom step; a graphic beside
    // the text adds to it, one filling the cell does not). Cells inside a merged range count
    // only at its base, less the other columns (rows) of the range. With AutoSizeGrowOnly a size
    // only grows; otherwise it is kept within the minimum and maximum.
    void AutoSizeCol(int col);
    // Heights wrapped to the column widths while WordWrap is on.
    void AutoSizeRow(int row);
    // AutoSizeCol for every column from 0 (doFixedCols) or FixedCols, each padding wider.
    void AutoSizeColumns(bool doFixedCols, int padding);
    // (h + h / 4) x lines + extra with h the height of "gh" in the grid's font, kept within the
    // minimum and maximum.
    void SetRowHeightByLines(int row, int lines, int extra);
    // The most lines a text of the row has (at least 1) with Multilinecells; 1 without.
    int MaxLinesInRow(int row) const;
    int MinColWidth = 0;
    int MaxColWidth = 32767;
    int MinRowHeight = 0;
    int MaxRowHeight = 32767;
    bool AutoSizeGrowOnly = false;

    // False for fixed cells; with MouseActions.DisjunctRowSelect whether the row is selected,
    // otherwise whether the cell lies in the selection (none while it is parked) or among the
    // cells selected one by one.
    bool IsCellSelected(int col, int row) const;
    // Repaints the rectangle spanning the two corner cells of rect.
    void RepaintSelectionRect(const TGridRect& rect);
    // The selection as a copy takes it: cells joined by TAB, rows by CR LF, nothing trailing;
    // all columns with goRowSelect and DragDropSettings.OleEntireRows, only the selected rows
    // with DisjunctRowSelect. An empty check-box cell gives its true or false text, a rich text
    // its plain text, an HTML text its plain text unless Navigation.CopyHTMLTagsToClipboard;
    // with MultiLineQuote a text holding a TAB or a line break, or starting with a double quote,
    // stands in double quotes (its quotes doubled), so that PasteText reads it back whole.
    std::string SelectionToText();
    bool MultiLineQuote = false;

    // Columns whose equal neighbouring cells are merged: any change splits the merged cells of
    // every column and merges the listed ones again, the first by text alone, the others within
    // the ranges of the columns before. It runs again after a sort and after rows are added,
    // inserted or removed while the list holds columns.
    TIntList& AutoMergeCols() noexcept { return m_autoMergeCols; }

    // ---------------------------------------------------------------------------------------------
    // [SECTION] Painting (TCellGridPaint.cpp)

    // The look of fixed cells and of the window frame; a change repaints both.
    TGridLook Look() const noexcept { return m_look; }
    void SetLook(TGridLook value);
    // The step every font grows by while painting, -10..10.
    int ZoomStep() const noexcept { return m_painter.Zoom(); }
    // Grows the zoom step by delta and every column width and row height by delta where it
    // stays above 0; a step outside -10..10 changes nothing.
    void Zoom(int delta);
    TColor FixedColor = clBtnFace;
    // bsSingle gives the window a frame; a change takes effect with the next window.
    TBorderStyle BorderStyle = bsSingle;
    // Cell texts with line breaks show all their lines without word wrap.
    bool Multilinecells = false;
    // Texts too long for their cell end in an ellipsis.
    bool EnhTextSize = false;
    // Numbers are right-aligned.
    bool AutoNumAlign = false;
    bool EnableBlink = false;
    // Progress cells: the filled part and its text.
    TColor ProgressColor = clHighlight;
    TColor ProgressTextColor = clHighlightText;
    TGridBorderPropEvent OnGetCellBorderProp;
    TCustomCellDrawEvent OnCustomCellDraw;

    // The colours, font, alignment and state a cell is drawn with, each source overriding the
    // one before: the grid's font, the cell's properties, the grid's colour or bands, the fixed
    // look, the active cell's header look, OnGetCellColor, and with selectionColours the
    // selection's colours. col is a display column.
    TCellLook GetCellLook(int col, int row, TGridDrawState state, bool selectionColours);
    // VAlignment, numbers right-aligned with AutoNumAlign, the cell's own alignment, then
    // OnGetAlignment.
    void GetCellTextAlignment(int col, int row, TAlignment& hAlign, TVAlignment& vAlign);
    // The size of the cell's text as drawn (plain or HTML), with the text offset counted twice.
    TSize GetCellTextSize(int col, int row, bool wrap);
    // One check box in rect by style; enabled false draws it greyed.
    void DrawCheckBox(TCanvas& canvas, const TRect& rect, bool checked, bool enabled,
        TControlStyle style, TColor background);
    // The sort indicator centred at (x, y), for the column's place in the sort index list (-1:
    // the plain indicator) and the direction.
    void DrawSortGlyph(TCanvas& canvas, int x, int y, int indexPos, bool descending);
    // The window frame of the glSoft and glVorn looks on the window's canvas.
    void DrawFlatBorder(TCanvas& canvas);
    // The text offset inside each cell (left and right, top).
    TPoint TextOffset() const noexcept { return m_painter.TextOffset(); }
    // Pixels a cell's graphic takes (before vaFull and haFull fill the cell).
    TSize CellGraphicExtent(const TCellGraphic& graphic, int col, int row);
    // The documents of the rich-text cells as painting keeps them.
    const RichTextPainter& RichText() const noexcept { return m_richText; }

    // ---------------------------------------------------------------------------------------------
    // [SECTION] Keys and messages (TCellGridMessages.cpp, TCellGridKeys.cpp, TCellGridTimer.cpp)
    //
    // Every message the grid takes part in passes one switch (TCellGridMessages.cpp) to its
    // handler; the key table runs at WM_KEYDOWN around the inherited KeyDown chain, typed
    // characters at WM_CHAR before KeyPress, hover and blink on timer 111.

    void WndProc(TMessage& message) override;

    static constexpr std::uint32_t VersionNr = 0x02030005;
    static std::string VersionString();

    // The current cell's text (real column).
    std::string CurrentCellText();
    void SetCurrentCellText(const std::string& value);
    // An ellipsis button's click: OnEllipsClick on the current cell (real column) may change
    // value, which is returned.
    std::string EllipsClick(std::string value);
    // What the clipboard keys do once their event allows them: CutToClipboard,
    // CopyToClipboard and PasteFromClipboard.
    virtual void CutSelection();
    virtual void CopySelection();
    virtual void PasteAtCurrent();

    // The editor gets the cell's text with its HTML tags.
    bool EditWithTags = false;

    TCanInsertRowEvent OnCanInsertRow;
    TAutoInsertRowEvent OnAutoInsertRow;
    TCanDeleteRowEvent OnCanDeleteRow;
    TAutoDeleteRowEvent OnAutoDeleteRow;
    // From Space (real column) and from a click (display column).
    TRadioClickEvent OnRadioClick;

protected:
    void KeyUp(WORD& key, TShiftState shift) override;
    void Click() override;
    void DoEnter() override;
    void TopLeftChanged() override;
    // The text the in-place editor starts with (real column).
    std::string GetEditText(int col, int row) override;

public:
    // ---------------------------------------------------------------------------------------------
    // [SECTION] Mouse (TCellGridMouse.cpp, TCellGridHints.cpp)

    // A right click on a URL cell with URLShow opens its editor.
    bool URLEdit = false;
    // Hints: an anchor's own, a data cell's text, only texts wider than their column, with the
    // HTML tags kept.
    bool AnchorHint = false;
    bool HintShowCells = false;
    bool HintShowLargeText = false;
    bool HTMLHint = false;

    // The combo editor's choice changed to index (-1 for none): OnComboChange and
    // OnComboObjectChange with the item and its object.
    void ComboSelectionChanged(const TComboBox& combo, int index);
    // Milliseconds the last sort a header click started took.
    int LastSortTime() const noexcept { return m_lastSortTime; }

    TClickCellEvent OnClickCell;
    TClickCellEvent OnRightClickCell;
    TCheckBoxClickEvent OnCheckBoxMouseUp;
    TRadioClickEvent OnRadioMouseUp;
    TAnchorClickEvent OnAnchorClick;
    TAnchorEvent OnAnchorEnter;
    TAnchorEvent OnAnchorExit;
    TAnchorHintEvent OnAnchorHint;
    TControlClickEvent OnControlClick;
    TControlComboListEvent OnControlComboList;
    TClickSortEvent OnClickSort;
    TCanSortEvent OnCanSort;
    TComboChangeEvent OnComboChange;
    TComboObjectChangeEvent OnComboObjectChange;

protected:
    // With MouseActions.DisjunctCellSelect a click on a data cell selects it alone, or with
    // Ctrl adds it to the selected cells or takes it out.
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;

public:
    // ---------------------------------------------------------------------------------------------
    // [SECTION] Sizing, wheel and moving (TCellGridSizing.cpp, TCellGridWheel.cpp)

    // While a border is dragged the hint gives the new width or height.
    bool HintShowSizing = false;
    // Which way a middle-button press pans; ipNone: no panning.
    TIntelliPan IntelliPan = ipVertical;
    // Moving rows and columns shows arrows at the target border; widths, hidden flags and the
    // sort column follow the move.
    bool EnhRowColMove = false;

    // Asked on the press and when the pointer reaches another border; false refuses sizing.
    TColumnSizeEvent OnColumnSize;
    TRowSizeEvent OnRowSize;
    TEndRowSizeEvent OnEndRowSize;
    // Asked once the dragged row or column is released; false leaves everything in place.
    TColumnMoveEvent OnColumnMove;
    TRowMoveEvent OnRowMove;

    // The arrow of that direction a move shows; nullptr before the first move.
    const TArrowWindow* MoveArrow(TArrowDirection direction) const noexcept
    {
        return m_arrows[std::size_t(direction)].get();
    }
    // The hint a border drag shows: "cw=<b>70</b>" for a column, "rh=<b>30</b>" for a row.
    static std::string SizingHintText(bool columns, int size);

protected:
    // 120 units a notch, parts of a notch kept until they add up to one; each notch zooms (Ctrl
    // with IntelliZoom) or moves the current row by WheelScrollLines() within the data rows.
    bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) override;
    // Besides the cells the layer repaints: the editor's frame round the old and new cell, the
    // whole view where the current cell shows in headers, the row indicator or the frame.
    void CurrentCellMoved(int oldCol, int oldRow) override;
    // Not under a background fixed to the window, nor with a merged range across the view's edge.
    bool CanScrollPixels() override;
    // Sizing asks OnColumnSize/OnRowSize when the pointer reaches a border other than the last
    // one asked about; fixed columns size only with MouseActions.SizeFixedCol.
    bool CanSizeAt(bool columns, int index) override;
    // MouseActions.AllColumnSize (AllRowSize): every border sizes.
    bool SizesEverywhere(bool columns) override;
    void SizingDragged(bool columns, int index, int size) override;
    void RowSized(int row, int oldHeight) override;
    // Moving: the arrows with EnhRowColMove, OnColumnMove/OnRowMove, and the widths, hidden
    // flags, sort column and sort index list that follow a column.
    void MoveDragged(bool columns, int from, int to) override;
    bool CanMoveTo(bool columns, int from, int to) override;
    void ColumnMoved(int from, int to) override;
    void RowMoved(int from, int to) override;

public:
    // ---------------------------------------------------------------------------------------------
    // [SECTION] Clipboard and cell streams (TCellGridClipboard.cpp, GridClipboard, CellStream)

    // The cells of rect, with their properties and graphics, as a cell stream.
    void SaveCellsToStream(TStream& stream, const TGridRect& rect);
    // Places a cell stream's cells relative to origin; a bad record ends it and the cells before
    // it stay. A header or value over a limit raises ECellGridError before anything is placed.
    void LoadCellsFromStream(TStream& stream, TPoint origin);
    // False when the clipboard refused the data.
    bool CopySelectionToClipboard(const TGridRect& rect);
    void CopyToClipboard();
    void CutToClipboard();
    // Text or cells over a limit raise ECellGridError naming the clipboard; the grid stays.
    void PasteFromClipboard();
    // Pastes TAB- and line-separated text at (col, row); the rectangle pasted, Left > Right when
    // nothing was.
    TGridRect PasteText(int col, int row, std::string_view text);
    // The columns (cx) and lines (cy) of a text as PasteText splits it.
    TSize TextSize(std::string_view text) const;
    // The cells of rect as a copy gives them (SelectionToText's rules).
    std::string RangeToText(const TGridRect& rect);
    // Cells changed in bulk: OnCellsChanged, a repaint and the footer.
    virtual void CellsChanged(const TRect& r);
    // Where the last copy's range started, while that cell is still in the grid.
    std::optional<TPoint> CopiedOrigin() const noexcept;

    // ---------------------------------------------------------------------------------------------
    // [SECTION] Import (TCellGridImport.cpp, GridImport, CsvReader, platform Worksheet)

    void LoadFromCSV(const std::string& fileName, bool append = false);
    // An empty sheet name reads the active sheet.
    void LoadFromXLS(const std::string& fileName, const std::string& sheetName = {});
    // The delimiter setting (0: detect on every load), and the one the last load used.
    char Delimiter() const;
    void SetDelimiter(char value);
    char DetectedDelimiter() const;
    bool CSVFixedCells() const;
    void SetCSVFixedCells(bool value);
    // "~" in a CSV field is a line break.
    bool CSVTildeBreaks() const;
    void SetCSVTildeBreaks(bool value);
    // CSV files are in code page 437.
    bool OemConvert = false;
    TGridProgressEvent OnFileProgress;

    // ---------------------------------------------------------------------------------------------
    // [SECTION] Drag and drop (TCellGridDrag.cpp, GridDragDrop, CellDragDrop)

    TOleDragDropEvent OnOleDrag;
    TOleDragDropEvent OnOleDrop;
    TOleDragStartEvent OnOleDragStart;
    TOleDragOverEvent OnOleDragOver;
    TOleDragStopEvent OnOleDragStop;
    TOleDropColEvent OnOleDropCol;
    TOleDroppedEvent OnOleDropped;
    // DragDropSettings.OleDropTarget and OleDropRTF, acting at once.
    void SetOleDropTarget(bool value);
    void SetOleDropRTF(bool value);
    bool OleDropTargetRegistered() const;
    // The drag and drop state; nullptr until the first drag, drop or registration.
    const GridDragDrop* DragDropState() const noexcept { return m_dragDrop.get(); }

    // ---------------------------------------------------------------------------------------------
    // [SECTION] Footer panel and hint window (TCellGridFooter.cpp, TFooterPanel, THTMLHintWindow)

    // FloatingFooter, repainting the panel.
    void SetFloatingFooter(const TFloatingFooter& value);
    // nullptr until the footer is first shown.
    TFooterPanel* FooterPanel() const noexcept { return m_footerPanel; }
    // nullptr until the first hint.
    THTMLHintWindow* HintWindow() const noexcept { return m_hintWindow.get(); }

    // ---------------------------------------------------------------------------------------------
    // The hooks of the sections from Life to Painting.
protected:
    // The bitmap of a ctBitmap, ctIcon, ctPicture, ctFilePicture or ctBitButton cell; none here,
    // as the cell objects that hold them come with the grid's cell objects.
    virtual const TBitmap* GetCellBitmap(int col, int row);
    // The image indexes of a ctImages cell; none here, as above.
    virtual const std::vector<int>* GetCellImageIndexes(int col, int row);

    void Paint() override;
    void CreateParams(TCreateParams& params) override;
    // GetCellLook leaves the cell's look on the canvas (brush, font) and in state; DrawCellText
    // takes it from there, with the cell's alignment, and has the cell painter draw the parts.
    void GetCellLook(int col, int row, TGridDrawState& state) override;
    void DrawCellText(int col, int row, const TRect& rect, TGridDrawState state) override;
    int GetCellIndent(int row) override;
    bool CellDrawsFixed(int col, int row) override;

    // The plain text of an HTML cell text for sorting, as the HTML engine gives it.
    virtual std::string HTMLPlainText(const std::string& text) const;

    // Decides the editor of the current cell when the layer is about to show its own: true for
    // the in-place types; a control editor or the link is shown here instead, answering false.
    bool CanEditShow() override;
    // Makes the control editor of a type (TCellGridEditors.cpp): a component the grid owns, or
    // nullptr for a type without one.
    virtual CellControlEditor* CreateControlEditor(TEditorType type);
    // The in-place editor is a TCellInplaceEdit.
    TInplaceEdit* CreateEditor() override;
    // Before the current cell moves: OnRowChanging, OnColChanging and OnCellChanging may refuse,
    // the running edit's value must pass ValidateCell, and OnCanEditCell decides goEditing for
    // the cell arrived at (switched without a repaint).
    bool SelectCell(int col, int row) override;
    // The in-place editor's keys: Escape, Return, Tab, Up and Down (TCellGridEdit.cpp).
    void EditorKeyDown(WORD& key, TShiftState shift) override;
    // The in-place editor hid: its edit ends.
    void EditorHidden() override;
    // The in-place editor shows: with a mask and Navigation.ImproveMaskSel its first character
    // is selected.
    void EditorShown() override;
    // Return on a check-box cell advances; Escape puts back the running edit's start text.
    void KeyDown(WORD& key, TShiftState shift) override;
    // Owner cells of the properties in the grid's rows fromRow..toRow (to the last row when -1),
    // after rows moved.
    void RenumberRows(int fromRow, int toRow = -1);
    // Applies the current-cell rules after rows left the grid (fixedRows: the count before).
    void RowsRemoved(int oldRow, int fixedRows);

    // Repaints the whole grid once it has a window; nothing before.
    virtual void InvalidateGrid();
    // Repaints the footer panel once it exists.
    virtual void InvalidateFooter();
    // The panel shows the last row in last-row mode.
    void LastRowChanged() override;

    // Loads the column widths and starts the grid's 500 ms timer (id 111).
    void CreateWnd() override;
    void Notification(TComponent* component, TOperation operation) override;
    void Resize() override;
    int SizingReach() const override { return 4; }
    // With MouseActions.AllColumnSize the other columns scale with the one sized; then
    // OnEndColumnSize.
    void ColumnSized(int col, int oldWidth) override;
    // Lookup by typing while goEditing is off and Navigation.AutoGotoWhenSorted is on.
    void KeyPress(char16_t& key) override;

private:
    // ---- Life (TCellGridLife.cpp): the fonts and the owner form's resize listener; the listener
    // removed and the column widths saved.
    void lifeStarted();
    void lifeEnding();
    void formResized(TControl& form);
    // CellTextKind of the cell's text, 0 for a plain-text cell.
    int textKindAt(int col, int row, std::string_view text);
    TControl* m_form = nullptr; // the owner form while the grid listens to it
    int m_formListener = 0;
    int m_formWidth = 0;
    int m_formHeight = 0;

    // ---- Components the grid refers to (TCellGrid.cpp), and the HTML engine's pictures.
    template <class T> void link(T*& slot, T* value)
    {
        if (slot == value)
            return;
        if (slot)
            RemoveFreeNotification(slot);
        slot = value;
        if (value)
            FreeNotification(value);
    }
    TImageList* m_gridImages = nullptr;
    TPictureContainer* m_pictureContainer = nullptr;
    TCellGridCheck* m_cellChecker = nullptr;
    THTMLPictureCache m_pictureCache;
    GridPictureSource m_pictureSource { m_pictureContainer, m_pictureCache };

    // ---- Settings (TCellGridSettings.cpp): the values behind the getters and the setters that
    // repaint; the theme flag, fonts and header lists hooked up as the grid starts.
    template <class T> void setAndRepaint(T& field, const T& value)
    {
        if (field == value)
            return;
        field = value;
        InvalidateGrid();
    }
    void settingsStarted();
    void writeColumnHeaders();
    void writeRowHeaders();
    bool m_themed = false;
    int m_fixedRowHeight = 21;
    TColor m_selectionColor = clHighlight;
    TColor m_selectionTextColor = clHighlightText;
    bool m_selectionRectangle = false;
    bool m_selectionResizer = false;
    bool m_showSelection = true;
    bool m_activeCellShow = false;
    TColor m_activeCellColor = 0x808080;
    TFont m_activeCellFont;
    TFont m_fixedFont;
    bool m_urlShow = false;
    TColor m_urlColor = 0xFF0000;
    bool m_urlFull = false;
    bool m_autoSize = false;
    bool m_flat = false;
    TVAlignment m_vAlignment = vtaTop;
    bool m_wordWrap = false;
    TBitmap m_rowIndicator;
    TControlLook m_controlLook;
    TBands m_bands;
    TBackGround m_backGround;
    TStringList m_columnHeaders;
    TStringList m_rowHeaders;
    TStringList m_lookupItems;
    TGridLook m_look = glSoft;
    int m_fixedFooters = 0;
    bool m_footerVisible = false;
    TFooterStyle m_footerStyle = fsFixedLastRow;
    int m_fixedRightCols = 0;

    // ---- Update counter (TCellGrid.cpp).
    int m_updateCount = 0;

    // ---- Lookup by typing (TCellGridView.cpp): what was typed since the last jump.
    std::string m_lookup;
    // LookupItems as the in-place editor's completion changes them (LookupHistory).
    void addLookupHistory(const std::string& text);

    // ---- Hidden rows and columns, nodes (TCellGridHidden.cpp). Hidden columns live past
    // ColCount in real order; a column's cells move there and back.
    HiddenRowStore m_hidden;
    std::vector<bool> m_colVisible = std::vector<bool>(513, true);
    int m_hiddenColCount = 0;
    std::uint64_t m_nextNodeGroup = 1;
    // The fixed rows the layer gave up when hidden or removed rows left none below them; they
    // come back with the next rows.
    std::optional<int> m_fixedRowsBeforeHide;
    std::vector<HiddenRowStore::Item> takeRealRows(const std::vector<int>& realRows);
    void showItems(std::vector<HiddenRowStore::Item> items);
    void restoreFixedRows();
    void moveStoredColumn(int from, int to);

    // ---- Row and column operations (TCellGridRows.cpp).
    void removeDisplayRows(int row, int count);
    // The cell's width and height; a merged range's base cell has the whole range's.
    TSize cellSize(int col, int row) const;
    // Runs f on every row, in the grid and hidden.
    template <class F> void forEveryRow(F f);

    // ---- Sorting (TCellGridSort.cpp): the grid as its sorter sees it; one GridSorter per sort.
    class SorterOwner;
    void sortRows(int first, int last, int col, bool byIndex);
    TSortIndexList m_sortIndexes;
    int m_sortRow = 0;
    int m_lastSortTime = 0;

    // ---- Filter (TCellGridFilter.cpp): whether it is on, and what switching it on changed.
    GridFilter m_filter;
    // Where a real column's cells are stored: its display column, or past ColCount when hidden.
    int storageCol(int realCol) const noexcept;

    // ---- Selection (TCellGridSelection.cpp): rows and cells selected one by one, the cell a press
    // landed on, the parked selection, the selection frame's rectangle, the hot spot.
    GridSelection m_selection;
    bool inDisjunctCells(int col, int row) const { return m_selection.CellSelected(col, row); }

    // ---- Editing (TCellGridEdit.cpp): the state of cell edits.
    GridEditor m_editor;
    TGridSpin* m_spin = nullptr; // owned as a component
    // The edCustom road (TCellGridLink.cpp): shows the link over the cell; writes nothing back,
    // as the link writes through EditExit.
    void showLinkEditor(int col, int row, const TRect& cellRect);
    // Ends the link's part of an edit inside EditorToCell.
    void linkToCell();
    // The form-control editors (TCellGridEditors.cpp), components of the grid.
    TControlEdit* m_controlEdit = nullptr;
    TControlCombo* m_controlCombo = nullptr;
    TPopupButton* m_popupButton = nullptr; // owned as a component
    // Writes value into control ctrlId of (col, row) and fires OnControlEditDone.
    void controlEditDone(int col, int row, const std::string& ctrlId, const std::string& value);
    // The in-place editor takes the running edit's type, limits and look.
    void prepareInplace(TCellInplaceEdit& editor);
    // The in-place editor lost the focus to gaining.
    void inplaceFocusLost(HWND gaining);
    // ValidateCell's work; ran tells whether it ran (and wrote what it had to).
    bool validateValue(const std::string& value, bool& ran);
    // A character typed on the grid while goEditing is on: it starts an edit, whole.
    void typedOnGrid(char16_t& key);
    // A click that showed the in-place editor puts its caret under the mouse (client point).
    void caretToClick(int x, int y);
    // Whether the current cell may move to (col, row): no outside cell, no node's column 0.
    bool selectable(int col, int row);

    // ---- Aggregates and automatic sizing (TCellGridSize.cpp): the auto-merge list, whose change
    // runs autoMerge (TCellGridRows.cpp).
    // The cell's number, 0 for a text that is none: the reader aggregates and footers share.
    double numberOrZero(int col, int row) const;
    // The width (height) a cell's contents need, without the grid lines and the extra offset.
    int contentWidth(int col, int row);
    int contentHeight(int col, int row);
    // The size an automatic sizing gives: grown only, or wanted kept within low..high.
    int autoSized(int current, int wanted, int low, int high) const;
    // Splits every column's merged cells and merges the listed columns again, in one update.
    void autoMerge();
    void splitAllColumns();
    void mergeListedColumns();
    TIntList m_autoMergeCols;
    // While the list holds columns, rows move with every column split and the listed ones are
    // merged again after, all in one update bracket (merged ranges do not survive rows moving
    // inside them).
    class AutoMergeFrame {
    public:
        explicit AutoMergeFrame(TCellGrid& grid);
        ~AutoMergeFrame();
        AutoMergeFrame(const AutoMergeFrame&) = delete;
        AutoMergeFrame& operator=(const AutoMergeFrame&) = delete;

    private:
        TCellGrid& m_grid;
        bool m_active;
    };

    // ---- Painting (TCellGridPaint.cpp): the cell painter, and the grid as it sees it.
    class PainterOwner final : public ICellPainterOwner {
    public:
        explicit PainterOwner(TCellGrid& grid) noexcept
            : m_grid(grid)
        {
        }
        std::uint32_t PainterPass() const override;
        bool PainterHasNodes() const override;
        CellGridShape PainterShape() const override;
        int PainterColWidth(int col) const override;
        int PainterRowHeight(int row) const override;
        TRect PainterCellRect(int col, int row) override;
        const TBitmap* PainterCellBitmap(int col, int row) override;
        const std::vector<int>* PainterCellImageIndexes(int col, int row) override;
        bool PainterCellChecked(int col, int row, const std::string& text) override;
        bool PainterCellEnabled(int col, int row) override;
        CellGraphicSettings PainterGraphicSettings() const override;

    private:
        TCellGrid& m_grid;
    };
    PainterOwner m_painterOwner { *this };
    CellPainter m_painter { m_painterOwner };
    // GetCellLook's colours, font and state, without the alignment.
    TCellLook cellColours(int col, int row, TGridDrawState state, bool selectionColours);

    // ---- Rich text (TCellGridPaint.cpp): the documents of the rich-text cells drawn, read once
    // and kept between frames.
    RichTextPainter m_richText;

    // ---- Keys and messages (TCellGridKeys.cpp): the key table before and after the inherited
    // KeyDown chain, typed characters before KeyPress, the focus coming and going.
    void onKeyDownMessage(TMessage& message);
    void onChar(TMessage& message);
    void onSetFocus(TMessage& message);
    void onKillFocus(TMessage& message);
    struct KeyMods {
        bool shift = false;
        bool ctrl = false;
        bool alt = false;
    };
    // The steps before the layer's keys; true when the key is done with.
    bool keysBefore(WORD key, KeyMods mods);
    void keysAfter(WORD key, KeyMods mods, int leftColBefore);
    // Space on a check box or radio (base: the merged cell's base, display column).
    void spaceOnControl(TPoint base);
    void focusBase(int col, int row);
    // Tab over a merged cell, and Tab from the last data column with right fixed columns (and
    // Shift+Tab from the first); each stays among the data cells.
    void mergedTab(bool backward);
    bool tabPastRightCols(bool backward);
    // Repaints the SelectionRectangle frame round rect.
    void repaintFrame(const TGridRect& rect);
    // A clipboard shortcut: its event, then its action; false for any other key.
    bool clipboardKey(WORD key, KeyMods mods);
    void insertRowByKey();
    void deleteRowByKey();
    void disjunctRowsByKey(KeyMods mods);
    // Opens the in-place editor unless the current cell is a check box or radio.
    void showEditorOnCell();
    // ---- Timer 111 (TCellGridTimer.cpp): hover and blink.
    static constexpr UINT_PTR HoverBlinkTimer = 111;
    void onTimer(TMessage& message);
    void hoverTick();
    void blinkTick();

    // ---- Mouse (TCellGridMouse.cpp): presses, releases, double and right clicks; hints
    // (TCellGridHints.cpp).
    void onLeftDown(TMessage& message);
    void onLeftUp(TMessage& message);
    void onDoubleClick(TMessage& message);
    void onRightDown(TMessage& message);
    void onRightUp(TMessage& message);
    void onHintShow(TMessage& message);
    // WM_VSCROLL, WM_HSCROLL: the layer's scrolling, then the scroll hint (TCellGridHints.cpp).
    void onScroll(TMessage& message);
    // The left press before the layer's: true when it ends there (steps 1-12 of the click).
    bool leftPress(TGridCoord cell, TPoint point);
    bool pressCheckBox(TGridCoord cell);
    bool pressRadio(TGridCoord cell, TPoint point);
    bool pressLink(TGridCoord cell, TPoint point);
    void openAnchor(const std::string& anchor);
    bool pressHotSpot(TGridCoord cell);
    // The click's CanEdit: goEditing or RangeSelectAndEdit, then OnCanEditCell (real column).
    bool clickCanEdit(int col, int row);
    // Closes an open control editor (the in-place one follows its cell on its own).
    void closeControlEditor();
    bool inDataArea(int col, int row) const noexcept;
    // What the HTML engine finds under point in the cell's text; false for a cell whose text is
    // no markup (nor an address with URLShow).
    bool hitTestCell(int col, int row, TPoint point, DrawHTMLTextResult& hit);
    void releaseButton(TGridCoord cell, TPoint point);
    bool sortClick(int col, TPoint point, TShiftState shift);
    void hoverAnchor(int x, int y);

    // ---- Sizing and moving (TCellGridSizing.cpp): cursors over hot spots and borders, the
    // window's size, the arrows a row or column move shows (made at first use).
    void onSetCursor(TMessage& message);
    void onCursorChanged(TMessage& message);
    void onSize(TMessage& message);
    void showMoveArrows(bool columns, int from, int to);
    std::array<std::unique_ptr<TArrowWindow>, 4> m_arrows;
    // The width the window had at the last WM_SIZE, for ColumnSize.SynchWithGrid; 0 unknown.
    int m_synchWidth = 0;

    // ---- Wheel and panning (TCellGridWheel.cpp, GridPointer): the middle-button pan and its
    // timer; what the pointer holds between messages.
    static constexpr UINT_PTR PanTimer = 999;
    void onMiddleDown(TMessage& message);
    void onPanTimer(TMessage& message);
    // One whole notch of the wheel, up (away from the user) or down.
    void wheelNotch(TShiftState shift, TPoint mousePos, bool up);
    void startPan(TPoint origin);
    // Releases the mouse, stops timer 999, gives the cursor back and drops the origin picture.
    void endPan();
    GridPointer m_pointer;

    // ---- Clipboard and cell streams (TCellGridClipboard.cpp): the copied origin and mark, made
    // at the first copy or paste; the grid as the clipboard sees it.
    class ClipboardOwner;
    GridClipboard& clipboardState();
    // Whether a paste or cut may change the cell: a data cell (no fixed row, column or footer),
    // not read-only, that OnCanEditCell (real column) allows.
    bool clipboardEditable(int col, int row);
    // The selection as a copy or cut takes it (all columns with OleEntireRows and goRowSelect;
    // the first to the last marked row with DisjunctRowSelect).
    TGridRect clipboardRange();
    TGridRect placeStream(const std::uint8_t* data, std::size_t size, TPoint origin);
    TPasteResult pasteText(int col, int row, std::string_view text);
    // After a text paste, with AllowSmartClipboard: one value fills the selection, two start a
    // series down a column or along a row.
    void smartFill(const TPasteResult& pasted);
    std::unique_ptr<GridClipboard> m_clipboard;

    // ---- Import (TCellGridImport.cpp): the CSV settings and the delimiter the last load used.
    std::unique_ptr<GridImport> m_import;
    // Empties every text from (col, row) on, stored columns past ColCount included.
    void clearTextsFrom(int col, int row);
    // After a load: the fixed rows there were before it stay fixed, also with no row below them.
    void keepFixedRows(int fixedRows);

    // ---- Drag and drop (TCellGridDrag.cpp): the dragged rectangle, the drop target and source,
    // made at first use; the grid as they see it.
    class DragOwner;
    // A dropped file's import runs from this posted message, once the drop has returned.
    static constexpr UINT DropImportMessage = WM_APP + 36;
    // And the message of a drop refused for its size, shown the same way.
    static constexpr UINT DropErrorMessage = WM_APP + 37;
    GridDragDrop& dragDrop();
    // An armed drag starts once the pointer is more than 3 pixels from the press.
    void dragMoved(TShiftState shift, int x, int y);
    void startColumnDrag(TGridCoord cell);
    void startCellDrag(TGridCoord cell);
    // After a move: the dragged rows removed, or the dragged cells the drop left cleared.
    void dragMovedAway();
    // Qt keeps the button's release for its drag loop; the grid's own handling runs after it.
    void releaseAfterDrag();
    void onDataDrag(TMessage& message);
    void onDropImport(TMessage& message);
    void onDropError(TMessage& message);
    void dragOver(TPoint pt, bool& allow, std::uint8_t formats); // formats: TDropFormats
    void dropText(TPoint pt, const std::string& text);
    void dropRTF(TPoint pt, const std::string& rtf);
    void dropCol(TPoint pt, int column);
    void dropFiles(TPoint pt, const std::vector<std::string>& files);
    void dropOverLimit(DataLimits::TLimit limit);
    void setDropMarker(std::optional<TGridRect> rect);
    // The 2-pixel frame round the cells a drop would go to.
    void paintDropMarker(TCanvas& canvas);
    std::unique_ptr<GridDragDrop> m_dragDrop;

    // ---- Footer panel and hint window (TCellGridFooter.cpp): the panel is a child component
    // made at the first show; the hint window is made at the first hint.
    class FooterOwner final : public IFooterPanelOwner {
    public:
        explicit FooterOwner(TCellGrid& grid) noexcept
            : m_grid(grid)
        {
        }
        void PaintFooter(TCanvas& canvas, const TRect& rect) override;

    private:
        TCellGrid& m_grid;
    };
    // Makes the panel at the first show, then sizes and shows or hides it.
    void showFooterPanel(bool visible);
    void paintFooter(TCanvas& canvas, const TRect& rect);
    // Step 1 of SelectCell: the panel covers the grid's bottom, so a cell under it scrolls up
    // one row; false refuses the footer row.
    bool footerBeforeSelect(int col, int row);
    // The grid's hint window, made at the first call, in the grid's hint look.
    THTMLHintWindow& hintWindow();
    FooterOwner m_footerOwner { *this };
    TFooterPanel* m_footerPanel = nullptr;
    std::unique_ptr<THTMLHintWindow> m_hintWindow;
};

} // namespace grid
