// Files dropped on a window from the desktop's file manager. The layer reads the drop's
// text/uri-list, keeps its local file URLs as paths and, once the drag has ended, sends the
// window WM_DROPFILES with the drop as WParam. Main thread only.
#pragma once

#include "platform/Types.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The paths of one drop, in the order the file manager listed them, and where it was dropped.
struct TDropFiles {
    std::vector<std::string> Paths;
    TPoint Point; // in the client area of the window that received it
};
using HDROP = TDropFiles*;

std::size_t DragQueryFileCount(HDROP drop) noexcept;
// The index-th path; empty past the last one.
std::string DragQueryFile(HDROP drop, std::size_t index);
TPoint DragQueryPoint(HDROP drop) noexcept;
// Lets go of the paths. The drop itself belongs to the layer, which frees it once the message
// has been handled, whether or not the window finished it.
void DragFinish(HDROP drop) noexcept;

// The local files named by a text/uri-list: the program's one reader of it, for file drops, the
// trees' and the grid's dropped data alike. One URI a line (a line ends at CR LF, LF or CR; blanks
// around it are dropped), "#" lines skipped. "file:///p", "file://localhost/p",
// "file://<this host>/p" and "file:/p" give /p with its percent escapes decoded to bytes, as they
// were in the name (no character set assumed); a "?" or "#" ends the path; hosts compare ignoring
// ASCII case. Left out: other schemes and hosts, a URL with an escape that is not "%" and two
// hexadecimal digits, and a NUL byte, raw or escaped.
std::vector<std::string> FilePathsFromUriList(std::string_view uriList);
