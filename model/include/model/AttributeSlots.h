// The value slots of an attribute across every file of a library: where a new attribute's slot
// goes, the check that the files hold what the attribute list says, and the walks that give
// every file a new slot or take one out. A walk changes every file or none: when anything
// raises part-way, the files already changed are put back before the error goes on, so a
// library never holds a half-made slot.
#pragma once

#include "model/Attributes.h"
#include "model/FileInfo.h"
#include "platform/TStringList.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

using FileRecords = std::vector<TFileInfo*>;

// The Index a new attribute of this type gets: the number of attributes of the type in the list
// (each entry's object is a TAttribute).
std::int32_t NextAttributeIndex(const TStringList& attributes, std::int8_t type);

// Raises Exception("The library's <Text|Yes/No|Number> values do not match its attributes: "
// "<path> holds <n> where <m> are expected. Nothing was changed.") for the first file whose
// array of the type does not hold count values. An unknown type checks nothing.
void CheckSlotCounts(const FileRecords& files, std::int8_t type, std::size_t count);

// Gives every file a's slot holding a's default, in order; step(k) runs before file k changes.
// Every file's array of a's type must hold a.Index values (CheckSlotCounts). Whatever raises,
// step or the change, every file is back as it was before the error goes on.
void AddSlotToFiles(
    const TAttribute& a, const FileRecords& files, const std::function<void(std::size_t)>& step);
// Takes back the slot AddSlotToFiles gave: every file's array of a's type goes back to a.Index
// values. Allocates nothing.
void DropAddedSlot(const TAttribute& a, const FileRecords& files) noexcept;

// Takes a's slot out of every file, later values moving down, in order; step(k) runs before
// file k changes. Every file's array must hold a's slot. Whatever raises, every file is back as
// it was (each removed value in its place) before the error goes on.
void RemoveSlotFromFiles(
    const TAttribute& a, const FileRecords& files, const std::function<void(std::size_t)>& step);

// After deleted's slot left every file: the attributes of its type above it move down one.
void RenumberAfterDelete(const TStringList& attributes, const TAttribute& deleted);
