// FooterPanel: not built yet.
#include "grid/FooterPanel.h"
