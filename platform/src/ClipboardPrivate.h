// What tests may set on the clipboard from platform_testing: a clipboard that refuses data, as
// one held open by another program does.
#pragma once

namespace ClipboardPrivate {

// While set, TClipboard::SetDataObject changes nothing and answers false.
inline bool g_refusing = false;

} // namespace ClipboardPrivate
