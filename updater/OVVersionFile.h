// The version file the update server publishes, and the names of the files it lists. Both read
// untrusted bytes: nothing here trusts a length, a name or a section it has not checked.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TVersionFile {
    std::string UpdateVer;
    std::vector<std::string> Files;
    std::vector<std::string> Notes;
};

constexpr std::size_t MaxVersionFileSize = 1024 * 1024;

// The lines of text broken at CR, LF or CR LF; a break at the very end starts no new line.
std::vector<std::string> SplitTextLines(std::string_view text);

// Reads the sections [VERSION] (last non-empty line wins), [FILES] (non-empty lines) and
// [NOTES] (every line); a header is a line that starts with "[" and ends with "]", matched
// without regard to case; lines of other sections are ignored.
TVersionFile ParseVersionText(std::string_view text);

// The checked reading: on success the file read; otherwise the reason, one sentence, in error.
// Refused: more than MaxVersionFileSize bytes, a NUL byte, no non-blank version, or a listed
// file that is not an http(s) URL with a usable name.
std::optional<TVersionFile> ReadVersionFile(std::string_view bytes, std::string& error);

// The name a listed URL's file is saved under: its last path segment (query and fragment cut
// off), percent-decoded. Nothing for an empty name, "." or "..", or one holding "/" or NUL.
std::optional<std::string> UpdateFileName(std::string_view url);
