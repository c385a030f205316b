// GridClipboard: not built yet.
#include "grid/GridClipboard.h"
