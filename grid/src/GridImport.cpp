// GridImport: not built yet.
#include "grid/GridImport.h"
