// CsvReader: not built yet.
#include "grid/CsvReader.h"
