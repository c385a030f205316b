// The grid's settings objects that its data model reads, with their defaults. Each is a plain
// value owned by the grid; the grid applies a change where one has an effect at once.
#pragma once

#include "platform/TBitmap.h"
#include "platform/TCanvas.h"
#include "platform/Types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace grid {

enum TSortStyle : std::uint8_t {
    ssAutomatic,
    ssAlphabetic,
    ssNumeric,
    ssDate,
    ssAlphaNoCase,
    ssAlphaCase,
    ssShortDateEU,
    ssShortDateUS,
    ssCustom,
    ssFinancial,
    ssAnsiAlphaCase,
    ssAnsiAlphaNoCase,
    ssRaw,
    ssHTML,
    ssImages,
    ssCheckBox,
};
enum TSortBlankPosition : std::uint8_t { blFirst, blLast };
enum TSortDirection : std::uint8_t { sdAscending, sdDescending };

struct TSortSettings {
    bool AutoColumnMerge = false;
    int Column = 0;
    bool Show = false;
    bool IndexShow = false;
    bool Full = true;
    bool SingleColumn = false;
    bool IgnoreBlanks = false;
    TSortBlankPosition BlankPos = blFirst;
    bool AutoFormat = true;
    TSortDirection Direction = sdAscending;
    bool FixedCols = false;
    bool NormalCellsOnly = false;
    // Pictures for the indicator, drawn when both are set; a drawn triangle otherwise.
    TBitmap UpGlyph;
    TBitmap DownGlyph;
};

enum TFooterStyle : std::uint8_t { fsFixedLastRow, fsColumnPreview, fsCustomPreview };

struct TFloatingFooter {
    TColor Color = 0xFF000000 | 15; // button face
    int Column = 0;
    std::string CustomTemplate;
};

struct TFilterData {
    std::int16_t Column = 0;
    std::string Condition;
    bool CaseSensitive = true;
};
using TFilter = std::vector<TFilterData>;

enum TNodeType : std::uint8_t { cnFlat, cn3D, cnGlyph, cnLeaf };

struct TCellNode {
    TColor Color = 0xC0C0C0;
    TNodeType NodeType = cnFlat;
    TColor NodeColor = 0;
    bool ShowTree = false;
    // cnGlyph's pictures, drawn when both are set.
    TBitmap ExpandGlyph;
    TBitmap ContractGlyph;
};

enum TAdvanceDirection : std::uint8_t { adLeftRight, adTopBottom };
enum TInsertPosition : std::uint8_t { pInsertBefore, pInsertAfter };
enum THomeEndAction : std::uint8_t { heFirstLastColumn, heFirstLastRow };

struct TNavigation {
    bool AllowInsertRow = false;
    bool AllowDeleteRow = false;
    bool AlwaysEdit = false;
    bool AdvanceOnEnter = false;
    bool AdvanceInsert = false;
    bool AutoGotoWhenSorted = false;
    bool AutoGotoIncremental = false;
    bool AutoComboDropSize = false;
    TAdvanceDirection AdvanceDirection = adLeftRight;
    bool AllowClipboardShortCuts = false;
    bool AllowSmartClipboard = false;
    bool AllowRTFClipboard = false;
    bool AllowFmtClipboard = false;
    bool AllowClipboardAlways = false;
    bool AllowClipboardRowGrow = true;
    bool AllowClipboardColGrow = true;
    bool AdvanceAuto = false;
    TInsertPosition InsertPosition = pInsertBefore;
    bool CursorWalkEditor = false;
    bool MoveRowOnSort = false;
    bool ImproveMaskSel = false;
    bool CopyHTMLTagsToClipboard = true;
    bool KeepHorizScroll = false;
    bool LineFeedOnEnter = false;
    THomeEndAction HomeEndKey = heFirstLastColumn;
};

struct TMouseActions {
    bool AllColumnSize = false;
    bool AllRowSize = false;
    bool AllSelect = false;
    bool CaretPositioning = false;
    bool ColSelect = false;
    bool DirectComboDrop = false;
    bool DirectEdit = false;
    bool DisjunctRowSelect = false;
    bool DisjunctCellSelect = false;
    bool RangeSelectAndEdit = false;
    bool RowSelect = false;
    bool SizeFixedCol = false;
};

struct TSizeWhileTyping {
    bool Height = false;
    bool Width = false;
};

enum TColumnSizeLocation : std::uint8_t { clRegistry, clIniFile };

// Column widths kept between runs (TCellGrid::SaveColumnSizes).
struct TColumnSize {
    bool Save = false;
    std::string Key;
    std::string Section;
    bool Stretch = false;
    int StretchColumn = -1;
    bool SynchWithGrid = false;
    TColumnSizeLocation Location = clRegistry;
};

