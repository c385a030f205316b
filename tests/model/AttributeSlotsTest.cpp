// Attribute slots across a library's files: the index rule, the count check, and walks that
// change every file or none.
#include "model/AttributeSlots.h"

#include "platform/Exceptions.h"

#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A library's attribute list and files without the trees. Every attribute is named by a serial
// ("a3"), and each file holds a value of its own for it, so that a slot moved to the wrong
// place, or a value lost, shows.
struct Slots {
    // The attribute list the tested functions read; add hands each new TAttribute to it by
    // release, so from then on only the list holds that pointer.
    TStringList attributes { true };
    // Keeps the file objects alive, while files holds only raw pointers to them; owned is declared
    // first, so it is destroyed after files.
    std::vector<std::unique_ptr<TFileInfo>> owned;
    FileRecords files;
    // The next serial, never reused after a delete, so names stay unique: after a0 and a1 are
    // added and a0 is deleted, the next name is a2.
    int serial = 0;

    explicit Slots(int fileCount)
    {
        for (int f = 0; f < fileCount; ++f) {
            // The paths are "/p/f0.jpg", "/p/f1.jpg" and so on, which the count check's message is
            // expected to name.
            owned.push_back(std::make_unique<TFileInfo>("/p/f" + std::to_string(f) + ".jpg"));
            files.push_back(owned.back().get());
        }
    }

    // Assumes that every object in the list is a TAttribute, which holds as long as entries come
    // only through add.
    TAttribute& at(int i) const { return *static_cast<TAttribute*>(attributes.Objects(i)); }

    // Reads the digits after the leading letter: "a12" gives 12.
    static int serialOf(const TAttribute& a) { return std::stoi(a.Name.substr(1)); }
    // The value of serial s in file f: s = 3 and f = 1 give "v3.1", so no two slots of any file
    // hold the same text.
    static std::string text(int s, int f)
    {
        return "v" + std::to_string(s) + "." + std::to_string(f);
    }
    // Alternates between 1 and 2 with s + f (s = 0 gives 1 in file 0 and 2 in file 1), so it is
    // never 0.
    static std::uint8_t yes(int s, int f) { return static_cast<std::uint8_t>((s + f) % 2 + 1); }
    // s = 2 and f = 1 give 201; the file digit keeps the files apart.
    static std::int16_t number(int s, int f) { return static_cast<std::int16_t>(s * 100 + f); }

    // New Attribute: the index rule, the walk, then the list, then a file's own values.
    TAttribute& add(std::int8_t type)
    {
        auto a = std::make_unique<TAttribute>();
        a->Name = "a" + std::to_string(serial++);
        a->AttrType = type;
        // The index is taken while the new attribute is not yet in the list.
        a->Index = NextAttributeIndex(attributes, type);
        // The new index is also the number of slots of this type that every file must hold
        // already: after two Text attributes, the index is 2 and each file must hold 2 text
        // values.
        CheckSlotCounts(files, type, static_cast<std::size_t>(a->Index));
        AddSlotToFiles(*a, files, nullptr);
        // The reference is taken before release, which leaves a empty.
        TAttribute& added = *a;
        attributes.AddObject(added.Name, a.release());
        // Overwrites the slot that the walk just added with this attribute's own value, so a later
        // slot that shifts to the wrong place shows up as a wrong value.
        for (std::size_t f = 0; f < files.size(); ++f)
            store(added, static_cast<int>(f));
        return added;
    }

    // Delete Attribute on the entry at i.
    void remove(int i)
    {
        const TAttribute& a = at(i);
        // The count includes the attribute that is going, since it is still in the list.
        CheckSlotCounts(files, a.AttrType, static_cast<std::size_t>(countOf(a.AttrType)));
        RemoveSlotFromFiles(a, files, nullptr);
        // Runs while a is still in the list, so the entry itself is deleted last.
        RenumberAfterDelete(attributes, a);
        attributes.Delete(i);
    }

