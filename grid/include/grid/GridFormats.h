// The grid's own data formats in the layer's one registry. Each is registered on first use with
// an explicit MIME type, since a name alone would get a derived one other programs do not know.
#pragma once

#include "platform/DataDrag.h"

namespace grid {

// "Rich Text Format", text/rtf: what a copy or a drag offers as rich text, and what a drop reads
// first.
TClipFormat GridFormatRTF();
// "Rich Text Format (application/rtf)": rich text under the other MIME type, read second.
TClipFormat GridFormatRTFApplication();
// "Grid Column": a column number, 4 bytes little-endian.
TClipFormat GridFormatColumn();
// "TCellGrid Cells": a cell stream (CellStream.h).
TClipFormat GridFormatCells();

} // namespace grid
