// The tree's column header: the columns with their widths, order and options, the main and sort
// column, automatic sizing and springing, the splitter and column hit tests, the header's mouse
// states and its stream. It does not paint and knows no window: the tree does both, asking it.
#pragma once

#include "platform/Exceptions.h"
#include "platform/Messages.h"
#include "platform/Streams.h"
#include "platform/TCanvas.h"
#include "platform/TControl.h"
#include "platform/Types.h"
#include "treeview/TreeTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TImageList;
class TPopupMenu;

namespace treeview {

class TTreeColumn;
class TTreeColumns;

// A column index that names no column at all (hit tests outside every column); -1 is the
// pseudo column of a tree without columns.
inline constexpr TColumnIndex InvalidColumn = -2;
using TColumnPosition = std::int32_t;

enum TTreeColumnOption : std::uint8_t {
    coAllowClick,
    coDraggable,
    coEnabled,
    coParentBidiMode,
    coParentColor,
    coResizable,
    coShowDropMark,
    coVisible,
    coAutoSpring,
};
using TTreeColumnOptions = EnumSet<TTreeColumnOption>;
inline constexpr TTreeColumnOptions DefaultColumnOptions { coAllowClick, coDraggable, coEnabled,
    coParentBidiMode, coParentColor, coResizable, coShowDropMark, coVisible };

enum TTreeColumnStyle : std::uint8_t { vsText, vsOwnerDraw };
enum TTreeHeaderColumnLayout : std::uint8_t {
    blGlyphLeft,
    blGlyphRight,
    blGlyphTop,
    blGlyphBottom
};

enum TTreeHeaderOption : std::uint8_t {
    hoAutoResize,
    hoColumnResize,
    hoDblClickResize,
    hoDrag,
    hoHotTrack,
    hoOwnerDraw,
    hoRestrictDrag,
    hoShowHint,
    hoShowImages,
    hoShowSortGlyphs,
    hoVisible,
    hoAutoSpring,
};
using TTreeHeaderOptions = EnumSet<TTreeHeaderOption>;
enum TTreeHeaderStyle : std::uint8_t { hsThickButtons, hsFlatButtons, hsPlates, hsXPStyle };

enum THeaderState : std::uint8_t { hsDragPending, hsDragging, hsResizing, hsTracking };
using THeaderStates = EnumSet<THeaderState>;

// Header painting by the owner: with hoOwnerDraw, OnHeaderDraw paints whole cells; with
// OnHeaderDrawQueryElements and OnAdvancedHeaderDraw the owner names the parts it paints and
// the header paints the rest. The tree fires them for the header (ITreeHeaderOwner).
enum THeaderPaintElement : std::uint8_t {
    hpeBackground,
    hpeDropMark,
    hpeHeaderGlyph,
    hpeSortGlyph,
    hpeText
};
using THeaderPaintElements = EnumSet<THeaderPaintElement>;
enum TTreeDropMarkMode : std::uint8_t { dmmNone, dmmLeft, dmmRight };
// One cell as the header would paint it: where, in which state and where its parts go.
struct THeaderPaintInfo {
    TCanvas* TargetCanvas = nullptr;
    TTreeColumn* Column = nullptr;
    TRect PaintRectangle {};
    TRect TextRectangle {};
    bool IsHoverIndex = false;
    bool IsDownIndex = false;
    bool IsEnabled = false;
    bool ShowHeaderGlyph = false;
    bool ShowSortGlyph = false;
    bool ShowRightBorder = false;
    TTreeDropMarkMode DropMark = dmmNone;
    TPoint GlyphPos {};
    TPoint SortGlyphPos {};
};

// What the header needs of its tree. The tree implements it privately; the header never reaches
// the tree otherwise.
class ITreeHeaderOwner {
public:
    virtual ~ITreeHeaderOwner() = default;
    // The client width (the control's width without a window) and the horizontal offset (0 or
    // negative) the columns scroll with.
    virtual int HeaderClientWidth() const = 0;
    virtual int HeaderOffsetX() const = 0;
    virtual TBiDiMode HeaderTreeBiDiMode() const = 0;
    virtual TColor HeaderTreeColor() const = 0;
    virtual const TFont& HeaderTreeFont() const = 0;
    // Repaint the header's part of column (NoColumn: the whole header).
    virtual void HeaderInvalidate(TColumnIndex column) = 0;
    // Widths, order or visibility of the columns changed: ranges, scroll bars and the rows.
    virtual void HeaderColumnsChanged() = 0;
    // The header's height or visibility changed: the frame is laid out again.
    virtual void HeaderFrameChanged() = 0;
    virtual void HeaderMainColumnChanged() = 0;
    virtual void HeaderSortChanged() = 0;
    // The widest node of the column, for fitting a column to its content.
    virtual int HeaderWidestNode(TColumnIndex column) = 0;
    // Shows the column growing or shrinking from oldWidth to newWidth before the width is set.
    virtual void HeaderAnimateResize(TColumnIndex column, int oldWidth, int newWidth)
    {
        (void)column, (void)oldWidth, (void)newWidth;
    }
    // Events, fired by the tree.
    virtual void HeaderColumnResize(TColumnIndex column) = 0;
    virtual void HeaderClick(
        TColumnIndex column, TMouseButton button, TShiftState shift, TPoint p, bool dblClick)
        = 0;
    virtual bool HeaderDragging(TColumnIndex column) = 0;
    virtual void HeaderDragged(TColumnIndex column, TColumnPosition oldPosition) = 0;
    virtual void HeaderDraggedOut(TColumnIndex column, TPoint dropPosition) = 0;
    // Painting (hoOwnerDraw): the owner paints a whole cell (false: it does not), or names the
    // parts of a cell it paints and paints them after the header painted the rest. Parts are
    // asked only when the owner draws them (HeaderDrawsParts).
    virtual bool HeaderDrawCell(TCanvas& canvas, TTreeColumn& column, const TRect& r, bool hot,
        bool pressed, TTreeDropMarkMode dropMark)
    {
        (void)canvas, (void)column, (void)r, (void)hot, (void)pressed, (void)dropMark;
        return false;
    }
    virtual bool HeaderDrawsParts() const { return false; }
    virtual void HeaderQueryParts(THeaderPaintInfo& info, THeaderPaintElements& parts)
    {
        (void)info, (void)parts;
    }
    virtual void HeaderDrawParts(THeaderPaintInfo& info, const THeaderPaintElements& parts)
    {
        (void)info, (void)parts;
    }
    // The colour of a hot cell's text.
    virtual TColor HeaderHotColor() const { return clBlack; }
};

// One column: its look, its limits and its options. Owned by the columns collection, which
// keeps positions and left edges; setters tell the header what to repaint or lay out.
class TTreeColumn {
public:
    TTreeColumn(TTreeColumns& owner, TColumnIndex index);
    TTreeColumn(const TTreeColumn&) = delete;
    TTreeColumn& operator=(const TTreeColumn&) = delete;

