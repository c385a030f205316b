// WorksheetXls: not built yet.
#include "platform/Worksheet.h"
