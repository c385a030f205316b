// The system clipboard's text. Text only for now; further formats would join here.
#pragma once

#include <string>

// The clipboard's text as UTF-8, or "" when it holds none (or there is no GUI).
std::string ClipboardText();
// Puts UTF-8 text on the clipboard in place of what it held. Does nothing without a GUI.
void SetClipboardText(const std::string& text);
