// Markup to plain text for sorting and copying; the drawing engine has its own, decoded, text.
#include "grid/HTMLToPlainText.h"

namespace {

bool isBreakTag(std::string_view html, std::size_t at)
{
    if (at + 4 > html.size() || html[at] != '<' || html[at + 3] != '>')
        return false;
    const char a = char(html[at + 1] & ~0x20);
    const char b = char(html[at + 2] & ~0x20);
    return (a == 'B' || a == 'H') && b == 'R';
}

} // namespace

std::string HTMLToPlainText(std::string_view html)
{
    // Two passes, as the breaks are replaced before tags are removed: "<x<BR>y>" loses all of
    // "<x", the break and "y>", since the break's own ">" is gone by then.
    std::string broken;
    broken.reserve(html.size());
    for (std::size_t i = 0; i < html.size();) {
        if (isBreakTag(html, i)) {
            broken += "\r\n";
            i += 4;
        } else {
            broken += html[i++];
        }
    }
    std::string plain;
    plain.reserve(broken.size());
    std::size_t i = 0;
    while (i < broken.size()) {
        const std::size_t open = broken.find('<', i);
        if (open == std::string::npos) {
            plain.append(broken, i, std::string::npos);
            break;
        }
        plain.append(broken, i, open - i);
        const std::size_t close = broken.find('>', open + 1);
        if (close == std::string::npos)
            break;
        i = close + 1;
    }
    return plain;
}
