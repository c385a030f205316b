// CellStream: not built yet.
#include "grid/CellStream.h"
