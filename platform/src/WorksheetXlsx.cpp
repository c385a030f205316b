// WorksheetXlsx: not built yet.
#include "platform/Worksheet.h"
