// Parts of a path. "/" is the only separator: on Linux a backslash or colon is an ordinary
// character of a file name.
#pragma once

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
