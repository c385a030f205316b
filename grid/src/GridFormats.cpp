// The grid's data formats, each registered once for the whole process.
#include "grid/GridFormats.h"

namespace grid {

// Each function registers its format on its first call and keeps the id in a function-local
// static. Later calls return the same id without registering again, and C++ runs that
// initialization once even across threads.
TClipFormat GridFormatRTF()
{
    static const TClipFormat id = RegisterClipboardFormat("Rich Text Format", "text/rtf");
    return id;
}

TClipFormat GridFormatRTFApplication()
{
    static const TClipFormat id
        = RegisterClipboardFormat("Rich Text Format (application/rtf)", "application/rtf");
    return id;
}

TClipFormat GridFormatColumn()
{
    static const TClipFormat id
        = RegisterClipboardFormat("Grid Column", "application/x-ovduderozuzozu-column");
    return id;
}

TClipFormat GridFormatCells()
{
    static const TClipFormat id
        = RegisterClipboardFormat("TCellGrid Cells", "application/x-ovduderozuzozu-cells");
    return id;
}

} // namespace grid