    void store(const TAttribute& a, int f)
    {
        // Writes through operator[] with no bounds check, so each file must already hold the slot
        // at this index.
        const auto index = static_cast<std::size_t>(a.Index);
        const int s = serialOf(a);
        TFileInfo& file = *files[static_cast<std::size_t>(f)];
        switch (a.AttrType) {
        case atText:
            file.TextValues[index] = text(s, f);
            break;
        case atYesNo:
            file.BoolValues[index] = yes(s, f);
            break;
        // Takes atNumber and every other type.
        default:
            file.NumberValues[index] = number(s, f);
        }
    }

    int countOf(std::int8_t type) const
    {
        int n = 0;
        for (int i = 0; i < attributes.Count(); ++i)
            n += at(i).AttrType == type;
        return n;
    }

    // The invariant: within a type, list order is index order 0..n-1; every file's array of a
    // type holds n values; each attribute's slot holds what was stored for it.
    void expectConsistent() const
    {
        // Indexed by the type value, so the three types must have values in 0..2.
        int next[3] = { 0, 0, 0 };
        for (int i = 0; i < attributes.Count(); ++i) {
            const TAttribute& a = at(i);
            SCOPED_TRACE(a.Name);
            // Post-increment walks each type separately: a list T, N, T expects Text indices 0 and
            // 1 and Number index 0.
            EXPECT_EQ(a.Index, next[a.AttrType]++);
            const int s = serialOf(a);
            for (std::size_t f = 0; f < files.size(); ++f) {
                const TFileInfo& file = *files[f];
                const auto index = static_cast<std::size_t>(a.Index);
                const int fi = static_cast<int>(f);
                // at() throws out_of_range on a missing slot, and gtest reports that as a failure
                // instead of reading past the end.
                if (a.AttrType == atText)
                    EXPECT_EQ(file.TextValues.at(index), text(s, fi));
                else if (a.AttrType == atYesNo)
                    EXPECT_EQ(file.BoolValues.at(index), yes(s, fi));
                else
                    EXPECT_EQ(file.NumberValues.at(index), number(s, fi));
            }
        }
        // Array sizes must equal the per-type counts, so a stray extra value fails even when every
        // named slot matches.
        for (const TFileInfo* file : files) {
            EXPECT_EQ(file->TextValues.size(), static_cast<std::size_t>(next[atText]));
            EXPECT_EQ(file->BoolValues.size(), static_cast<std::size_t>(next[atYesNo]));
            EXPECT_EQ(file->NumberValues.size(), static_cast<std::size_t>(next[atNumber]));
        }
    }

    // Copies all three arrays of every file; the defaulted == compares them element by element, to
    // show that a failed or undone step left nothing changed.
    struct Snapshot {
        std::vector<std::vector<std::string>> text;
        std::vector<std::vector<std::uint8_t>> yes;
        std::vector<std::vector<std::int16_t>> number;
        bool operator==(const Snapshot&) const = default;
    };
    Snapshot snapshot() const
    {
        Snapshot s;
        for (const TFileInfo* f : files) {
            s.text.push_back(f->TextValues);
            s.yes.push_back(f->BoolValues);
            s.number.push_back(f->NumberValues);
        }
        return s;
    }
};

std::int8_t typeOf(char c)
{
    // Any letter other than T or B maps to Number.
    return c == 'T' ? atText : c == 'B' ? atYesNo : atNumber;
}

