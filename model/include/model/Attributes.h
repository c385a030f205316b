// A user-defined attribute: its name, type, default values, and its slot (Index) in the value
// array of its type in every TFileInfo. The main window's attribute list owns these objects.
#pragma once

#include "platform/TObject.h"

#include <cstdint>
#include <string>

class TFileInfo;
class TLibraryFileStream;

// Attribute types as stored in AttrType.
constexpr std::int8_t atText = 0;
constexpr std::int8_t atYesNo = 1;
constexpr std::int8_t atNumber = 2;

// "Text", "Yes/No" or "Number"; "" for an unknown type.
std::string AttrTypeCaption(int attrType);

class TAttribute : public TObject {
public:
    std::string Name;
    std::int32_t Index = -1;
    std::int8_t AttrType = atText;
    std::string DefaultText;
    // Held as a byte like the Yes/No values of TFileInfo: any byte but 0 is Yes.
    std::uint8_t DefaultBool = 0;
    std::int16_t DefaultNumber = 0;

    // Sets F's array of this type to Index + 1 elements and stores the default at Index: for an
    // attribute that is the highest-indexed of its type in F. An unknown type raises, and an
    // Index below 0 raises ERangeError; F is then unchanged.
    void AddToFileInfo(TFileInfo& f) const;
    // Removes this attribute's slot from F, moving later values down. An unknown type or an
    // Index outside F's array raises; F is then unchanged.
    void RemoveFromFileInfo(TFileInfo& f) const;

    // The attribute record. Raises ERangeError when Index or AttrType is outside 0..65535 or a
    // text is over 65535 bytes.
    void SaveToStream(TLibraryFileStream& stream) const;
    // Reads an attribute record. Version must be 1. On any failure the object is unchanged.
    void LoadFromStream(TLibraryFileStream& stream, std::uint16_t version);
};
