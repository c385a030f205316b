/*
 * Keeps the update-check setting and recognises pictures by extension, case-insensitively.
 */
#include "model/Globals.h"

#include "platform/Paths.h"
#include "platform/Strings.h"

bool AutoCheckForUpdates = false;

bool IsSupportedImage(std::string_view fileName)
{
    std::string ext = UpperCase(ExtractFileExt(fileName));
    // Only these three upper-cased extensions count as pictures.
    return ext == ".JPG" || ext == ".JPEG" || ext == ".BMP";
}