TEST(AttributeSlots, MixedNewAndDeleteKeepEverySlotInPlace)
{
    // "+T" adds a Text attribute (B Yes/No, N Number); "-2" deletes the list's entry 2.
    const std::vector<std::vector<std::string>> sequences = {
        { "+T", "+N", "+B", "+T", "+N", "-0", "+T", "-1", "-0", "+B", "+B", "-1" },
        { "+B", "+B", "+B", "-1", "-1", "-0", "+B", "+N", "-0" },
        { "+N", "+T", "+N", "+N", "-2", "+N", "-0", "-0", "-0", "-0", "+T" },
    };
    // Trace of the third sequence: N0, T0, N1, N2; then "-2" deletes list entry 2 (the Number at
    // index 1), and the last Number must move from 2 to 1.
    for (const auto& sequence : sequences) {
        Slots slots(3);
        std::string trace;
        for (const std::string& step : sequence) {
            trace += step + " ";
            SCOPED_TRACE(trace);
            // The number after '-' is a list position, not a serial.
            if (step[0] == '+')
                slots.add(typeOf(step[1]));
            else
                slots.remove(std::stoi(step.substr(1)));
            slots.expectConsistent();
        }
    }
}

TEST(AttributeSlots, IndexRuleAndMiddleDeleteAsTheProgramDefinesThem)
{
    Slots slots(2);
    slots.add(atText);
    slots.add(atText);
    // The first Number attribute gets 0 however many Text attributes there are; the next 1.
    EXPECT_EQ(slots.add(atNumber).Index, 0);
    EXPECT_EQ(slots.add(atNumber).Index, 1);

    // The middle one of three Yes/No attributes goes: the others at 0 and 1, values in order.
    Slots yesNo(2);
    for (int i = 0; i < 3; ++i)
        yesNo.add(atYesNo);
    // Marker values replace the stored ones so that it can be seen which slots survive; remove
    // does not store again, and the count check still sees 3 per file.
    yesNo.files[0]->BoolValues = { 10, 11, 12 };
    yesNo.files[1]->BoolValues = { 20, 21, 22 };
    // The last Yes/No attribute drops from index 2 to 1, and its values 12 and 22 move down with
    // it.
    yesNo.remove(1);
    EXPECT_EQ(yesNo.at(0).Index, 0);
    EXPECT_EQ(yesNo.at(1).Index, 1);
    EXPECT_EQ(yesNo.files[0]->BoolValues, (std::vector<std::uint8_t> { 10, 12 }));
    EXPECT_EQ(yesNo.files[1]->BoolValues, (std::vector<std::uint8_t> { 20, 22 }));
}

TEST(AttributeSlots, CountCheckNamesTheFirstFileThatDisagrees)
{
    Slots slots(3);
    slots.add(atYesNo);
    slots.add(atNumber);
    // File 1 now holds two Yes/No values where one is expected; the Number counts still agree.
    slots.files[1]->BoolValues.push_back(1);
    const Slots::Snapshot before = slots.snapshot();

    EXPECT_NO_THROW(CheckSlotCounts(slots.files, atNumber, 1));
    try {
        CheckSlotCounts(slots.files, atYesNo, 1);
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(),
            "The library's Yes/No values do not match its attributes: /p/f1.jpg holds 2 where 1 "
            "are expected. Nothing was changed.");
    }
    // No file holds a Text value, so the count 1 fails for text as well.
    EXPECT_THROW(CheckSlotCounts(slots.files, atText, 1), Exception);
    // A failed check must leave every file untouched.
    EXPECT_EQ(slots.snapshot(), before);
}

// A type of its own, so EXPECT_THROW proves that the hook's exception came out of the walk
// unchanged.
struct Injected : std::runtime_error {
    Injected()
        : std::runtime_error("injected")
    {
    }
};