    TColumnIndex Index() const noexcept { return m_index; }
    TTreeColumns& Owner() const noexcept { return m_owner; }

    TAlignment Alignment() const noexcept { return m_alignment; }
    void SetAlignment(TAlignment value);
    TBiDiMode BiDiMode() const noexcept { return m_bidiMode; }
    void SetBiDiMode(TBiDiMode value);
    TColor Color() const noexcept { return m_color; }
    void SetColor(TColor value);
    const std::u16string& Hint() const noexcept { return m_hint; }
    void SetHint(std::u16string value) { m_hint = std::move(value); }
    int ImageIndex() const noexcept { return m_imageIndex; }
    void SetImageIndex(int value);
    TTreeHeaderColumnLayout Layout() const noexcept { return m_layout; }
    void SetLayout(TTreeHeaderColumnLayout value);
    int Margin() const noexcept { return m_margin; }
    void SetMargin(int value);
    int MaxWidth() const noexcept { return m_maxWidth; }
    void SetMaxWidth(int value);
    int MinWidth() const noexcept { return m_minWidth; }
    void SetMinWidth(int value);
    TTreeColumnOptions Options() const noexcept { return m_options; }
    void SetOptions(TTreeColumnOptions value);
    TColumnPosition Position() const noexcept { return m_position; }
    // Clamped to the last position; the columns between shift by one.
    void SetPosition(TColumnPosition value);
    int Spacing() const noexcept { return m_spacing; }
    void SetSpacing(int value);
    TTreeColumnStyle Style() const noexcept { return m_style; }
    void SetStyle(TTreeColumnStyle value);
    int Tag() const noexcept { return m_tag; }
    void SetTag(int value) noexcept { m_tag = value; }
    const std::u16string& Text() const noexcept { return m_text; }
    void SetText(std::u16string value);
    int Width() const noexcept { return m_width; }
    // Clamped to [MinWidth, MaxWidth]; the auto-size column ignores a direct change.
    void SetWidth(int value);

