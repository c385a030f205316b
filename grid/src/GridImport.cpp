// GridImport keeps settings only; its rules are inline in GridImport.h.
#include "grid/GridImport.h"
