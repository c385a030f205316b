// Program-wide option flag and the supported-image test.
#pragma once

#include <string_view>

// Whether the program checks for updates when it starts; false until the settings are read.
extern bool AutoCheckForUpdates;

// True when the file name's extension, ASCII upper-cased, is ".JPG", ".JPEG" or ".BMP".
// The file itself is not opened.
bool IsSupportedImage(std::string_view fileName);
