// The desktop's icons for files and folders, as file managers show them.
#pragma once

#include "platform/TBitmap.h"

#include <string>

// The icon of the file or folder at path (a folder is told by the file system), 16 x 16 small
// or 32 x 32 large, with its see-through parts transparent. False, with icon untouched, when
// the path does not exist, the GUI is not running or the desktop has no icon for it.
bool GetFileIcon(const std::string& path, bool large, TBitmap& icon);