    int Left() const noexcept { return m_left; }
    int LastWidth() const noexcept { return m_lastWidth; }
    double SpringRest() const noexcept { return m_springRest; }
    bool Visible() const noexcept { return m_options.Contains(coVisible); }
    // The header rectangle narrowed to the column (header coordinates, unscrolled).
    TRect GetRect(const TRect& headerRect) const noexcept
    {
        return { headerRect.Left + m_left, headerRect.Top, headerRect.Left + m_left + m_width,
            headerRect.Bottom };
    }
    // The text when all its characters are below 256, else "Column <index>".
    std::string DisplayName() const;
    // Copies every property (options last).
    void Assign(const TTreeColumn& source);
    bool Equals(const TTreeColumn& other) const noexcept;
    // Animates the width back to the last width.
    void RestoreLastWidth();
    // Animates the width to value, then sets it.
    void AnimatedResize(int value);

private:
    // The collection and the header keep positions, widths and parent values in step.
    friend class TTreeColumns;
    friend class TTreeHeader;
    void changed(bool layout);
    // Stores a width without the auto-size rule or events (auto size, spring, loading).
    void storeWidth(int value) noexcept;

    TTreeColumns& m_owner;
    TColumnIndex m_index;
    TAlignment m_alignment = taLeftJustify;
    TBiDiMode m_bidiMode = bdLeftToRight;
    TColor m_color = clWindow;
    std::u16string m_hint;
    int m_imageIndex = -1;
    TTreeHeaderColumnLayout m_layout = blGlyphLeft;
    int m_margin = 4;
    int m_maxWidth = 10000;
    int m_minWidth = 10;
    TTreeColumnOptions m_options = DefaultColumnOptions;
    TColumnPosition m_position = 0;
    int m_spacing = 4;
    TTreeColumnStyle m_style = vsText;
    int m_tag = 0;
    std::u16string m_text;
    int m_width = 50;
    int m_left = 0;
    int m_lastWidth = 50;
    double m_springRest = 0;
};

class TTreeHeader;

// The columns in index order, with the position array (position to index) and the left edges
// in position order. Indexes stay dense: deleting a column renumbers those after it.
class TTreeColumns {
public:
    explicit TTreeColumns(TTreeHeader& header);
    TTreeColumns(const TTreeColumns&) = delete;
    TTreeColumns& operator=(const TTreeColumns&) = delete;
    ~TTreeColumns();

    TTreeHeader& Header() const noexcept { return m_header; }
    int Count() const noexcept { return int(m_items.size()); }
    TTreeColumn& operator[](TColumnIndex index) const;
    TTreeColumn& Add();
    void Delete(TColumnIndex index);
    // Resets hover, down, track and click indexes and (unless loading) the auto-size, main and
    // sort column.
    void Clear();
    void Assign(const TTreeColumns& source);
    // Updates wait for the outermost EndUpdate.
    void BeginUpdate() noexcept { ++m_updateCount; }
    void EndUpdate();
    bool Updating() const noexcept { return m_updateCount > 0; }

