// Attribute slots across a library's files, with the walks that put files back on failure.
#include "model/AttributeSlots.h"

#include "platform/Checked.h"
#include "platform/Exceptions.h"

#include <string>
#include <utility>

namespace {

// The object stored with entry i is taken to be a TAttribute. The reference points at that object,
// so changes through it reach the attribute the list holds.
TAttribute& attributeAt(const TStringList& attributes, int i)
{
    return *static_cast<TAttribute*>(attributes.Objects(i));
}

// Calls body with the member pointer of type's value array; false for an unknown type.
template <typename Body> bool withValues(std::int8_t type, Body&& body)
{
    // Each known type maps to the TFileInfo vector member that holds its values, so one generic
    // walk serves all three types.
    switch (type) {
    case atText:
        body(&TFileInfo::TextValues);
        return true;
    case atYesNo:
        body(&TFileInfo::BoolValues);
        return true;
    case atNumber:
        body(&TFileInfo::NumberValues);
        return true;
    default:
        return false;
    }
}

// Grows every file in order, calling step before each one. Truncating to a.Index on failure
// restores a file only if it held exactly a.Index values of this type beforehand; CheckSlotCounts
// with that count tests this.
template <typename Values>
void addSlot(const TAttribute& a, const FileRecords& files, Values TFileInfo::*values,
    const std::function<void(std::size_t)>& step)
{
    // A negative index is refused before any file is touched.
    if (a.Index < 0)
        throw ERangeError();
    std::size_t k = 0;
    try {
        for (; k < files.size(); ++k) {
            if (step)
                step(k);
            a.AddToFileInfo(*files[k]);
        }
    } catch (...) {
        // File k may have grown before its default failed to store, so it goes back too.
        const auto index = static_cast<std::size_t>(a.Index);
        for (std::size_t j = 0; j <= k && j < files.size(); ++j) {
            Values& v = files[j]->*values;
            // Only files that actually grew are cut back. A file whose step call threw is left as
            // it was.
            if (v.size() > index)
                v.resize(index);
        }
        throw;
    }
}

// Each file's value is moved out before its removal so it can be put back. For example, with three
// files failing at file 2, file 2 gets its value back in the inner handler, then files 0 and 1 get
// theirs reinserted at a.Index.
template <typename Values>
void removeSlot(const TAttribute& a, const FileRecords& files, Values TFileInfo::*values,
    const std::function<void(std::size_t)>& step)
{
    using T = typename Values::value_type;
    // Room for every removed value before anything changes, so that keeping them, and putting
    // them back, allocates nothing.
    std::vector<T> removed;
    removed.reserve(files.size());
    try {
        for (std::size_t k = 0; k < files.size(); ++k) {
            if (step)
                step(k);
            Values& v = files[k]->*values;
            // The index is checked before the move, so a failed check leaves file k untouched.
            CheckIndex(a.Index, v.size());
            T value = std::move(v[static_cast<std::size_t>(a.Index)]);
            try {
                a.RemoveFromFileInfo(*files[k]);
            } catch (...) {
                // The failed removal leaves the slot at a.Index, and the value goes back into it.
                v[static_cast<std::size_t>(a.Index)] = std::move(value);
                throw;
            }
            removed.push_back(std::move(value));
        }
    } catch (...) {
        // erase kept each array's capacity, so the insert cannot reallocate.
        for (std::size_t j = 0; j < removed.size(); ++j) {
            Values& v = files[j]->*values;
            v.insert(v.begin() + a.Index, std::move(removed[j]));
        }
        throw;
    }
}

} // namespace

// Counts the attributes already of this type. Indices of one type run 0..n-1, so the count is the
// next free index. For example, Text attributes at 0 and 1 plus one Number attribute give Text 2
// and Number 1. CheckedAdd guards the count against overflow.
std::int32_t NextAttributeIndex(const TStringList& attributes, std::int8_t type)
{
    std::int32_t index = 0;
    for (int i = 0; i < attributes.Count(); ++i)
        if (attributeAt(attributes, i).AttrType == type)
            index = CheckedAdd(index, std::int32_t { 1 });
    return index;
}

// Every file must hold exactly count values of the type, and the first file that differs raises an
// error naming it. An unknown type checks nothing, because the result of withValues is ignored
// here.
void CheckSlotCounts(const FileRecords& files, std::int8_t type, std::size_t count)
{
    withValues(type, [&](auto values) {
        for (const TFileInfo* f : files) {
            const std::size_t held = (f->*values).size();
            if (held != count)
                throw Exception("The library's " + AttrTypeCaption(type)
                    + " values do not match its attributes: " + f->FileName + " holds "
                    + std::to_string(held) + " where " + std::to_string(count)
                    + " are expected. Nothing was changed.");
        }
    });
}

void AddSlotToFiles(
    const TAttribute& a, const FileRecords& files, const std::function<void(std::size_t)>& step)
{
    // Known types go through the walk that rolls back on failure.
    const bool known
        = withValues(a.AttrType, [&](auto values) { addSlot(a, files, values, step); });
    // An unknown type raises its own message from the first file, which it leaves unchanged.
    if (!known && !files.empty())
        a.AddToFileInfo(*files.front());
}

// Undoes a completed AddSlotToFiles by cutting each file back to a.Index values. A negative index
// could never have added a slot, so there is nothing to drop.
void DropAddedSlot(const TAttribute& a, const FileRecords& files) noexcept
{
    if (a.Index < 0)
        return;
    const auto index = static_cast<std::size_t>(a.Index);
    withValues(a.AttrType, [&](auto values) {
        for (TFileInfo* f : files)
            if ((f->*values).size() > index)
                (f->*values).resize(index);
    });
}

void RemoveSlotFromFiles(
    const TAttribute& a, const FileRecords& files, const std::function<void(std::size_t)>& step)
{
    const bool known
        = withValues(a.AttrType, [&](auto values) { removeSlot(a, files, values, step); });
    // An unknown type raises its own message from the first file. With no files, nothing happens.
    if (!known && !files.empty())
        a.RemoveFromFileInfo(*files.front());
}

// Closes the gap a deletion leaves among one type's indices. For example, Text at 0, 1 and 2 with
// 1 deleted leaves 0 and 1. An attribute whose index equals the deleted one is not shifted.
void RenumberAfterDelete(const TStringList& attributes, const TAttribute& deleted)
{
    for (int i = 0; i < attributes.Count(); ++i) {
        TAttribute& a = attributeAt(attributes, i);
        if (a.AttrType == deleted.AttrType && a.Index > deleted.Index)
            a.Index = CheckedSub(a.Index, std::int32_t { 1 });
    }
}
