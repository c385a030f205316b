/*
 * Tests for the file record TFileInfo, the attributes that give it per-type value slots, and the
 * helpers in Globals. Each TAttribute carries a type and an index: adding it to a file puts its
 * default value into the file's array for that type, and removing it erases the entry at its index
 * so later values shift down. Unknown types and out-of-range indexes throw and leave the arrays as
 * they were. Other tests cover the name and path fields split from a record's path, records
 * created and freed on two threads at once, and the supported-image check by extension.
 */
#include "model/FileInfo.h"

#include "model/Attributes.h"
#include "model/Globals.h"
#include "platform/Exceptions.h"

#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

namespace {

// GCC 12 warns falsely of overlapping copies in the string assignments here at -O3.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
TAttribute attribute(std::int8_t type, int index)
{
    // Each type gets a default no other type shares ("dflt", true, -7), so a test can see which
    // array a slot landed in and that the default, not an empty value, was used.
    TAttribute a;
    a.Name = "A";
    a.AttrType = type;
    a.Index = index;
    a.DefaultText = "dflt";
    a.DefaultBool = true;
    a.DefaultNumber = -7;
    return a;
}
#pragma GCC diagnostic pop

} // namespace

TEST(FileInfo, NewObjectsStartEmpty)
{
    // A record built from a path holds no attribute values yet; a default TAttribute has index -1,
    // a text type and zero or false defaults.
    TFileInfo f("/x.jpg");
    EXPECT_TRUE(f.TextValues.empty() && f.BoolValues.empty() && f.NumberValues.empty());
    TAttribute a;
    EXPECT_EQ(a.Index, -1);
    EXPECT_EQ(a.AttrType, atText);
    EXPECT_EQ(a.DefaultNumber, 0);
    EXPECT_FALSE(a.DefaultBool);
    // The three captions are joined with no separator, so this checks each caption's exact text at
    // once.
    EXPECT_EQ(AttrTypeCaption(atText) + AttrTypeCaption(atYesNo) + AttrTypeCaption(atNumber),
        "TextYes/NoNumber");
}

TEST(FileInfo, AddingSlotsGrowsTheArrayOfTheType)
{
    TFileInfo f;
    // Yes/no values are kept as bytes, so the true default appears as 1.
    attribute(atYesNo, 0).AddToFileInfo(f);
    EXPECT_EQ(f.BoolValues, std::vector<std::uint8_t> { 1 });
    attribute(atText, 0).AddToFileInfo(f);
    attribute(atText, 1).AddToFileInfo(f);
    EXPECT_EQ(f.TextValues, (std::vector<std::string> { "dflt", "dflt" }));
    attribute(atNumber, 0).AddToFileInfo(f);
    EXPECT_EQ(f.NumberValues, std::vector<std::int16_t> { -7 });
    // Adding a number slot leaves the yes/no array at one entry: each type has its own array.
    EXPECT_EQ(f.BoolValues.size(), 1u);
}

TEST(FileInfo, RemovingSlotsMovesLaterValuesDown)
{
    TFileInfo f;
    f.TextValues = { "a", "b", "c" };
    // Removing index 1 of three erases "b", and "c" moves down to index 1.
    attribute(atText, 1).RemoveFromFileInfo(f);
    EXPECT_EQ(f.TextValues, (std::vector<std::string> { "a", "c" }));
    f.NumberValues = { 4 };
    attribute(atNumber, 0).RemoveFromFileInfo(f);
    EXPECT_TRUE(f.NumberValues.empty());
    f.BoolValues = { true, false };
    attribute(atYesNo, 0).RemoveFromFileInfo(f);
    // Removing index 0 of {true, false} leaves the single false, stored as byte 0.
    EXPECT_EQ(f.BoolValues, std::vector<std::uint8_t> { 0 });
}

TEST(FileInfo, SlotErrorsLeaveTheFileUnchanged)
{
    TFileInfo f;
    f.TextValues = { "a" };
    // Type 5 is none of the three known types, so both add and remove throw, with a message naming
    // the attribute and the operation.
    TAttribute bad = attribute(5, 0);
    bad.Name = "Mood";
    try {
        bad.AddToFileInfo(f);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(
            e.Message(), "Unknown type for attribute Mood while adding attribute to file object.");
    }
    try {
        bad.RemoveFromFileInfo(f);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(),
            "Unknown type for attribute Mood while removing attribute from file object.");
    }
    // With one text value, index 1 lies past the end and index -1 before the start; both are range
    // errors.
    EXPECT_THROW(attribute(atText, 1).RemoveFromFileInfo(f), ERangeError);
    EXPECT_THROW(attribute(atText, -1).RemoveFromFileInfo(f), ERangeError);
    // An attribute that never got a slot must not truncate the file's values.
    EXPECT_THROW(attribute(atText, -1).AddToFileInfo(f), ERangeError);
    // After every failed call above, the single text value is still there.
    EXPECT_EQ(f.TextValues, std::vector<std::string> { "a" });
}

