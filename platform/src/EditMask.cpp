// The class library's mask characters, one by one, as Qt's.
#include "platform/EditMask.h"

#include "platform/LocaleInfo.h"

namespace {

// Characters Qt's masks give a meaning: a literal one is escaped.
bool qtSpecial(char c) noexcept
{
    return std::string_view("AaNnXx90DdHhBb#<>!\\[]{};").find(c) != std::string_view::npos;
}

void literal(std::string& out, char c)
{
    if (qtSpecial(c))
        out += '\\';
    out += c;
}

} // namespace

std::string EditMaskToInputMask(std::string_view mask)
{
    return EditMaskToInputMask(mask, LocaleInfo());
}

std::string EditMaskToInputMask(std::string_view mask, const TLocaleInfo& locale)
{
    if (mask.empty())
        return {};
    // The fields: the mask itself runs to the first ";" not escaped.
    std::size_t end = 0;
    for (; end < mask.size(); ++end) {
        if (mask[end] == '\\')
            ++end;
        else if (mask[end] == ';')
            break;
    }
    char blank = '_';
    if (end < mask.size()) {
        // ";save;blank": the save field has no Qt twin; the blank character is the last field.
        const std::size_t second = mask.find(';', end + 1);
        if (second != std::string_view::npos && second + 1 < mask.size())
            blank = mask[second + 1];
    }
    std::string out;
    for (std::size_t i = 0; i < end; ++i) {
        const char c = mask[i];
        switch (c) {
        case 'L':
            out += 'A';
            break;
        case 'l':
            out += 'a';
            break;
        case 'A':
            out += 'N';
            break;
        case 'a':
            out += 'n';
            break;
        case 'C':
            out += 'X';
            break;
        case 'c':
            out += 'x';
            break;
        case '0':
            out += '9';
            break;
        case '9':
            out += '0';
            break;
        case '#':
            out += '#';
            break;
        case '>':
            out += '>';
            break;
        case '<':
            // "<>" switches case conversion off.
            if (i + 1 < end && mask[i + 1] == '>') {
                out += '!';
                ++i;
            } else
                out += '<';
            break;
        case '!':
            // Leading blanks for optional places: Qt has no such mode.
            break;
        case '\\':
            if (i + 1 < end)
                literal(out, mask[++i]);
            break;
        case ':':
            literal(out, locale.TimeSeparator);
            break;
        case '/':
            literal(out, locale.DateSeparator);
            break;
        case '_':
            out += ' ';
            break;
        default:
            literal(out, c);
            break;
        }
    }
    out += ';';
    out += blank;
    return out;
}
