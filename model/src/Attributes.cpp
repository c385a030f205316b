// Attributes: value slots and the stream form.
#include "model/Attributes.h"

#include "model/FileInfo.h"
#include "model/LibraryFileStream.h"
#include "platform/Checked.h"
#include "platform/Exceptions.h"

// Gives the caption used in messages. Unknown types get an empty string.
std::string AttrTypeCaption(int attrType)
{
    switch (attrType) {
    case atText:
        return "Text";
    case atYesNo:
        return "Yes/No";
    case atNumber:
        return "Number";
    default:
        return "";
    }
}

namespace {

// Sets the size to index+1 and stores the default at index. For example, size 3 with index 3 gives
// size 4 with [3] set. Any values past index are dropped by the resize.
template <class V, class T> void addSlot(V& values, std::int32_t index, const T& value)
{
    if (index < 0)
        throw ERangeError();
    values.resize(static_cast<std::size_t>(index) + 1);
    values[static_cast<std::size_t>(index)] = value;
}

template <class V> void removeSlot(V& values, std::int32_t index)
{
    // Erasing shifts later values down by one, matching the renumbering of attributes after a
    // delete.
    CheckIndex(index, values.size());
    values.erase(values.begin() + index);
}

} // namespace

void TAttribute::AddToFileInfo(TFileInfo& f) const
{
    switch (AttrType) {
    case atText:
        addSlot(f.TextValues, Index, DefaultText);
        break;
    case atYesNo:
        addSlot(f.BoolValues, Index, DefaultBool);
        break;
    case atNumber:
        addSlot(f.NumberValues, Index, DefaultNumber);
        break;
    default:
        // No file array is changed before this error is raised.
        throw Exception(
            "Unknown type for attribute " + Name + " while adding attribute to file object.");
    }
}

void TAttribute::RemoveFromFileInfo(TFileInfo& f) const
{
    switch (AttrType) {
    case atText:
        removeSlot(f.TextValues, Index);
        break;
    case atYesNo:
        removeSlot(f.BoolValues, Index);
        break;
    case atNumber:
        removeSlot(f.NumberValues, Index);
        break;
    default:
        throw Exception(
            "Unknown type for attribute " + Name + " while removing attribute from file object.");
    }
}

void TAttribute::SaveToStream(TLibraryFileStream& stream) const
{
    stream.WriteString(Name);
    // Index and type must fit 16 bits, otherwise RangeChecked refuses the save. LoadFromStream
    // reads these fields in this same order.
    stream.WriteWord(RangeChecked<std::uint16_t>(Index));
    stream.WriteWord(RangeChecked<std::uint16_t>(AttrType));
    stream.WriteString(DefaultText);
    stream.WriteByte(DefaultBool);
    stream.WriteSmallInt(DefaultNumber);
}

void TAttribute::LoadFromStream(TLibraryFileStream& stream, std::uint16_t version)
{
    // Only version 1 is read. All fields go into locals first, so a failed read leaves this
    // attribute unchanged.
    if (version != 1)
        throw Exception("Invalid file version when reading attribute object.");
    std::string name = stream.ReadString();
    std::uint16_t index = stream.ReadWord();
    std::uint16_t attrType = stream.ReadWord();
    std::string defaultText = stream.ReadString();
    std::uint8_t defaultBool = stream.ReadByte();
    std::int16_t defaultNumber = stream.ReadSmallInt();
    Name = std::move(name);
    Index = index;
    // The type is stored as a 16-bit word, but only its low byte is kept.
    AttrType = static_cast<std::int8_t>(attrType & 0xFF);
    DefaultText = std::move(defaultText);
    DefaultBool = defaultBool;
    DefaultNumber = defaultNumber;
}
