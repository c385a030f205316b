// CellDragDrop: not built yet.
#include "grid/CellDragDrop.h"
