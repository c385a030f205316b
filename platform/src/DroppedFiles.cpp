// The drop record handed to windows, and the reading of text/uri-list into paths.
#include "platform/DroppedFiles.h"

#include "platform/Strings.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <unistd.h>

namespace {

bool isBlank(char c) noexcept
{
    return c == ' ' || c == '\t';
}

const std::string& hostName()
{
    static const std::string name = [] {
        char buffer[HOST_NAME_MAX + 1] = {};
        return ::gethostname(buffer, sizeof buffer - 1) == 0 ? std::string(buffer) : std::string();
    }();
    return name;
}

bool isLocalHost(std::string_view host)
{
    return host.empty() || SameText(host, "localhost")
        || (!hostName().empty() && SameText(host, hostName()));
}

// The path of one file URL, or nothing for any other URI, another machine's file, a URL that is
// not well formed (an escape that is not "%" and two hexadecimal digits) or a NUL, raw or
// escaped.
std::optional<std::string> filePath(std::string_view uri)
{
    constexpr std::string_view scheme = "file:";
    if (uri.size() < scheme.size() || !SameText(uri.substr(0, scheme.size()), scheme))
        return std::nullopt;
    std::string_view rest = uri.substr(scheme.size());
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const std::size_t slash = rest.find('/');
        if (slash == std::string_view::npos || !isLocalHost(rest.substr(0, slash)))
            return std::nullopt;
        rest.remove_prefix(slash);
    } else if (!rest.starts_with('/')) {
        return std::nullopt;
    }
    const std::size_t pathEnd = rest.find_first_of("?#");
    std::string path;
    path.reserve(std::min(rest.size(), pathEnd));
    for (std::size_t i = 0; i < rest.size(); ++i) {
        char c = rest[i];
        if (c == '%') {
            const int hi = i + 2 < rest.size() ? HexDigitValue(rest[i + 1]) : -1;
            const int lo = hi >= 0 ? HexDigitValue(rest[i + 2]) : -1;
            if (lo < 0)
                return std::nullopt;
            c = char(hi * 16 + lo);
            i += 2;
        }
        if (c == '\0')
            return std::nullopt;
        // The query and fragment are checked as part of the URL, and kept out of the path.
        if (i < pathEnd)
            path += c;
    }
    return path;
}

} // namespace

std::size_t DragQueryFileCount(HDROP drop) noexcept
{
    return drop ? drop->Paths.size() : 0;
}

std::string DragQueryFile(HDROP drop, std::size_t index)
{
    return drop && index < drop->Paths.size() ? drop->Paths[index] : std::string();
}

TPoint DragQueryPoint(HDROP drop) noexcept
{
    return drop ? drop->Point : TPoint {};
}

void DragFinish(HDROP drop) noexcept
{
    if (drop)
        std::vector<std::string>().swap(drop->Paths);
}

std::vector<std::string> FilePathsFromUriList(std::string_view uriList)
{
    std::vector<std::string> paths;
    while (!uriList.empty()) {
        const std::size_t end = uriList.find_first_of("\r\n");
        std::string_view line = uriList.substr(0, end);
        std::size_t next = end == std::string_view::npos ? uriList.size() : end + 1;
        if (end != std::string_view::npos && uriList[end] == '\r' && next < uriList.size()
            && uriList[next] == '\n')
            ++next;
        uriList.remove_prefix(next);
        while (!line.empty() && isBlank(line.front()))
            line.remove_prefix(1);
        while (!line.empty() && isBlank(line.back()))
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
        if (std::optional<std::string> path = filePath(line))
            paths.push_back(std::move(*path));
    }
    return paths;
}