enum TControlStyle : std::uint8_t {
    csClassic,
    csFlat,
    csWinXP,
    csKordal,
    csVorn,
    csGlyph,
    csTheme
};

// The look of check boxes, radio buttons and buttons in cells. The glyphs are empty until set.
struct TControlLook {
    TColor Color = 0;
    TBitmap CheckedGlyph;
    TBitmap UnCheckedGlyph;
    TBitmap RadioOnGlyph;
    TBitmap RadioOffGlyph;
    int CheckSize = 15;
    int RadioSize = 10;
    TControlStyle ControlStyle = csClassic;
    bool FlatButton = false;
};

// Alternating row colours: PrimaryLength rows of one, then SecondaryLength of the other.
struct TBands {
    bool Active = false;
    TColor PrimaryColor = clInfoBk;
    int PrimaryLength = 1;
    TColor SecondaryColor = clWindow;
    int SecondaryLength = 1;
    bool Print = false;
};

enum TScrollType : std::uint8_t { ssNormal, ssFlat, ssEncarta };
enum TScrollHintType : std::uint8_t { shNone, shVertical, shHorizontal, shBoth };

enum TBackGroundDisplay : std::uint8_t { bdTile, bdFixed };
enum TBackGroundCells : std::uint8_t { bcNormal, bcFixed, bcAll };

struct TBackGround {
    int Top = 0;
    int Left = 0;
    TBackGroundDisplay Display = bdTile;
    TBitmap Bitmap;
    TBackGroundCells Cells = bcNormal;
};

// Read at each drag and drop; OleDropTarget registers the window for drops when the window is made
// or through TCellGrid::SetOleDropTarget, and OleDropRTF acts through SetOleDropRTF.
struct TDragDropSettings {
    bool OleAcceptFiles = true;
    bool OleAcceptText = true;
    bool OleCopyAlways = false;
    bool OleDropTarget = false;
    bool OleDropSource = false;
    bool OleEntireRows = false;
    bool OleInsertRows = false;
    bool OleRemoveRows = false;
    bool OleDropRTF = false;
    bool OleColumnDragDrop = false;
};

// Stored only: the program exports no HTML.
struct THTMLSettings {
    int BorderSize = 1;
    int CellSpacing = 0;
    int CellPadding = 0;
    bool SaveColor = true;
    bool SaveFonts = true;
    std::string FooterFile;
    std::string HeaderFile;
    std::string TableStyle;
    std::string PrefixTag;
    std::string SuffixTag;
    int Width = 100;
    bool XHTML = false;
};

enum TPrintPosition : std::uint8_t {
    ppNone,
    ppTopLeft,
    ppTopRight,
    ppTopCenter,
    ppBottomLeft,
    ppBottomRight,
    ppBottomCenter,
};
enum TFitToPage : std::uint8_t { fpNever, fpGrow, fpShrink, fpAlways, fpCustom };
enum TPrintBorders : std::uint8_t {
    pbNoborder,
    pbSingle,
    pbDouble,
    pbVertical,
    pbHorizontal,
    pbAround,
    pbAroundVertical,
    pbAroundHorizontal,
    pbCustom,
};
enum TPrinterOrientation : std::uint8_t { poPortrait, poLandscape };

// Stored only: the program prints nothing. Kept whole so that settings written for a printing
// grid still read.
struct TPrintSettings {
    int FooterSize = 0;
    int HeaderSize = 0;
    TPrintPosition Time = ppNone;
    TPrintPosition Date = ppNone;
    std::string DateFormat = "dd/mm/yyyy";
    TPrintPosition PageNr = ppNone;
    TPrintPosition Title = ppNone;
    std::string TitleText;
    std::vector<std::string> TitleLines;
    TFont Font;
    TFont HeaderFont;
    TFont FooterFont;
    TPrintBorders Borders = pbNoborder;
    TPenStyle BorderStyle = psSolid;
    bool Centered = false;
    bool RepeatFixedRows = false;
    bool RepeatFixedCols = false;
    int LeftSize = 0;
    int RightSize = 0;
    int ColumnSpacing = 0;
    int RowSpacing = 0;
    int TitleSpacing = 0;
    TPrinterOrientation Orientation = poPortrait;
    std::string PagePrefix;
    std::string PageSuffix;
    int PageNumberOffset = 0;
    int MaxPagesOffset = 0;
    int FixedWidth = 0;
    int FixedHeight = 0;
    bool UseFixedHeight = false;
    bool UseFixedWidth = false;
    TFitToPage FitToPage = fpNever;
    std::string JobName;
    std::string PageNumSep = "/";
    bool NoAutoSize = false;
    bool NoAutoSizeRow = false;
    bool PrintGraphics = false;
};

} // namespace grid
