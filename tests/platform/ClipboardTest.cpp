// The one clipboard of the program, on the toolkit's clipboard: our data objects rendered when
// read and let go of when another owner takes over, another owner's bytes read format by format,
// MIME types several names share offered once, the edits' text through the same clipboard; the
// registry's standard names; HTML tables read back for the export tests.
#include "platform/Clipboard.h"

#include "platform/DataDrag.h"
#include "platform/TInplaceEdit.h"
#include "platform/testing/ForeignClipboard.h"
#include "platform/testing/GuiTest.h"
#include "platform/testing/HtmlTable.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies the characters as raw bytes with no terminator added, so expected byte strings compare
// exactly.
Bytes bytes(std::string_view text)
{
    return Bytes(text.begin(), text.end());
}

// Fixed bytes per format, offered in the order given, counting what it rendered.
class CountingData : public IDataObject {
public:
    explicit CountingData(std::vector<std::pair<TClipFormat, Bytes>> data)
        : m_data(std::move(data))
    {
    }
    // Counts only lookups of a format the object holds; asking for an absent format returns
    // nullopt and leaves the count alone, so a test can tell whether the clipboard rendered
    // anything.
    int Renders = 0;
    std::vector<TClipFormat> Formats() const override
    {
        std::vector<TClipFormat> formats;
        for (const auto& entry : m_data)
            formats.push_back(entry.first);
        return formats;
    }
    std::optional<Bytes> GetData(TClipFormat format) override
    {
        for (const auto& [f, b] : m_data)
            if (f == format) {
                ++Renders;
                return b;
            }
        return std::nullopt;
    }

private:
    std::vector<std::pair<TClipFormat, Bytes>> m_data;
};

// Each helper registers its name on every call, and the registry gives back the same id for a
// known name, so repeated calls compare equal.
TClipFormat html()
{
    return RegisterClipboardFormat("HTML Format");
}
TClipFormat rtf()
{
    return RegisterClipboardFormat("Rich Text Format");
}
TClipFormat rtfWithoutObjects()
{
    return RegisterClipboardFormat("Rich Text Format Without Objects");
}
TClipFormat note()
{
    return RegisterClipboardFormat("Clipboard Test Note");
}

