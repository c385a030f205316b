// Settings files of the INI form: sections in brackets, lines Key=Value. Reading and writing
// happen in memory; UpdateFile puts the whole file on disk in one step.
#pragma once

#include <string>
#include <vector>

// An INI file read once when made (a missing or unreadable file reads as empty) and written by
// UpdateFile. Section and key names compare without regard to ASCII case, as the platform's INI
// files do; values are kept byte for byte. Lines that are neither a section nor Key=Value are
// dropped. Integers are decimal text and Booleans "1" or "0". No GUI; one thread at a time.
class TIniFile {
public:
    explicit TIniFile(std::string fileName);

    const std::string& FileName() const noexcept { return m_fileName; }

    bool SectionExists(const std::string& section) const;
    bool ValueExists(const std::string& section, const std::string& key) const;
    std::string ReadString(
        const std::string& section, const std::string& key, const std::string& defaultValue) const;
    // The default for a missing key or a value that is not a whole decimal number of 32 bits.
    int ReadInteger(const std::string& section, const std::string& key, int defaultValue) const;
    // True for any number but 0; the default when the value is not a number.
    bool ReadBool(const std::string& section, const std::string& key, bool defaultValue) const;

    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& key, int value);
    void WriteBool(const std::string& section, const std::string& key, bool value);
    void EraseSection(const std::string& section);

    // Writes the file beside itself and renames it over the old one, creating the folder first,
    // so a failure leaves the previous file as it was. Raises EFCreateError or EWriteError with
    // a sentence naming the file.
    void UpdateFile() const;

private:
    struct Entry {
        std::string key;
        std::string value;
    };
    struct Section {
        std::string name;
        std::vector<Entry> entries;
    };
    const Section* findSection(const std::string& name) const;
    Section& sectionToWrite(const std::string& name);
    const Entry* findEntry(const std::string& section, const std::string& key) const;

    std::string m_fileName;
    std::vector<Section> m_sections;
};
