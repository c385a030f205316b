// The version file's reader and the file names of its URLs.
#include "OVVersionFile.h"

#include "platform/HttpClient.h"
#include "platform/Strings.h"

#include <algorithm>

// A CR LF pair counts as one break, while CR CR or LF LF leave an empty line between them:
// "a\r\n\r\nb" gives "a", "", "b".
std::vector<std::string> SplitTextLines(std::string_view text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        lines.emplace_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.emplace_back(text.substr(start));
    return lines;
}

// Lines before the first header, or under an unknown header, match no branch and are dropped.
// Headers must match exactly after case folding: "[ Version ]" is an unknown section, not
// [VERSION]. Any bracketed line inside [NOTES] starts a new section.
TVersionFile ParseVersionText(std::string_view text)
{
    TVersionFile file;
    std::string section;
    for (std::string& line : SplitTextLines(text)) {
        if (!line.empty() && line.front() == '[' && line.back() == ']') {
            section = line;
            // Only ASCII a to z are raised, so the result does not depend on the locale.
            std::transform(section.begin(), section.end(), section.begin(),
                [](unsigned char c) { return char(c >= 'a' && c <= 'z' ? c - 32 : c); });
            continue;
        }
        if (section == "[VERSION]") {
            if (!line.empty())
                file.UpdateVer = std::move(line);
        } else if (section == "[FILES]") {
            if (!line.empty())
                file.Files.push_back(std::move(line));
        } else if (section == "[NOTES]")
            file.Notes.push_back(std::move(line));
    }
    return file;
}

std::optional<TVersionFile> ReadVersionFile(std::string_view bytes, std::string& error)
{
    // The size check runs first, so oversized input is never parsed.
    if (bytes.size() > MaxVersionFileSize) {
        error = "The version file is larger than 1 MiB.";
        return std::nullopt;
    }
    if (bytes.find('\0') != std::string_view::npos) {
        error = "The version file holds a NUL byte.";
        return std::nullopt;
    }
    TVersionFile file = ParseVersionText(bytes);
    // A version made only of spaces or tabs counts as none.
    if (file.UpdateVer.find_first_not_of(" \t") == std::string::npos) {
        error = "The version file names no version.";
        return std::nullopt;
    }
    for (const std::string& url : file.Files)
        if (!IsHttpUrl(url) || !UpdateFileName(url)) {
            error = "The version file lists a file that cannot be fetched: " + url;
            return std::nullopt;
        }
    return file;
}

std::optional<std::string> UpdateFileName(std::string_view url)
{
    // std::min works because npos is the largest value: with neither ? nor # present, the whole
    // URL stays.
    url = url.substr(0, std::min(url.find('?'), url.find('#')));
    if (std::size_t scheme = url.find("://"); scheme != std::string_view::npos) {
        url.remove_prefix(scheme + 3);
        // A URL with no path past its host has no name.
        const std::size_t slash = url.find('/');
        if (slash == std::string_view::npos)
            return std::nullopt;
        url.remove_prefix(slash);
    }
    // With no slash, rfind gives npos, and npos + 1 wraps to 0, which takes the whole text.
    const std::string_view segment = url.substr(url.rfind('/') + 1);
    const std::string name = PercentDecoded(segment);
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos
        || name.find('\0') != std::string::npos)
        return std::nullopt;
    return name;
}