    // The column at x (header coordinates; relative: scrolled with the tree), InvalidColumn for
    // negative coordinates and past the last column.
    TColumnIndex ColumnFromPosition(TPoint p, bool relative = true) const;
    // The column at a position, NoColumn when out of range.
    TColumnIndex ColumnFromPosition(TColumnPosition position) const noexcept;
    // Unscrolled left and right edge of a column; NoColumn spans the client width.
    void GetColumnBounds(TColumnIndex column, int& left, int& right) const;
    TColumnIndex GetFirstVisibleColumn() const noexcept;
    TColumnIndex GetLastVisibleColumn() const noexcept;
    TColumnIndex GetNextColumn(TColumnIndex column) const noexcept;
    TColumnIndex GetPreviousColumn(TColumnIndex column) const noexcept;
    TColumnIndex GetNextVisibleColumn(TColumnIndex column) const noexcept;
    TColumnIndex GetPreviousVisibleColumn(TColumnIndex column) const noexcept;
    // Visible columns in position order.
    std::vector<TColumnIndex> GetVisibleColumns() const;
    bool IsValidColumn(TColumnIndex column) const noexcept
    {
        return column >= 0 && column < Count();
    }
    // The right edge of the last visible column (0 without one).
    int TotalWidth() const noexcept;
    // The column whose splitter lies at x (header coordinates, scrolled), NoColumn when none.
    TColumnIndex SplitterColumnAt(int x) const;
    const std::vector<TColumnIndex>& PositionToIndex() const noexcept { return m_positions; }

    // Sizes the auto-size column (or the one after changed, when changed stands at or right of
    // it) to what the other visible columns leave of the client width.
    void AdjustAutoSize(TColumnIndex changed, bool force = false);
    // Shares a change of the client width among the visible spring columns; the fractions wait
    // in each column's spring rest.
    void AdjustSpring(int clientWidth);
    // Recomputes positions and left edges (not while updating, unless forced).
    void UpdatePositions(bool force = false);

    // Mouse tracking indexes (-1: none).
    TColumnIndex HoverIndex() const noexcept { return m_hoverIndex; }
    TColumnIndex DownIndex() const noexcept { return m_downIndex; }
    TColumnIndex ClickIndex() const noexcept { return m_clickIndex; }
    // A click in the tree's cells makes its column the click column, for OnColumnClick.
    void SetClickIndex(TColumnIndex value) noexcept { m_clickIndex = value; }
    TColumnIndex TrackIndex() const noexcept { return m_trackIndex; }
    TColumnIndex DragIndex() const noexcept { return m_dragIndex; }
    TColumnIndex DropTarget() const noexcept { return m_dropTarget; }
    bool DropBefore() const noexcept { return m_dropBefore; }

private:
    friend class TTreeColumn;
    friend class TTreeHeader;
    void moveColumn(TTreeColumn& column, TColumnPosition position);
    // The column auto size gives the room to, NoColumn for none.
    TColumnIndex autoSizeTarget(TColumnIndex changed) const noexcept;
    void widthChanged(TTreeColumn& column);
    void layoutChanged();

    TTreeHeader& m_header;
    std::vector<std::unique_ptr<TTreeColumn>> m_items;
    std::vector<TColumnIndex> m_positions;
    std::uint32_t m_updateCount = 0;
    bool m_needPositionsFix = false;
    TColumnIndex m_hoverIndex = NoColumn;
    TColumnIndex m_downIndex = NoColumn;
    TColumnIndex m_clickIndex = NoColumn;
    TColumnIndex m_trackIndex = NoColumn;
    TColumnIndex m_dragIndex = NoColumn;
    TColumnIndex m_dropTarget = NoColumn;
    bool m_dropBefore = false;
    int m_lastClientWidth = 0;
};

// The header above the client area: its columns, look and options, and the mouse states of
// sizing and dragging a column. Owned by the tree; main thread only.
class TTreeHeader {
public:
    explicit TTreeHeader(ITreeHeaderOwner& owner);
    TTreeHeader(const TTreeHeader&) = delete;
    TTreeHeader& operator=(const TTreeHeader&) = delete;

