// The tree's process-wide start-up: image lists, cursors, clipboard format names, and filling a
// list from a picture strip.
#include "treeview/TreeGlobals.h"

#include "platform/DataDrag.h"
#include "platform/Exceptions.h"
#include "platform/testing/GuiTest.h"
#include "treeview/TTreeDataObject.h"

#include <gtest/gtest.h>

using namespace treeview;

namespace {

// A colour none of the pictures uses, so that see-through pixels show it.
constexpr TColor Backdrop = RGB(1, 2, 3);

// Fills a bitmap the list's size with Backdrop and then draws one image over it, so every pixel
// the image leaves see-through reads back as Backdrop. The tests compare pixels of these bitmaps
// rather than looking inside the list.
TBitmap drawn(const TImageList& list, int index)
{
    TBitmap bitmap(list.Width(), list.Height());
    bitmap.Canvas().Brush().SetColor(Backdrop);
    bitmap.Canvas().FillRect(TRect { 0, 0, list.Width(), list.Height() });
    list.Draw(bitmap.Canvas(), 0, 0, index);
    return bitmap;
}

// Check boxes and radio buttons sit in the cell inset 1 left, 2 top, 2 right, 1 bottom; their
// mark covers the box's centre.
TPoint boxCentre(const TImageList& list)
{
    // For a 16 x 16 list the box is {1, 2, 14, 15}. The centre is ((1 + 14 - 1) / 2, (2 + 15 - 1)
    // / 2) = (7, 8). The -1 turns the exclusive right and bottom edges into the last pixel inside
    // the box.
    const TRect box { 1, 2, list.Width() - 2, list.Height() - 1 };
    return { (box.Left + box.Right - 1) / 2, (box.Top + box.Bottom - 1) / 2 };
}

// These are the eight kinds that start-up must give a built-in list. ckCustom is left out because
// start-up makes no list for it, and the first test checks that.
constexpr TCheckImageKind ListedKinds[]
    = { ckLightCheck, ckDarkCheck, ckLightTick, ckDarkTick, ckFlat, ckXP, ckSystem, ckSystemFlat };

class TreeGlobalsTest : public GuiTest {
protected:
    // Each test starts with InitializeGlobals. A second call keeps the lists it already has, so
    // tests that tear down and start up again still leave lists behind for the next test.
    void SetUp() override { InitializeGlobals(); }
};

TEST_F(TreeGlobalsTest, StartUpMakesEveryListWithItsCountAndSize)
{
    ASSERT_TRUE(GlobalsInitialized());
    for (TCheckImageKind kind : ListedKinds) {
        SCOPED_TRACE(int(kind));
        const TImageList* list = CheckImageList(kind);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->Count(), 25);
        EXPECT_EQ(list->Width(), 16);
        EXPECT_EQ(list->Height(), 16);
    }
    EXPECT_EQ(CheckImageList(ckCustom), nullptr);
    ASSERT_NE(UtilityImages(), nullptr);
    EXPECT_EQ(UtilityImages()->Count(), 9);
    EXPECT_EQ(UtilityImages()->Height(), 16);
}

// A repeated start-up must be a no-op: same list pointer, same format id, still seven formats.
TEST_F(TreeGlobalsTest, StartUpRunsOnceAndTeardownFreesTheLists)
{
    TImageList* first = CheckImageList(ckXP);
    const std::uint16_t reference = TreeReferenceFormat();
    InitializeGlobals();
    EXPECT_EQ(CheckImageList(ckXP), first);
    EXPECT_EQ(TreeReferenceFormat(), reference);
    EXPECT_EQ(TreeClipboardFormats().size(), 7u);

    // A change link registered with a list loses its sender when the list is destroyed. A null
    // Sender therefore shows that FinalizeGlobals freed the list, not just that it dropped the
    // pointer.
    TChangeLink link;
    first->RegisterChanges(&link);
    FinalizeGlobals();
    EXPECT_EQ(link.Sender(), nullptr) << "the list was not freed";
    EXPECT_FALSE(GlobalsInitialized());
    for (TCheckImageKind kind : ListedKinds)
        EXPECT_EQ(CheckImageList(kind), nullptr) << int(kind);
    EXPECT_EQ(UtilityImages(), nullptr);

    // Starting up after teardown builds fresh lists. The reference format keeps its id because
    // registering the same name again returns the id it already has.
    InitializeGlobals();
    ASSERT_NE(CheckImageList(ckXP), nullptr);
    EXPECT_EQ(CheckImageList(ckXP)->Count(), 25);
    EXPECT_EQ(TreeReferenceFormat(), reference) << "a name keeps its id for the whole process";
}

