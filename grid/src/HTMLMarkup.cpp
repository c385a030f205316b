// Colours, entities, attributes, CONTROL tags and anchor decisions of the cell markup.
#include "grid/HTMLMarkup.h"

#include "platform/CodePages.h"

#include <array>
#include <utility>

namespace {

// ASCII-only upper-casing: bytes of UTF-8 sequences and other non-letters pass unchanged, so
// comparisons ignore case for A to Z only.
char upper(char c) noexcept
{
    return (c >= 'a' && c <= 'z') ? char(c - 32) : c;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) noexcept
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (upper(text[i]) != upper(prefix[i]))
            return false;
    }
    return true;
}

// Characters that are not hex digits count as 0 instead of failing.
int hexDigit(char c) noexcept
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = upper(c);
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;
}

struct NamedColor {
    std::string_view name;
    TColor color;
};

// Names are lower-case because HTMLColorByName lower-cases its input before comparing.
constexpr std::array<NamedColor, 16> fixedColors { {
    { "clred", clRed },
    { "clblack", clBlack },
    { "clblue", clBlue },
    { "clgreen", clGreen },
    { "claqua", clAqua },
    { "clyellow", clYellow },
    { "clfuchsia", clFuchsia },
    { "clwhite", clWhite },
    { "cllime", clLime },
    { "clsilver", clSilver },
    { "clgray", clGray },
    { "clolive", clOlive },
    { "clnavy", clNavy },
    { "clpurple", clPurple },
    { "clteal", clTeal },
    { "clmaroon", clMaroon },
} };

// System colour n + 1 is the n-th name.
constexpr std::array<std::string_view, 24> systemNames { "clbackground", "clactivecaption",
    "clinactivecaption", "clmenu", "clwindow", "clwindowframe", "clmenutext", "clwindowtext",
    "clcaptiontext", "clactiveborder", "clinactiveborder", "clappworkspace", "clhighlight",
    "clhighlighttext", "clbtnface", "clbtnshadow", "clgraytext", "clbtntext",
    "clinactivecaptiontext", "clbtnhighlight", "cl3ddkshadow", "cl3dlight", "clinfotext",
    "clinfobk" };

struct Entity {
    std::string_view name; // without "&" and ";"
    std::string_view text; // UTF-8
};

// Built on first use. The converted strings sit in a static array, so the string_views in the
// table keep pointing at live storage after the lambda returns.
const std::array<Entity, 12>& entities()
{
    static const std::array<Entity, 12> table = [] {
        auto cp = [](unsigned char byte) {
            // Each of these entries is one code-page 1252 byte converted to UTF-8.
            return CodePageToUtf8(TCodePage::Ansi1252, std::string(1, char(byte)));
        };
        static const std::array<std::string, 7> signs { cp(0xA7), cp(0x89), cp(0xAE), cp(0xA9),
            cp(0xB6), cp(0x99), cp(0x80) };
        return std::array<Entity, 12> { {
            { "amp", "&" },
            { "quot", "\"" },
            { "sect", signs[0] },
            { "permil", signs[1] },
            { "reg", signs[2] },
            { "copy", signs[3] },
            { "para", signs[4] },
            { "trade", signs[5] },
            { "euro", signs[6] },
            { "nbsp", " " },
            { "lt", "<" },
            { "gt", ">" },
        } };
    }();
    return table;
}

// The longest entity name is "permil".
constexpr std::size_t longestEntity = 6;

} // namespace

TColor HTMLColorByName(std::string_view name)
{
    // ASCII lower-casing, so "clRed" and "CLRED" both match. A name found in neither table gives
    // 0.
    std::string lower(name);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = char(c + 32);
    }
    for (const NamedColor& named : fixedColors) {
        if (named.name == lower)
            return named.color;
    }
    for (std::size_t i = 0; i < systemNames.size(); ++i) {
        if (systemNames[i] == lower)
            return SystemColor(int(i) + 1);
    }
    return 0;
}

