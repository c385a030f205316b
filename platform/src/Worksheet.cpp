// Worksheet: not built yet.
#include "platform/Worksheet.h"
