// The paths a library holds. Files added from this disk come by absolute paths; a library file
// may also bring paths written on another system or relative ones (C:\Photos\a.jpg,
// photos/a.jpg), which are kept as written.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Names between the slashes of an absolute path, the last one the file. Empty names (from "//")
// are skipped. Raises EInOutError for a path the library tree cannot hold.
std::vector<std::string_view> splitLibraryPath(std::string_view fileName);

// Whether a path has the form of the files added from this disk: absolute, naming a file.
inline bool isLinuxFilePath(std::string_view fileName)
{
    return !fileName.empty() && fileName.front() == '/' && fileName.back() != '/';
}

// The key that tells repeated paths apart. "/a//b.jpg" and "/a/b.jpg" name the same file; any
// other path (written on another system, or relative) is matched exactly as written.
std::string pathKey(std::string_view fileName);