TColor HTMLHexColor(std::string_view value)
{
    // Missing digits count as 0 and characters past six are ignored, e.g. "#F" gives RGB(240, 0,
    // 0), and "#12345678" reads "123456".
    if (!value.empty() && value.front() == '#')
        value.remove_prefix(1);
    std::array<int, 3> parts {};
    for (std::size_t part = 0; part < 3; ++part) {
        for (std::size_t digit = 0; digit < 2; ++digit) {
            const std::size_t at = part * 2 + digit;
            parts[part] = parts[part] * 16 + (at < value.size() ? hexDigit(value[at]) : 0);
        }
    }
    return RGB(parts[0], parts[1], parts[2]);
}

TColor HTMLColor(std::string_view value)
{
    // Only "#" starts a hex value. Anything else is looked up as a name, and an unknown one gives
    // 0.
    if (!value.empty() && value.front() == '#')
        return HTMLHexColor(value);
    return HTMLColorByName(value);
}

std::string DecodeHTMLEntities(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t amp = text.find('&', i);
        if (amp == std::string_view::npos) {
            out.append(text.substr(i));
            break;
        }
        out.append(text.substr(i, amp - i));
        i = amp + 1;
        // Only a short look ahead, so a text of many "&" stays linear.
        const std::size_t semi = text.substr(i, longestEntity + 1).find(';');
        // Names match in any case, so "&AMP;" decodes. An unknown name, or one too long for the
        // window, keeps the "&", and scanning resumes right after it, e.g. "&foo;" stays as
        // written.
        bool decoded = false;
        if (semi != std::string_view::npos) {
            const std::string_view name = text.substr(i, semi);
            for (const Entity& entity : entities()) {
                if (entity.name.size() == name.size() && startsWithNoCase(name, entity.name)) {
                    out.append(entity.text);
                    i += semi + 1;
                    decoded = true;
                    break;
                }
            }
        }
        if (!decoded)
            out += '&';
    }
    return out;
}

std::size_t FindNoCase(std::string_view text, std::string_view needle, std::size_t from)
{
    // An empty needle matches at from when from lies within the text, or at its end.
    if (needle.empty())
        return from <= text.size() ? from : std::string_view::npos;
    const char first = upper(needle.front());
    // The first character is checked before the full comparison.
    for (std::size_t i = from; i + needle.size() <= text.size(); ++i) {
        if (upper(text[i]) == first && startsWithNoCase(text.substr(i), needle))
            return i;
    }
    return std::string_view::npos;
}

int HTMLNumber(std::string_view text)
{
    // Leading blanks and one sign are skipped, and digits are read up to the first other
    // character. Results are capped at 32767, and a minus sign gives 0, e.g. "12px" is 12, "-5" is
    // 0 and "x" is 0.
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    int value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min(32767, value * 10 + (text[i] - '0'));
    return negative ? 0 : value;
}

std::string HTMLAttribute(std::string_view tag, std::string_view name, bool* found)
{
    if (found)
        *found = false;
    // Walks the attributes in turn, so a name written inside another's quoted value is not
    // taken for one.
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    // Skips an optional "<" and the tag name before the first attribute.
    std::size_t i = 0;
    if (i < tag.size() && tag[i] == '<')
        ++i;
    while (i < tag.size() && !blank(tag[i]) && tag[i] != '>')
        ++i;
    while (i < tag.size() && tag[i] != '>') {
        while (i < tag.size() && blank(tag[i]))
            ++i;
        const std::size_t nameStart = i;
        while (i < tag.size() && !blank(tag[i]) && tag[i] != '=' && tag[i] != '>')
            ++i;
        const std::string_view attribute = tag.substr(nameStart, i - nameStart);
        std::size_t look = i;
        while (look < tag.size() && blank(tag[look]))
            ++look;
        std::string_view value;
        // A value is either quoted or runs to the next blank or ">", and an unclosed quote runs to
        // the end. An attribute with no "=" matches with an empty value and found set, so callers
        // can tell <P BGCOLOR> from no BGCOLOR.
        if (look < tag.size() && tag[look] == '=') {
            i = look + 1;
            while (i < tag.size() && blank(tag[i]))
                ++i;
            if (i < tag.size() && tag[i] == '"') {
                const std::size_t close = tag.find('"', i + 1);
                const std::size_t end = close == std::string_view::npos ? tag.size() : close;
                value = tag.substr(i + 1, end - i - 1);
                i = end == tag.size() ? end : end + 1;
            } else {
                const std::size_t start = i;
                while (i < tag.size() && !blank(tag[i]) && tag[i] != '>')
                    ++i;
                value = tag.substr(start, i - start);
            }
        } else if (attribute.empty()) {
            ++i; // a stray "=" or quote
            continue;
        }
        // The first attribute with the name wins, compared in any case.
        if (attribute.size() == name.size() && startsWithNoCase(attribute, name)) {
            if (found)
                *found = true;
            return std::string(value);
        }
    }
    return {};
}

