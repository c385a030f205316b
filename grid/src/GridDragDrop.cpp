// GridDragDrop: not built yet.
#include "grid/GridDragDrop.h"