// A library with values of every type, where a walk fails as it reaches file k.
TEST(AttributeSlots, FailureAtAnyFileLeavesEveryFileAsItWas)
{
    const int fileCount = 4;
    for (std::int8_t type : { atText, atYesNo, atNumber }) {
        // The failure is placed at the first file, the second file and the last file.
        for (std::size_t k :
            { std::size_t { 0 }, std::size_t { 1 }, std::size_t { fileCount - 1 } }) {
            SCOPED_TRACE("type " + AttrTypeCaption(type) + ", file " + std::to_string(k));
            Slots slots(fileCount);
            // Two attributes of each type, so removing the first of a type has another slot to
            // move.
            for (std::int8_t t : { atText, atYesNo, atNumber, atText, atYesNo, atNumber })
                slots.add(t);
            const Slots::Snapshot before = slots.snapshot();
            // The hook receives each file's position from the walk and throws at position k.
            auto failAtK = [k](std::size_t at) {
                if (at == k)
                    throw Injected();
            };

            TAttribute added;
            added.AttrType = type;
            // With two of each type already present, this is 2; the attribute is never put into
            // the list.
            added.Index = NextAttributeIndex(slots.attributes, type);
            added.DefaultText = "new";
            EXPECT_THROW(AddSlotToFiles(added, slots.files, failAtK), Injected);
            // Even the files the walk changed before k must be back as they were.
            EXPECT_EQ(slots.snapshot(), before);

            // The first of its type: the others move down in the files the walk reached.
            const TAttribute& first = slots.at(type);
            EXPECT_THROW(RemoveSlotFromFiles(first, slots.files, failAtK), Injected);
            EXPECT_EQ(slots.snapshot(), before);
            // Also confirms that the failed removal left every index as it was.
            slots.expectConsistent();
        }
    }
}

TEST(AttributeSlots, RemovalFailingOnAFileThatLacksTheSlotPutsTheOthersBack)
{
    Slots slots(3);
    slots.add(atText);
    slots.add(atText);
    // File 2 now lacks text slot 1, so removing attribute 1 must fail there with ERangeError, and
    // files 0 and 1 must be restored.
    slots.files[2]->TextValues.resize(1);
    const Slots::Snapshot before = slots.snapshot();
    EXPECT_THROW(RemoveSlotFromFiles(slots.at(1), slots.files, nullptr), ERangeError);
    EXPECT_EQ(slots.snapshot(), before);
}

TEST(AttributeSlots, AnAddedSlotIsTakenBackWhole)
{
    Slots slots(3);
    slots.add(atNumber);
    slots.add(atText);
    const Slots::Snapshot before = slots.snapshot();
    TAttribute added;
    added.AttrType = atNumber;
    added.Index = 1;
    added.DefaultNumber = 5;
    std::vector<std::size_t> steps;
    AddSlotToFiles(added, slots.files, [&](std::size_t k) { steps.push_back(k); });
    // The hook is called once for each file, in order.
    EXPECT_EQ(steps, (std::vector<std::size_t> { 0, 1, 2 }));
    // File 2 keeps its Number value for serial 0 (0 * 100 + 2 = 2) and gains the default 5 at
    // index 1.
    EXPECT_EQ(slots.files[2]->NumberValues, (std::vector<std::int16_t> { Slots::number(0, 2), 5 }));
    // Removes the slot from every file, after which the snapshot must equal the one taken before.
    DropAddedSlot(added, slots.files);
    EXPECT_EQ(slots.snapshot(), before);
}

TEST(AttributeSlots, UnknownTypeChangesNoFile)
{
    Slots slots(2);
    slots.add(atText);
    const Slots::Snapshot before = slots.snapshot();
    TAttribute odd;
    odd.Name = "Odd";
    odd.AttrType = 7;
    odd.Index = 0;
    // The count check accepts an unknown type for any count.
    EXPECT_NO_THROW(CheckSlotCounts(slots.files, odd.AttrType, 5));
    try {
        AddSlotToFiles(odd, slots.files, nullptr);
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(
            e.Message(), "Unknown type for attribute Odd while adding attribute to file object.");
    }
    // Removal must also reject the unknown type and leave every file as it was.
    EXPECT_THROW(RemoveSlotFromFiles(odd, slots.files, nullptr), Exception);
    EXPECT_EQ(slots.snapshot(), before);
}

} // namespace