TEST(FileInfo, BuiltInFieldsSplitAtSlashOnly)
{
    struct Case {
        const char* path;
        const char* name;
        const char* dir;
    } cases[] = {
        { "/photos/a.jpg", "a.jpg", "/photos/" },
        { "/a.jpg", "a.jpg", "/" },
        { "/photos/2024/summer/b c.JPG", "b c.JPG", "/photos/2024/summer/" },
        { "/odd\\name:1.jpg", "odd\\name:1.jpg", "/" },
        { "relative.jpg", "relative.jpg", "" },
        { "/photos/", "", "/photos/" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Field 1 is the text after the last '/', field 2 everything up to and including it; a
        // backslash or colon does not split, a name with no slash has an empty path, and a path
        // ending in '/' has an empty name.
        TFileInfo f(c.path);
        EXPECT_EQ(f.GetInfoValue(1), c.name);
        EXPECT_EQ(f.GetInfoValue(2), c.dir);
        // Field numbers other than 1 and 2 give "Unknown", as GetInfoName does below.
        EXPECT_EQ(f.GetInfoValue(3), "Unknown");
        EXPECT_EQ(f.GetInfoValue(0), "Unknown");
    }
    EXPECT_EQ(GetInfoName(1), "File Name");
    EXPECT_EQ(GetInfoName(2), "Path");
    EXPECT_EQ(GetInfoName(-1), "Unknown");
}

// Records share slabs; freeing some on another thread (as the disposal thread does) while new
// ones are made must leave every live record its own memory.
TEST(FileInfo, RecordsMadeAndFreedOnTwoThreadsStayApart)
{
    // Ten thousand records are made, every second one is moved aside, and those are freed on
    // another thread while ten thousand more are made here; five thousand more follow after the
    // join.
    auto name = [](int i) { return "/p/" + std::to_string(i) + ".jpg"; };
    std::vector<std::unique_ptr<TFileInfo>> first;
    for (int i = 0; i < 10000; ++i)
        first.push_back(std::make_unique<TFileInfo>(name(i)));
    std::vector<std::unique_ptr<TFileInfo>> freedAside;
    for (std::size_t i = 0; i < first.size(); i += 2)
        freedAside.push_back(std::move(first[i]));

    std::thread freeing([&freedAside] { freedAside.clear(); });
    std::vector<std::unique_ptr<TFileInfo>> second;
    for (int i = 0; i < 10000; ++i)
        second.push_back(std::make_unique<TFileInfo>(name(-i)));
    freeing.join();
    for (int i = 0; i < 5000; ++i)
        second.push_back(std::make_unique<TFileInfo>(name(-10000 - i)));

    // Each record kept from the first batch must still hold its own name; a record whose memory
    // had been handed to another would show a different one.
    for (std::size_t i = 1; i < first.size(); i += 2)
        ASSERT_EQ(first[i]->FileName, name(static_cast<int>(i)));
    for (std::size_t i = 0; i < second.size(); ++i)
        ASSERT_EQ(second[i]->FileName, name(-static_cast<int>(i)));
}

TEST(Globals, SupportedImagesByExtension)
{
    struct Case {
        const char* name;
        bool supported;
    } cases[] = {
        { "x.Jpeg", true },
        { "Y.BMP", true },
        { "/p/z.jpg", true },
        { "x.gif", false },
        { "x.jpg.bak", false },
        { "nodot", false },
        { "/dir.jpg/file", false },
        { "/photos/.jpg", true },
        { "x.jpgx", false },
        { "x.", false },
        { "", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the text after the last dot counts, compared without regard to case: "x.jpg.bak"
        // and "/dir.jpg/file" fail because what follows that dot is not an image extension, and a
        // file named only ".jpg" passes.
        EXPECT_EQ(IsSupportedImage(c.name), c.supported);
    }
    // Automatic update checks are off unless something turns them on.
    EXPECT_FALSE(AutoCheckForUpdates);
}