bool contains(const std::vector<std::string>& list, const std::string& item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

TEST(ClipboardFormatRegistry, StandardNamesKeepTheirIdsAndSharedMimeTypesNameEveryFormat)
{
    struct Case {
        const char* asked;
        TClipFormat id;
        const char* name;
        const char* mime;
    };
    const Case cases[] = {
        { "plain TEXT", CF_TEXT, "Plain text", "text/plain" },
        { "Unicode Text", CF_UNICODETEXT, "Unicode text", "text/plain;charset=utf-8" },
        { "file name(s)", CF_HDROP, "File name(s)", "text/uri-list" },
        { "windows BITMAP", 2, "Windows bitmap", "application/x-ovduderozuzozu-windows-bitmap" },
        { "Locale descriptor", 16, "Locale descriptor",
            "application/x-ovduderozuzozu-locale-descriptor" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        // The asked names differ from the stored ones in letter case, so a lookup must ignore case
        // and still return the fixed standard id.
        EXPECT_EQ(RegisterClipboardFormat(c.asked), c.id) << "one id per name, whatever the case";
        EXPECT_EQ(ClipboardFormatName(c.id), c.name);
        EXPECT_EQ(ClipboardFormatMimeType(c.id), c.mime);
    }
    // 17 has no name here, so the lookup yields an empty string rather than failing.
    EXPECT_EQ(ClipboardFormatName(17), "");

    // The formats other programs know by their MIME types have them whoever registers first.
    EXPECT_GE(html(), 0xC000);
    EXPECT_EQ(ClipboardFormatMimeType(html()), "text/html");
    // Registering csv with another MIME type still returns the CSV id, and that id keeps text/csv:
    // case is ignored, and a known MIME type is not replaced by the one passed.
    EXPECT_EQ(
        RegisterClipboardFormat("csv", "application/x-other"), RegisterClipboardFormat("CSV"));
    EXPECT_EQ(ClipboardFormatMimeType(RegisterClipboardFormat("CSV")), "text/csv");
    ASSERT_NE(rtf(), rtfWithoutObjects());
    EXPECT_EQ(ClipboardFormatName(rtfWithoutObjects()), "Rich Text Format Without Objects");
    std::vector<TClipFormat> both { rtf(), rtfWithoutObjects() };
    std::sort(both.begin(), both.end());
    // Both rtf names share text/rtf, so the MIME lookup returns every format for it in ascending
    // id order, and the single-format lookup takes the lowest.
    EXPECT_EQ(ClipboardFormatsFromMimeType("text/rtf"), both);
    EXPECT_EQ(ClipboardFormatFromMimeType("text/rtf"), both.front());
    EXPECT_EQ(ClipboardFormatsFromMimeType("text/x-nothing"), std::vector<TClipFormat> {});
}

class Clipboards : public GuiTest {
protected:
    // Clearing before the base teardown drops any object a test left on the clipboard, so no test
    // inherits another's data or keeps its object alive.
    void TearDown() override
    {
        Clipboard().Clear();
        GuiTest::TearDown();
    }
};

TEST_F(Clipboards, OurObjectIsRenderedOnlyWhenReadAndGoneAfterClear)
{
    auto data = std::make_shared<CountingData>(std::vector<std::pair<TClipFormat, Bytes>> {
        { CF_UNICODETEXT, bytes("Z\xC3\xBCrich \xE2\x82\xAC\xF0\x9F\x98\x80") },
        { html(), bytes("<b>x</b>") },
        { note(), Bytes { 0, 1, 2 } },
    });
    TClipboard& clipboard = Clipboard();
    ASSERT_TRUE(clipboard.SetDataObject(data));
    // Setting the object only announces its formats; GetData runs only when someone reads a
    // format.
    EXPECT_EQ(data->Renders, 0) << "nothing is rendered before a reader asks";
    EXPECT_EQ(clipboard.OwnData(), data);
    EXPECT_TRUE(clipboard.Owns(*data));
    EXPECT_EQ(clipboard.DataObject(), data);
    EXPECT_EQ(clipboard.Formats(), data->Formats());

    EXPECT_EQ(clipboard.GetBytes(note()), (Bytes { 0, 1, 2 }));
    // CF_TEXT is not among the object's formats, so this read fails without a render, leaving the
    // count at the one from the note read.
    EXPECT_EQ(clipboard.GetBytes(CF_TEXT), std::nullopt);
    EXPECT_EQ(data->Renders, 1);

    // Another program sees the MIME types and reads through our object.
    const std::vector<std::string> types = ClipboardMimeTypes();
    EXPECT_TRUE(contains(types, "text/plain;charset=utf-8"));
    EXPECT_TRUE(contains(types, "text/html"));
    EXPECT_TRUE(contains(types, ClipboardFormatMimeType(note())));
    EXPECT_EQ(ClipboardMimeBytes("text/html"), bytes("<b>x</b>"));
    EXPECT_EQ(clipboard.AsText(), "Z\xC3\xBCrich \xE2\x82\xAC\xF0\x9F\x98\x80");

    clipboard.Clear();
    EXPECT_EQ(clipboard.OwnData(), nullptr);
    EXPECT_FALSE(clipboard.Owns(*data));
    EXPECT_EQ(clipboard.DataObject(), nullptr);
    EXPECT_TRUE(clipboard.Formats().empty());
    EXPECT_EQ(clipboard.GetBytes(note()), std::nullopt);
    EXPECT_EQ(clipboard.AsText(), "");
}

TEST_F(Clipboards, WhoeverTakesTheClipboardOverReleasesOurObject)
{
    // next outlives every case; the case that sets it leaves it on the clipboard until the
    // following case replaces it.
    auto next = std::make_shared<CountingData>(
        std::vector<std::pair<TClipFormat, Bytes>> { { note(), bytes("next") } });
    struct Case {
        const char* name;
        std::function<void()> takeOver;
        std::shared_ptr<IDataObject> ownAfter;
    };
    const Case cases[] = {
        { "another program",
            [] {
                OfferForeignClipboard({ { "text/plain", bytes("theirs") } });
            },
            nullptr },
        { "an edit's text", [] { SetClipboardText("typed"); }, nullptr },
        { "our next object", [&] { Clipboard().SetDataObject(next); }, next },
        { "emptying", [] { Clipboard().Clear(); }, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::weak_ptr<IDataObject> released;
        {
            // The object lives in an inner scope, so after the move the clipboard holds the only
            // strong reference, and the weak pointer expires exactly when the clipboard lets go.
            auto data = std::make_shared<CountingData>(
                std::vector<std::pair<TClipFormat, Bytes>> { { note(), bytes("ours") } });
            released = data;
            ASSERT_TRUE(Clipboard().SetDataObject(std::move(data)));
        }
        EXPECT_FALSE(released.expired()) << "the clipboard keeps the object it was given";
        c.takeOver();
        EXPECT_TRUE(released.expired());
        // Only a replacement by our own object leaves an owned object; foreign text, an edit's
        // text and Clear all leave none.
        EXPECT_EQ(Clipboard().OwnData(), c.ownAfter);
    }
}

TEST_F(Clipboards, AnotherOwnersBytesAreReadFormatByFormatWhileTheyLast)
{
    OfferForeignClipboard({
        { "text/plain", bytes("a\tb") },
        { "text/rtf", bytes("{\\rtf1 x}") },
        { "text/uri-list", bytes("file:///tmp/a%20b\r\n") },
        { "image/x-unknown", bytes("?") },
    });
    TClipboard& clipboard = Clipboard();
    std::vector<TClipFormat> formats = clipboard.Formats();
    std::sort(formats.begin(), formats.end());
    // image/x-unknown maps to no registered format and is dropped, text/uri-list becomes CF_HDROP,
    // and text/rtf yields both rtf names.
    std::vector<TClipFormat> expected { CF_TEXT, CF_HDROP, rtf(), rtfWithoutObjects() };
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(formats, expected) << "registered formats only, every name of text/rtf once";
    EXPECT_EQ(clipboard.GetBytes(rtfWithoutObjects()), bytes("{\\rtf1 x}"));
    // The URI becomes a file path, with %20 decoded to a space and the list ended by two NUL
    // bytes. The string_view length of 10 keeps those NULs, which a plain literal would cut off.
    EXPECT_EQ(clipboard.GetBytes(CF_HDROP), bytes(std::string_view("/tmp/a b\0\0", 10)));
    // Only bare text/plain was offered, so no Unicode text format appears.
    EXPECT_EQ(clipboard.GetBytes(CF_UNICODETEXT), std::nullopt);
    EXPECT_EQ(clipboard.AsText(), "a\tb");
    EXPECT_EQ(clipboard.OwnData(), nullptr);

    // The reader is a data object over another owner's bytes; the clipboard hands it out but does
    // not own it.
    const std::shared_ptr<IDataObject> reader = clipboard.DataObject();
    ASSERT_TRUE(reader);
    EXPECT_FALSE(clipboard.Owns(*reader));
    EXPECT_TRUE(reader->HasFormat(rtf()));
    EXPECT_EQ(reader->GetData(CF_TEXT), bytes("a\tb"));
    EXPECT_EQ(reader->GetData(html()), std::nullopt);

    // Once the clipboard changed, the old reader has nothing: its bytes are gone.
    SetClipboardText("new");
    EXPECT_EQ(reader->GetData(CF_TEXT), std::nullopt);
    ASSERT_TRUE(clipboard.DataObject());
    EXPECT_EQ(clipboard.DataObject()->GetData(CF_TEXT), bytes("new"));

    // An offer made only of unmapped types leaves no format to read, so DataObject returns null
    // rather than an empty reader.
    OfferForeignClipboard({ { "image/x-unknown", bytes("?") } });
    EXPECT_EQ(clipboard.DataObject(), nullptr) << "nothing a reader here could use";
}

TEST_F(Clipboards, AMimeTypeSeveralNamesShareIsOfferedOnceFromTheObjectsFirstChoice)
{
    // rtfWithoutObjects is listed first, so the shared text/rtf type is served from it.
    auto data = std::make_shared<CountingData>(std::vector<std::pair<TClipFormat, Bytes>> {
        { rtfWithoutObjects(), bytes("first") },
        { rtf(), bytes("second") },
        { CF_TEXT, bytes("plain") },
    });
    ASSERT_TRUE(Clipboard().SetDataObject(data));
    const std::vector<std::string> types = ClipboardMimeTypes();
    EXPECT_EQ(std::count(types.begin(), types.end(), "text/rtf"), 1);
    EXPECT_TRUE(contains(types, "text/plain"));
    // The utf-8 type belongs to CF_UNICODETEXT, which this object lacks, so only bare text/plain
    // is offered.
    EXPECT_FALSE(contains(types, "text/plain;charset=utf-8"));
    EXPECT_EQ(ClipboardMimeBytes("text/rtf"), bytes("first"));
    // Read by format id, each rtf name reaches its own bytes; only the shared MIME type picks one
    // over the other.
    EXPECT_EQ(Clipboard().GetBytes(rtf()), bytes("second")) << "by name, each its own";
    EXPECT_EQ(ClipboardText(), "plain");
}

TEST_F(Clipboards, TheEditsTextShortcutUsesTheSameClipboard)
{
    std::weak_ptr<IDataObject> released;
    {
        auto data = std::make_shared<CountingData>(std::vector<std::pair<TClipFormat, Bytes>> {
            { CF_UNICODETEXT, bytes("\xC3\xA9\xE2\x82\xAC") } });
        released = data;
        ASSERT_TRUE(Clipboard().SetDataObject(std::move(data)));
    }
    // Its paste reads the Unicode text through the same Clipboard() our object was set on.
    TInplaceEdit edit(nullptr);
    edit.Perform(WM_PASTE, 0, 0);
    EXPECT_EQ(edit.Text(), "\xC3\xA9\xE2\x82\xAC");

    edit.SetText("copied");
    edit.SelectAll();
    edit.Perform(WM_COPY, 0, 0);
    // Copying puts plain text on the clipboard instead of a data object, which releases ours and
    // leaves OwnData null.
    EXPECT_TRUE(released.expired());
    EXPECT_EQ(Clipboard().OwnData(), nullptr);
    EXPECT_EQ(Clipboard().GetBytes(CF_TEXT), bytes("copied"));
    EXPECT_EQ(ClipboardText(), "copied");
}

TEST_F(Clipboards, HtmlTablesReadBackCellByCell)
{
    // Two tables follow a paragraph; the parser skips text outside tables and returns tables, then
    // rows, then cells.
    const auto tables
        = HtmlTableCells("<p>before</p>"
                         "<table><tr><td colspan=\"2\" bgcolor=\"#ff0000\">a &lt;b&gt; "
                         "&amp; &quot;c&quot;</td></tr>"
                         "<tr><td>x<br>y</td><td style=\"background-color: #00ff00\">"
                         "\xC3\xA9</td></tr></table>"
                         "<table><tr><td>second</td></tr></table>");
    ASSERT_EQ(tables.size(), 2u);
    ASSERT_EQ(tables[0].size(), 2u);
    ASSERT_EQ(tables[0][0].size(), 1u) << "a spanned cell once";
    // Entities are decoded, br becomes a newline, and a spanned cell appears once with its
    // ColSpan. Both bgcolor and an inline background-color fill Background, which stays empty
    // otherwise.
    EXPECT_EQ(tables[0][0][0].Text, "a <b> & \"c\"");
    EXPECT_EQ(tables[0][0][0].ColSpan, 2);
    EXPECT_EQ(tables[0][0][0].Background, "#ff0000");
    ASSERT_EQ(tables[0][1].size(), 2u);
    EXPECT_EQ(tables[0][1][0].Text, "x\ny");
    EXPECT_EQ(tables[0][1][0].ColSpan, 1);
    EXPECT_EQ(tables[0][1][0].Background, "");
    EXPECT_EQ(tables[0][1][1].Text, "\xC3\xA9");
    EXPECT_EQ(tables[0][1][1].Background, "#00ff00");
    ASSERT_EQ(tables[1].size(), 1u);
    ASSERT_EQ(tables[1][0].size(), 1u);
    EXPECT_EQ(tables[1][0][0].Text, "second");
}

} // namespace
