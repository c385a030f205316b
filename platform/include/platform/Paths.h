// Parts of a path. "/" is the only separator: on Linux a backslash or colon is an ordinary
// character of a file name.
#pragma once

#include <string>
#include <string_view>

// Everything up to and including the last "/" ("" when there is none).
inline std::string_view ExtractFilePath(std::string_view path) noexcept
{
    std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
}

// Everything after the last "/".
inline std::string_view ExtractFileName(std::string_view path) noexcept
{
    std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The extension of the file name, dot included, from the last dot after the last "/"
// ("" when the name has no dot).
inline std::string_view ExtractFileExt(std::string_view path) noexcept
{
    std::string_view name = ExtractFileName(path);
    std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

// path with one "/" at its end. An empty path stays empty: a relative name built on it must not
// turn into a name in the root directory.
inline std::string IncludeTrailingPathDelimiter(std::string_view path)
{
    std::string out(path);
    if (!out.empty() && out.back() != '/')
        out += '/';
    return out;
}

// The directory part without its final "/", except for the root itself: "/a/b.jpg" gives "/a",
// "/b.jpg" gives "/", "b.jpg" gives "".
inline std::string ExtractFileDir(std::string_view fileName)
{
    const std::size_t slash = fileName.rfind('/');
    if (slash == std::string_view::npos)
        return {};
    return std::string(fileName.substr(0, slash == 0 ? 1 : slash));
}

// fileName with the extension of its name (as ExtractFileExt finds it) replaced by extension,
// which brings its own dot; added when the name has none.
inline std::string ChangeFileExt(std::string_view fileName, std::string_view extension)
{
    const std::string_view ext = ExtractFileExt(fileName);
    std::string out(fileName.substr(0, fileName.size() - ext.size()));
    out += extension;
    return out;
}
