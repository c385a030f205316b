// What the numeric editor types let through; see NumericInput.h.
#include "grid/NumericInput.h"

#include "platform/Messages.h"

#include <algorithm>

namespace grid {

// Judges one typed character against the editor type, the current text and its selection; editor
// types not listed here accept every character.
CharVerdict FilterNumericChar(
    TEditorType type, char32_t ch, const std::u16string& text, int selStart, int selLength)
{
    const bool control = ch == VK_BACK || ch == VK_TAB || ch == VK_RETURN || ch == VK_ESCAPE;
    const bool digit = ch >= U'0' && ch <= U'9';
    // The start is clamped to the text's length so a caret past the end yields an empty selection,
    // and substr clips a length reaching past the end.
    const std::u16string selected = text.substr(
        std::size_t(std::min<int>(selStart, int(text.size()))), std::size_t(selLength));
    const auto holds
        = [](const std::u16string& s, char16_t c) { return s.find(c) != std::u16string::npos; };
    switch (type) {
    case edNumeric:
    case edNumericEditBtn:
        if (control || digit)
            return CharVerdict::Accept;
        // A minus passes only with the caret at the start and none in the text: with "12" and the
        // caret at 0 it is accepted, with "-12" it beeps even if that minus is selected.
        if (ch == U'-')
            return !holds(text, u'-') && selStart == 0 ? CharVerdict::Accept : CharVerdict::Beep;
        return CharVerdict::Beep;
    case edPositiveNumeric:
        return control || digit ? CharVerdict::Accept : CharVerdict::Beep;
    case edFloat:
    case edFloatEditBtn:
        if (control || digit)
            return CharVerdict::Accept;
        if (ch == U'.' || ch == U',') {
            const char16_t sep = char16_t(ch);
            // A second separator is dropped silently unless the selection holds the one already
            // there, which the typing replaces; each separator checks only itself, so "1.5" still
            // accepts a ",".
            return holds(text, sep) && !holds(selected, sep) ? CharVerdict::Drop
                                                             : CharVerdict::Accept;
        }
        if (ch == U'-') {
            const bool first = selStart == 0 && !holds(text, u'-');
            // A selected minus is being replaced, so a minus is then accepted wherever the caret
            // is.
            return first || holds(selected, u'-') ? CharVerdict::Accept : CharVerdict::Beep;
        }
        // Float editors drop any other character without a beep, where the integer editors beep.
        return CharVerdict::Drop;
    default:
        return CharVerdict::Accept;
    }
}

} // namespace grid
