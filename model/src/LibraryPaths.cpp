// The forms of library paths.
#include "model/LibraryPaths.h"

#include "platform/Exceptions.h"

namespace {

// Each part gets a leading slash, so an empty list gives "" and the parts "a" and "b" give "/a/b".
std::string joinPath(const std::vector<std::string_view>& parts)
{
    std::string path;
    for (std::string_view part : parts) {
        path += '/';
        path += part;
    }
    return path;
}

} // namespace

std::vector<std::string_view> splitLibraryPath(std::string_view fileName)
{
    if (fileName.empty() || fileName.front() != '/' || fileName.back() == '/')
        throw EInOutError("\"" + std::string(fileName) + "\" is not an absolute path of a file.");
    std::vector<std::string_view> parts;
    std::size_t start = 1;
    while (start <= fileName.size()) {
        std::size_t end = fileName.find('/', start);
        if (end == std::string_view::npos)
            end = fileName.size();
        // Empty segments from repeated slashes are dropped, so "/a//b" gives "a" and "b"; the
        // views point into fileName and must not outlive it.
        if (end > start)
            parts.push_back(fileName.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

std::string pathKey(std::string_view fileName)
{
    // Linux paths are split and rejoined, so "/a//b" and "/a/b" share one key; other names are
    // used as given.
    return isLinuxFilePath(fileName) ? joinPath(splitLibraryPath(fileName)) : std::string(fileName);
}
