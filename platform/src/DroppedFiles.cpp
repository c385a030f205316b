// The drop record handed to windows, and the reading of text/uri-list into paths.
#include "platform/DroppedFiles.h"

#include "platform/Strings.h"

#include <climits>
#include <optional>
#include <unistd.h>

namespace {

bool isBlank(char c) noexcept
{
    return c == ' ' || c == '\t' || c == '\r';
}

const std::string& hostName()
{
    static const std::string name = [] {
        char buffer[HOST_NAME_MAX + 1] = {};
        return ::gethostname(buffer, sizeof buffer - 1) == 0 ? std::string(buffer) : std::string();
    }();
    return name;
}

// The path of one file URL, or nothing for any other URI.
std::optional<std::string> filePath(std::string_view uri)
{
    constexpr std::string_view scheme = "file:";
    if (uri.size() < scheme.size() || !SameText(uri.substr(0, scheme.size()), scheme))
        return std::nullopt;
    std::string_view rest = uri.substr(scheme.size());
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const std::size_t slash = rest.find('/');
        if (slash == std::string_view::npos)
            return std::nullopt;
        const std::string_view host = rest.substr(0, slash);
        if (!host.empty() && !SameText(host, "localhost")
            && (hostName().empty() || !SameText(host, hostName())))
            return std::nullopt;
        rest.remove_prefix(slash);
    } else if (!rest.starts_with('/')) {
        return std::nullopt;
    }
    rest = rest.substr(0, rest.find_first_of("?#"));
    std::string path = PercentDecoded(rest);
    if (path.find('\0') != std::string::npos)
        return std::nullopt;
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
        const std::size_t end = uriList.find('\n');
        std::string_view line = uriList.substr(0, end);
        uriList.remove_prefix(end == std::string_view::npos ? uriList.size() : end + 1);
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