TEST_F(TreeGlobalsTest, MarkedImagesDifferFromEmptyOnesAtTheBoxCentre)
{
    // Each entry pairs an unmarked image index with the marked index of the same control state.
    // The mixed check box is compared against the plain check box, index 9.
    struct Pair {
        int empty, marked;
        const char* what;
    };
    const Pair pairs[] = {
        { 1, 5, "radio button" },
        { 2, 6, "hot radio button" },
        { 4, 8, "disabled radio button" },
        { 9, 13, "check box" },
        { 10, 14, "hot check box" },
        { 11, 15, "pressed check box" },
        { 12, 16, "disabled check box" },
        { 9, 17, "mixed check box" },
    };
    for (TCheckImageKind kind : ListedKinds) {
        const TImageList& list = *CheckImageList(kind);
        const TPoint centre = boxCentre(list);
        for (const Pair& pair : pairs) {
            SCOPED_TRACE(std::to_string(int(kind)) + " " + pair.what);
            TBitmap empty = drawn(list, pair.empty);
            TBitmap marked = drawn(list, pair.marked);
            // The unmarked image must paint the centre itself; otherwise a marked image that only
            // differs from the backdrop would pass the next check.
            EXPECT_NE(empty.Canvas().Pixels(centre.X, centre.Y), Backdrop);
            EXPECT_NE(marked.Canvas().Pixels(centre.X, centre.Y),
                empty.Canvas().Pixels(centre.X, centre.Y));
            // The top-left corner must stay see-through in every marked image.
            EXPECT_EQ(marked.Canvas().Pixels(0, 0), Backdrop) << "corner not see-through";
        }
    }
}

TEST_F(TreeGlobalsTest, SystemListsStartBlankAndBorrowTheirPushButtons)
{
    // Each system-style list is paired with the list whose push-button images, indices 21 to 24,
    // it must carry.
    const std::pair<TCheckImageKind, TCheckImageKind> sources[] = {
        { ckSystem, ckDarkCheck },
        { ckSystemFlat, ckFlat },
    };
    for (auto [kind, source] : sources) {
        SCOPED_TRACE(int(kind));
        const TImageList& list = *CheckImageList(kind);
        // Image 0 of a system list is entirely see-through: every pixel must still be Backdrop.
        TBitmap blank = drawn(list, 0);
        for (int y = 0; y < list.Height(); ++y)
            for (int x = 0; x < list.Width(); ++x)
                ASSERT_EQ(blank.Canvas().Pixels(x, y), Backdrop) << x << "," << y;
        for (int index = 21; index <= 24; ++index) {
            TBitmap own = drawn(list, index);
            TBitmap borrowed = drawn(*CheckImageList(source), index);
            // For 16-pixel lists mid is 8. The centre pixel and the pixel at (1, 1) are compared
            // against the source list's image of the same index.
            const int mid = list.Width() / 2;
            EXPECT_EQ(own.Canvas().Pixels(mid, mid), borrowed.Canvas().Pixels(mid, mid)) << index;
            EXPECT_EQ(own.Canvas().Pixels(1, 1), borrowed.Canvas().Pixels(1, 1)) << index;
        }
    }
}

// An 8 x 4 strip yields two 4 x 4 images. Each image takes the colour of its own top-left pixel as
// see-through: blue for the first, red for the second. So (1, 1) shows Backdrop in both, while the
// dot keeps the other colour.
TEST_F(TreeGlobalsTest, EachImageOfAStripIsSeeThroughWhereItsTopLeftPixelsColourIs)
{
    // Two 4 x 4 images with swapped colours: blue ground with a red dot, then red with blue.
    TBitmap strip(8, 4);
    TCanvas& c = strip.Canvas();
    c.Brush().SetColor(clBlue);
    c.FillRect(TRect { 0, 0, 4, 4 });
    c.Brush().SetColor(clRed);
    c.FillRect(TRect { 4, 0, 8, 4 });
    c.SetPixels(2, 2, clRed);
    c.SetPixels(6, 2, clBlue);

    TImageList list;
    FillImageList(list, strip, "TEST", false);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Width(), 4);
    EXPECT_EQ(list.Height(), 4);
    TBitmap first = drawn(list, 0);
    TBitmap second = drawn(list, 1);
    EXPECT_EQ(first.Canvas().Pixels(1, 1), Backdrop);
    EXPECT_EQ(first.Canvas().Pixels(2, 2), clRed);
    EXPECT_EQ(second.Canvas().Pixels(1, 1), Backdrop);
    EXPECT_EQ(second.Canvas().Pixels(2, 2), clBlue);
}