    ITreeHeaderOwner& Owner() const noexcept { return m_owner; }
    TTreeColumns& Columns() noexcept { return m_columns; }
    const TTreeColumns& Columns() const noexcept { return m_columns; }

    TColumnIndex AutoSizeIndex() const noexcept { return m_autoSizeIndex; }
    void SetAutoSizeIndex(TColumnIndex value);
    TColor Background() const noexcept { return m_background; }
    void SetBackground(TColor value);
    TFont& Font() noexcept { return m_font; }
    const TFont& Font() const noexcept { return m_font; }
    void SetFont(const TFont& value);
    int Height() const noexcept { return m_height; }
    void SetHeight(int value);
    TImageList* Images() const noexcept { return m_images; }
    void SetImages(TImageList* value);
    TColumnIndex MainColumn() const noexcept;
    // Clamped to the columns; stays NoColumn without columns.
    void SetMainColumn(TColumnIndex value);
    TTreeHeaderOptions Options() const noexcept { return m_options; }
    void SetOptions(TTreeHeaderOptions value);
    bool ParentFont() const noexcept { return m_parentFont; }
    void SetParentFont(bool value);
    TPopupMenu* PopupMenu() const noexcept { return m_popupMenu; }
    void SetPopupMenu(TPopupMenu* value) noexcept { m_popupMenu = value; }
    TColumnIndex SortColumn() const noexcept { return m_sortColumn; }
    // Clamped to [NoColumn, last column].
    void SetSortColumn(TColumnIndex value);
    TSortDirection SortDirection() const noexcept { return m_sortDirection; }
    void SetSortDirection(TSortDirection value);
    TTreeHeaderStyle Style() const noexcept { return m_style; }
    void SetStyle(TTreeHeaderStyle value);
    THeaderStates States() const noexcept { return m_states; }
    // Where the left button last went down in the header (header coordinates).
    TPoint DownPoint() const noexcept { return m_downPoint; }
    // Shows and takes room: hoVisible.
    bool Shown() const noexcept { return m_options.Contains(hoVisible); }
    // Whether the tree works with columns (any exist), not the pseudo column.
    bool UseColumns() const noexcept { return m_columns.Count() > 0; }

    void Assign(const TTreeHeader& source);
    // Every visible, resizable column takes the width of its widest node.
    void AutoFitColumns();
    // Every visible, resizable column takes its last width back.
    void RestoreColumns();
    // Form scaling: the font follows.
    void ChangeScale(int m, int d);
    // The tree font changed: a ParentFont header takes it. The tree's bidi mode changed:
    // columns with coParentBidiMode take it. The tree's colour: coParentColor columns.
    void TreeFontChanged();
    void TreeBiDiModeChanged();
    void TreeColorChanged();
    // The tree's client width changed: auto size and spring follow.
    void ClientResized(int clientWidth);

    // Mouse in the header, points in header coordinates (the header's top-left is (0, 0),
    // scrolled with the tree). Down returns true when the header took the mouse (resize or drag
    // pending: the caller captures it); Move and Up true when the header handled them.
    bool MouseDown(TMouseButton button, TShiftState shift, TPoint p, int dragThreshold);
    bool MouseMove(TShiftState shift, TPoint p);
    bool MouseUp(TMouseButton button, TShiftState shift, TPoint p);
    // A double click: on a splitter with hoDblClickResize the column fits its widest node;
    // else the click handling as a double click.
    void MouseDblClick(TMouseButton button, TShiftState shift, TPoint p);
    // Escape or a lost capture ends sizing or dragging; true when there was one.
    bool CancelTracking();
    // Hot tracking: the hover column follows the pointer; -1 when it left the header.
    void HotTrack(TPoint p, bool inHeader);
    // Whether the point (header coordinates) is over a splitter that can be dragged.
    bool OverSplitter(TPoint p) const;

