// The one graphic element a cell may show beside its text (check box, radio group, node glyph,
// image and the like), kept in the cell's properties and owned through them.
#pragma once

#include "grid/TIntList.h"
#include "platform/TObject.h"
#include "platform/Types.h"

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

// The element's object (a bitmap, an icon, a picture, a file picture, a bit button's glyph) is
// either the caller's, who keeps it alive while the cell shows it, or the graphic's own: what the
// graphic owns is settled when the object is handed over (CellCreated tells which), so changing
// CellType or CellCreated later can neither leak it nor free a caller's object.
class TCellGraphic {
public:
    TCellGraphic() = default;
    TCellGraphic(const TCellGraphic&) = delete;
    TCellGraphic& operator=(const TCellGraphic&) = delete;
    ~TCellGraphic();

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

    TObject* Object() const noexcept { return m_object; }
    // The caller's object: CellCreated becomes false.
    void SetObject(TObject* object) noexcept;
    // An object the graphic owns from now on: CellCreated becomes true.
    void SetObject(std::unique_ptr<TObject> object) noexcept;

    // The image indexes of a ctImages cell (owned); nullptr until made.
    TIntList* Images() const noexcept { return m_images.get(); }
    TIntList& CreateImages();

    // A button's size, packed in CellIndex (width in the low 16 bits, height in the high ones),
    // and its place in the cell, packed alike in CellValue.
    TSize ButtonSize() const noexcept;
    void SetButtonSize(int width, int height) noexcept;
    TPoint ButtonPos() const noexcept;
    void SetButtonPos(int x, int y) noexcept;

private:
    TObject* m_object = nullptr;
    std::unique_ptr<TObject> m_ownedObject;
    std::unique_ptr<TIntList> m_images;
};

// The size a picture of w x h takes in a cell of W x H by fit mode (0-4).
struct TFitSize {
    int Width = 0;
    int Height = 0;
    bool operator==(const TFitSize&) const = default;
};
TFitSize FitPictureSize(int cellWidth, int cellHeight, int width, int height, int mode);

} // namespace grid
