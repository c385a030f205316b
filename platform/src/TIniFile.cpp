// The INI file: a parse into sections and entries, lookups without regard to ASCII case, and a
// write through a temporary file.
#include "platform/TIniFile.h"

#include "platform/Exceptions.h"
#include "platform/FileSystem.h"
#include "platform/Strings.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <unistd.h>

namespace {

bool sameName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Only ASCII A-Z are folded, by adding 32. Every other byte, including UTF-8 sequences,
        // must match exactly.
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

std::string trimmed(const std::string& s)
{
    // The carriage return is trimmed too, so a file with CRLF endings that is read in binary mode
    // yields the same keys and values.
    const char* blanks = " \t\r";
    std::size_t first = s.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

} // namespace

TIniFile::TIniFile(std::string fileName)
    : m_fileName(std::move(fileName))
{
    // A file that cannot be opened leaves the object empty without an error, and UpdateFile later
    // creates it.
    std::ifstream in(m_fileName, std::ios::binary);
    std::string line;
    Section* current = nullptr;
    while (in && std::getline(in, line)) {
        line = trimmed(line);
        // Comment lines are dropped while parsing, so UpdateFile does not write them back.
        if (line.empty() || line[0] == ';')
            continue;
        if (line.front() == '[') {
            std::size_t close = line.find(']');
            // A header without ']' is skipped, and the entries that follow still go to the
            // previous section.
            if (close == std::string::npos)
                continue;
            // The name is trimmed, so "[ Main ]" is section "Main". A repeated header in any case
            // merges into the first section of that name.
            current = &sectionToWrite(trimmed(line.substr(1, close - 1)));
            continue;
        }
        std::size_t equals = line.find('=');
        // Entries before any header, lines without '=' and lines that start with '=' are all
        // dropped.
        if (!current || equals == std::string::npos || equals == 0)
            continue;
        std::string key = trimmed(line.substr(0, equals));
        // For a repeated key the first value wins and later ones are dropped; a key that trims to
        // empty, as in " =x", is dropped too.
        if (!key.empty() && !findEntry(current->name, key))
            current->entries.push_back({ std::move(key), trimmed(line.substr(equals + 1)) });
    }
}

const TIniFile::Section* TIniFile::findSection(const std::string& name) const
{
    for (const Section& section : m_sections)
        if (sameName(section.name, name))
            return &section;
    return nullptr;
}

TIniFile::Section& TIniFile::sectionToWrite(const std::string& name)
{
    // The section is found by case-insensitive name; if there is none, a new empty section is
    // appended with the name exactly as given. Every section is made here, so names stay unique.
    if (const Section* found = findSection(name))
        return const_cast<Section&>(*found);
    m_sections.push_back({ name, {} });
    return m_sections.back();
}

const TIniFile::Entry* TIniFile::findEntry(const std::string& section, const std::string& key) const
{
    const Section* s = findSection(section);
    if (!s)
        return nullptr;
    for (const Entry& entry : s->entries)
        if (sameName(entry.key, key))
            return &entry;
    return nullptr;
}

bool TIniFile::SectionExists(const std::string& section) const
{
    return findSection(section) != nullptr;
}

bool TIniFile::ValueExists(const std::string& section, const std::string& key) const
{
    return findEntry(section, key) != nullptr;
}

std::string TIniFile::ReadString(
    const std::string& section, const std::string& key, const std::string& defaultValue) const
{
    const Entry* entry = findEntry(section, key);
    return entry ? entry->value : defaultValue;
}

int TIniFile::ReadInteger(
    const std::string& section, const std::string& key, int defaultValue) const
{
    const Entry* entry = findEntry(section, key);
    if (!entry)
        return defaultValue;
    const std::string& text = entry->value;
    const char* first = text.data();
    // A leading '+' is skipped because from_chars accepts only '-'.
    if (!text.empty() && text[0] == '+')
        ++first;
    int value = 0;
    auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
    // The whole value must parse: empty text, a lone '+', "12abc", "4.5" or a number outside int
    // all give the default. Example: "+42" gives 42.
    if (error != std::errc() || end != text.data() + text.size() || first == end)
        return defaultValue;
    return value;
}

bool TIniFile::ReadBool(const std::string& section, const std::string& key, bool defaultValue) const
{
    const int none = defaultValue ? 1 : 0;
    // Any integer other than 0 reads as true, so "2" and "-1" are true; text that is not an
    // integer, such as "true", gives the default.
    return ReadInteger(section, key, none) != 0;
}

void TIniFile::WriteString(
    const std::string& section, const std::string& key, const std::string& value)
{
    Section& s = sectionToWrite(section);
    // An existing key keeps its first spelling and its place; only the value changes.
    for (Entry& entry : s.entries)
        if (sameName(entry.key, key)) {
            entry.value = value;
            return;
        }
    s.entries.push_back({ key, value });
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key, int value)
{
    WriteString(section, key, std::to_string(value));
}

void TIniFile::WriteBool(const std::string& section, const std::string& key, bool value)
{
    WriteString(section, key, value ? "1" : "0");
}

void TIniFile::EraseSection(const std::string& section)
{
    // Sections have unique names, so removing the first match removes the only one.
    for (auto it = m_sections.begin(); it != m_sections.end(); ++it)
        if (sameName(it->name, section)) {
            m_sections.erase(it);
            return;
        }
}

void TIniFile::UpdateFile() const
{
    std::string text;
    // Each section is written followed by a blank line, with entries as key=value in their stored
    // order.
    for (const Section& section : m_sections) {
        text += "[" + section.name + "]\n";
        for (const Entry& entry : section.entries)
            text += entry.key + "=" + entry.value + "\n";
        text += "\n";
    }
    const std::string folder = ExtractFileDir(m_fileName);
    if (!folder.empty() && !ForceDirectories(folder))
        throw EFCreateError("Cannot write the settings file \"" + m_fileName
            + "\": its folder cannot be made (" + std::strerror(errno) + ").");
    // The process id in the name keeps two processes that write the same file from sharing one
    // temporary file.
    const std::string temporary = m_fileName + ".writing-" + std::to_string(getpid());
    std::FILE* out = std::fopen(temporary.c_str(), "wb");
    if (!out)
        throw EFCreateError(
            "Cannot write the settings file \"" + m_fileName + "\": " + std::strerror(errno) + ".");
    // The text goes to the temporary file in full, flushed and synced, before the rename puts it
    // in place of the target; on any failure the temporary file is deleted.
    bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size()
        && std::fflush(out) == 0 && fsync(fileno(out)) == 0;
    // errno is saved before fclose, which can overwrite it.
    int error = errno;
    // fclose runs even after a failed write so that the handle is released, and a failure to close
    // also counts as a failed write.
    written = std::fclose(out) == 0 && written;
    if (written && !RenameFile(temporary, m_fileName)) {
        written = false;
        error = errno;
    }
    if (!written) {
        DeleteFile(temporary);
        throw EWriteError(
            "Cannot write the settings file \"" + m_fileName + "\": " + std::strerror(error) + ".");
    }
}