TEST_F(TreeGlobalsTest, ColourMappingTurnsTheStripsGreysIntoTheUsersColours)
{
    struct Case {
        TColor painted;
        TColor mapped;
    };
    const Case cases[] = {
        { clWhite, ColorToRGB(clWindow) },
        { clSilver, ColorToRGB(clBtnFace) },
        { clGray, ColorToRGB(clBtnShadow) },
        { clBlack, clBlack },
        { RGB(10, 200, 30), RGB(10, 200, 30) },
    };
    // The fuchsia ground makes fuchsia the see-through colour, so the five test pixels on row 3,
    // at x 1 to 5, stay opaque and can be read back.
    TBitmap strip(6, 6);
    strip.Canvas().Brush().SetColor(clFuchsia);
    strip.Canvas().FillRect(TRect { 0, 0, 6, 6 });
    for (int i = 0; i < 5; ++i)
        strip.Canvas().SetPixels(i + 1, 3, cases[i].painted);

    // Without mapping, all five colours come through as painted. With mapping, white, silver and
    // grey become the window, button face and button shadow colours, while black and any other
    // colour are left alone.
    for (bool mapColors : { false, true }) {
        SCOPED_TRACE(mapColors);
        TImageList list;
        FillImageList(list, strip, "TEST", mapColors);
        TBitmap image = drawn(list, 0);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(
                image.Canvas().Pixels(i + 1, 3), mapColors ? cases[i].mapped : cases[i].painted)
                << i;
    }
}

TEST_F(TreeGlobalsTest, AnEmptyStripIsAnAssertionNamingIt)
{
    TImageList list;
    try {
        // An empty bitmap raises EAssertionFailed whose message quotes the name passed in.
        FillImageList(list, TBitmap(), "TREE_BROKEN", true);
        FAIL() << "no assertion";
    } catch (const EAssertionFailed& e) {
        EXPECT_EQ(e.Message(), "Internal image \"TREE_BROKEN\" is missing or corrupt.");
    }
    // Looking up an unknown picture name gives an empty strip.
    EXPECT_TRUE(InternalImageStrip("TREE_NO_SUCH_PICTURE").Empty());
}

TEST_F(TreeGlobalsTest, CursorsAreRegisteredWithTheScreen)
{
    // The tree's cursor ids are consecutive from crHeaderSplit to crTreeMoveS, and each must be
    // registered with Screen.
    for (TCursor id = crHeaderSplit; id <= crTreeMoveS; ++id)
        EXPECT_TRUE(Screen->HasCursor(id)) << id;
}

TEST_F(TreeGlobalsTest, ClipboardFormatsComeInPriorityOrderWithTheLayersIds)
{
    const std::uint16_t reference = TreeReferenceFormat();
    // Registered clipboard names get ids from 0xC000 upward, above built-in formats such as
    // CF_TEXT. Registering the same name again must return the same id.
    EXPECT_GE(reference, 0xC000);
    EXPECT_EQ(RegisterClipboardFormatName("string tree REFERENCE"), reference);

    struct Expected {
        const char* description;
        int priority;
    };
    // The formats are listed by ascending priority number. The first five are registered names;
    // the last two are the built-in text formats.
    const Expected expected[] = { { "String Tree Data", 50 }, { "HTML Format", 80 },
        { "Rich Text Format Without Objects", 84 }, { "Rich Text Format", 85 }, { "CSV", 90 },
        { "Unicode text", 95 }, { "Plain text", 100 } };
    const auto& formats = TreeClipboardFormats();
    ASSERT_EQ(formats.size(), std::size(expected));
    for (std::size_t i = 0; i < formats.size(); ++i) {
        SCOPED_TRACE(expected[i].description);
        EXPECT_EQ(formats[i].Description, expected[i].description);
        EXPECT_EQ(formats[i].Priority, expected[i].priority);
        // Only the five registered formats get ids of 0xC000 or more, and none may share the
        // reference format's id.
        if (i < 5) {
            EXPECT_GE(formats[i].Id, 0xC000);
            EXPECT_NE(formats[i].Id, reference);
        }
        // Registering a description again and looking up the name of an id must both round-trip,
        // which shows that the tree and the drag layer share one name registry.
        EXPECT_EQ(RegisterClipboardFormatName(formats[i].Description), formats[i].Id);
        EXPECT_EQ(ClipboardFormatName(formats[i].Id), formats[i].Description)
            << "one registry with the layer's drags";
    }
    EXPECT_EQ(formats[0].Id, StringTreeDataFormat());
    // The tree-data format, and only that one here, carries its own MIME type string.
    EXPECT_EQ(ClipboardFormatMimeType(formats[0].Id), "application/x-ovduderozuzozu-tree-data");
    EXPECT_EQ(formats[5].Id, CF_UNICODETEXT);
    EXPECT_EQ(formats[6].Id, CF_TEXT);
}

} // namespace
