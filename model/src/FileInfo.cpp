// File records: built-in fields and the stream form.
#include "model/FileInfo.h"

#include "model/LibraryFileStream.h"
#include "platform/Checked.h"
#include "platform/Exceptions.h"
#include "platform/Paths.h"

// Only fields 1 and 2 have names; any other number gives "Unknown", as GetInfoValue does.
std::string GetInfoName(int number)
{
    switch (number) {
    case 1:
        return "File Name";
    case 2:
        return "Path";
    default:
        return "Unknown";
    }
}

// Field 1 is the name part of FileName and field 2 its directory part.
std::string TFileInfo::GetInfoValue(int number) const
{
    switch (number) {
    case 1:
        return std::string(ExtractFileName(FileName));
    case 2:
        return std::string(ExtractFilePath(FileName));
    default:
        return "Unknown";
    }
}

void TFileInfo::SaveToStream(TLibraryFileStream& stream) const
{
    // Layout: the file name, then for text, yes/no and number values a 16-bit count followed by
    // the values. RangeChecked refuses an array of more than 65535 values.
    stream.WriteString(FileName);
    stream.WriteWord(RangeChecked<std::uint16_t>(TextValues.size()));
    for (const std::string& value : TextValues)
        stream.WriteString(value);
    stream.WriteWord(RangeChecked<std::uint16_t>(BoolValues.size()));
    for (std::uint8_t value : BoolValues)
        stream.WriteByte(value);
    stream.WriteWord(RangeChecked<std::uint16_t>(NumberValues.size()));
    for (std::int16_t value : NumberValues)
        stream.WriteSmallInt(value);
}

void TFileInfo::LoadFromStream(TLibraryFileStream& stream, std::uint16_t version)
{
    // Only version 1 is read.
    if (version != 1)
        throw Exception("Invalid file version when reading file info object.");
    // Read into locals so that a short read leaves this object untouched.
    std::string fileName = stream.ReadString();
    // The count read first sizes each array, and the loop then fills it, in the order SaveToStream
    // wrote.
    std::vector<std::string> texts(stream.ReadWord());
    for (std::string& value : texts)
        value = stream.ReadString();
    ShortArray<std::uint8_t> bools;
    bools.resize(stream.ReadWord());
    for (std::uint8_t& value : bools)
        value = stream.ReadByte();
    ShortArray<std::int16_t> numbers;
    numbers.resize(stream.ReadWord());
    for (std::int16_t& value : numbers)
        value = stream.ReadSmallInt();
    FileName = std::move(fileName);
    TextValues = std::move(texts);
    BoolValues = std::move(bools);
    NumberValues = std::move(numbers);
}