std::string DecodeLtGt(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        // Only &lt; and &gt; are decoded, in any case; other entities stay as written.
        if (startsWithNoCase(text.substr(i), "&lt;")) {
            out += '<';
            i += 4;
        } else if (startsWithNoCase(text.substr(i), "&gt;")) {
            out += '>';
            i += 4;
        } else {
            out += text[i++];
        }
    }
    return out;
}

std::string EncodeLtGt(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    // The reverse of DecodeLtGt for "<" and ">" only.
    for (char c : text) {
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

HTMLControlTag ParseControlTag(std::string_view tag)
{
    HTMLControlTag control;
    // TYPE is upper-cased here, so callers compare with upper-case type names.
    std::string type = HTMLAttribute(tag, "TYPE");
    for (char& c : type)
        c = upper(c);
    control.Type = std::move(type);
    control.Width = HTMLAttribute(tag, "WIDTH");
    control.ID = HTMLAttribute(tag, "ID");
    control.Value = DecodeLtGt(HTMLAttribute(tag, "VALUE"));
    return control;
}

bool ReplaceControlValue(std::string& html, std::string_view id, std::string_view value)
{
    std::size_t at = 0;
    // Only tags written as "<CONTROL " followed by a blank are found, in any case.
    while ((at = FindNoCase(html, "<CONTROL ", at)) != std::string::npos) {
        const std::size_t close = html.find('>', at);
        const std::size_t end = close == std::string::npos ? html.size() : close + 1;
        const HTMLControlTag control = ParseControlTag(std::string_view(html).substr(at, end - at));
        if (control.ID == id) {
            // The matched tag is rewritten with only ID, VALUE, WIDTH and TYPE, in that order. The
            // new value has "<" and ">" encoded, which ParseControlTag decodes back.
            const std::string tag = "<CONTROL ID=\"" + control.ID + "\" VALUE=\""
                + EncodeLtGt(value) + "\" WIDTH=\"" + control.Width + "\" TYPE=\"" + control.Type
                + "\">";
            html.replace(at, end - at, tag);
            // Only the first tag with a matching ID changes; the result is false when none
            // matches.
            return true;
        }
        at = end;
    }
    return false;
}

HTMLAnchorTarget ClassifyHTMLAnchor(std::string_view href)
{
    HTMLAnchorTarget target;
    if (startsWithNoCase(href, "CELL://")) {
        // "R", the row, "C", the column.
        const std::string_view ref = href.substr(7);
        std::size_t i = 0;
        auto number = [&](int& value) {
            const std::size_t start = i;
            value = 0;
            for (; i < ref.size() && ref[i] >= '0' && ref[i] <= '9'; ++i)
                value = std::min(1000000000, value * 10 + (ref[i] - '0'));
            return i > start;
        };
        if (ref.size() >= 4 && upper(ref[i++]) == 'R' && number(target.Row) && i < ref.size()
            && upper(ref[i++]) == 'C' && number(target.Col) && i == ref.size())
            target.Action = HTMLAnchorAction::GotoCell;
        else
            target = {};
        return target;
    }
    // Only http, https and mailto addresses, in any case, may be opened.
    const bool web = startsWithNoCase(href, "http://") || startsWithNoCase(href, "https://")
        || startsWithNoCase(href, "mailto:");
    if (!web)
        return target;
    const std::size_t schemeEnd = href.find(':') + 1;
    std::string_view rest = href.substr(schemeEnd);
    if (rest.empty() || rest == "//")
        return target;
    // A blank, a control character or DEL anywhere in the address leaves the default target.
    for (char c : href) {
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F)
            return target;
    }
    target.Action = HTMLAnchorAction::OpenAddress;
    return target;
}