    // Paints the header into canvas at area (the header's place there, scrolled with the tree):
    // each visible column in position order (background by style or theme, glyph, text, sort
    // glyph, drop mark, or what the owner draws), then the rest of the strip.
    void Paint(TCanvas& canvas, const TRect& area, bool themed);

    // The header stream: marker -1, version, columns, header fields, main and sort column.
    void SaveToStream(TStream& stream) const;
    // Reads a stream of any version from -1 to 3; a damaged stream raises EReadError and leaves
    // the header as it was.
    void LoadFromStream(TStream& stream);
    static constexpr std::int32_t StreamVersion = 3;

private:
    friend class TTreeColumns;
    friend class TTreeColumn;
    void handleClick(TPoint p, TMouseButton button, TShiftState shift, bool force, bool dblClick);
    void dropDraggedColumn(TPoint p);
    // A cell's background and edges by style or theme, and the room the edges leave.
    void paintBackground(
        TCanvas& canvas, const TRect& r, bool pressed, bool hot, bool last, bool themed) const;
    TRect edgeInner(const TRect& r, bool pressed, bool hot, bool last, bool themed) const;

    ITreeHeaderOwner& m_owner;
    TTreeColumns m_columns { *this };
    TColumnIndex m_autoSizeIndex = NoColumn;
    TColor m_background = clBtnFace;
    TFont m_font;
    int m_height = 17;
    TImageList* m_images = nullptr;
    TColumnIndex m_mainColumn = NoColumn;
    TTreeHeaderOptions m_options { hoColumnResize, hoDrag };
    bool m_parentFont = false;
    TPopupMenu* m_popupMenu = nullptr;
    TColumnIndex m_sortColumn = NoColumn;
    TSortDirection m_sortDirection = sdAscending;
    TTreeHeaderStyle m_style = hsThickButtons;
    THeaderStates m_states;
    bool m_loading = false;
    TPoint m_downPoint {};
    int m_dragThreshold = 4;
    int m_resizeStart = 0;
};

// Events of the header and its columns, fired by the tree.
using TTreeHeaderNotifyEvent = std::function<void(TTreeHeader& Sender, TColumnIndex Column)>;
using TTreeHeaderClickEvent = std::function<void(TTreeHeader& Sender, TColumnIndex Column,
    TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TTreeHeaderDraggedEvent
    = std::function<void(TTreeHeader& Sender, TColumnIndex Column, int OldPosition)>;
using TTreeHeaderDraggedOutEvent
    = std::function<void(TTreeHeader& Sender, TColumnIndex Column, TPoint DropPosition)>;
using TTreeHeaderDraggingEvent
    = std::function<void(TTreeHeader& Sender, TColumnIndex Column, bool& Allowed)>;
using TTreeHeaderPaintEvent = std::function<void(TTreeHeader& Sender, TCanvas& HeaderCanvas,
    TTreeColumn* Column, const TRect& R, bool Hover, bool Pressed, TTreeDropMarkMode DropMark)>;
using THeaderPaintQueryElementsEvent = std::function<void(
    TTreeHeader& Sender, THeaderPaintInfo& PaintInfo, THeaderPaintElements& Elements)>;
using TAdvancedHeaderPaintEvent = std::function<void(
    TTreeHeader& Sender, THeaderPaintInfo& PaintInfo, const THeaderPaintElements& Elements)>;
using TTreeHeaderMouseEvent = std::function<void(
    TTreeHeader& Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TTreeHeaderMouseMoveEvent
    = std::function<void(TTreeHeader& Sender, TShiftState Shift, int X, int Y)>;
using TTreeGetHeaderCursorEvent = std::function<void(TTreeHeader& Sender, TCursor& Cursor)>;
using TTreeColumnClickEvent
    = std::function<void(TBaseTree& Sender, TColumnIndex Column, TShiftState Shift)>;

} // namespace treeview
