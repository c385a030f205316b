// The one graphic element a cell may show beside its text (check box, radio group, node glyph,
// image and the like), kept in the cell's properties and owned through them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace grid {

enum TCellType : std::uint8_t {
    ctBitmap,
    ctIcon,
    ctNone,
    ctImageList,
    ctCheckBox,
    ctDataCheckBox,
    ctRotated,
    ctDataImage,
    ctNode,
    ctRadio,
    ctEmpty,
    ctImages,
    ctPicture,
    ctFilePicture,
    ctValue,
    ctProgress,
    ctComment,
    ctButton,
    ctBitButton,
};
enum TCellHAlign : std::uint8_t { haLeft, haRight, haCenter, haBeforeText, haAfterText, haFull };
enum TCellVAlign : std::uint8_t { vaTop, vaBottom, vaCenter, vaUnderText, vaAboveText, vaFull };

class TCellGraphic {
public:
    TCellType CellType = ctNone;
    TCellVAlign CellVAlign = vaTop;
    TCellHAlign CellHAlign = haLeft;
    int CellIndex = 0;
    bool CellTransparent = false;
    bool CellCreated = false;
    bool CellBoolean = false;
    int CellAngle = 0;
    double CellValue = 0;
    std::int16_t CellErrFrom = 0;
    std::int16_t CellErrLen = 0;
    std::string CellText;

    // The options of a radio group (the element's own object, owned here).
    std::vector<std::string> RadioOptions;
    // A contracted node's mark on the rows it hid.
    std::uint64_t HiddenGroup = 0;

    // Copies every published field, CellCreated included, but not the element's objects.
    void Assign(const TCellGraphic& source);
};

// The size a picture of w x h takes in a cell of W x H by fit mode (0-4).
struct TFitSize {
    int Width = 0;
    int Height = 0;
    bool operator==(const TFitSize&) const = default;
};
TFitSize FitPictureSize(int cellWidth, int cellHeight, int width, int height, int mode);

} // namespace grid
