// The grid's settings objects that its data model reads, with their defaults. Each is a plain
// value owned by the grid; the grid applies a change where one has an effect at once.
#pragma once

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
    // The header row holding the indicator; set through TCellGrid::SetSortRow.
    int Row = 0;
};

enum TFooterStyle : std::uint8_t { fsFixedLastRow, fsColumnPreview, fsCustomPreview };

struct TFloatingFooter {
    TColor Color = 0xFF000000 | 15; // button face
    int Column = 0;
    TFooterStyle FooterStyle = fsFixedLastRow;
    std::string CustomTemplate;
    bool Visible = false;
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
};

enum TAdvanceDirection : std::uint8_t { adLeftRight, adTopBottom };
enum TInsertPosition : std::uint8_t { pInsertBefore, pInsertAfter };

struct TNavigation {
    bool AllowInsertRow = false;
    bool AllowDeleteRow = false;
    bool AlwaysEdit = false;
    bool AdvanceOnEnter = false;
    bool AdvanceInsert = false;
    bool AutoGotoWhenSorted = false;
    bool AutoGotoIncremental = false;
    TAdvanceDirection AdvanceDirection = adLeftRight;
    TInsertPosition InsertPosition = pInsertBefore;
    bool MoveRowOnSort = false;
};

struct TMouseActions {
    bool AllColumnSize = false;
    bool AllRowSize = false;
    bool AllSelect = false;
    bool ColSelect = false;
    bool DirectEdit = false;
    bool DisjunctRowSelect = false;
    bool RowSelect = false;
};

struct TControlLook {
    TColor Color = 0;
    int CheckSize = 15;
    int RadioSize = 10;
};

} // namespace grid
