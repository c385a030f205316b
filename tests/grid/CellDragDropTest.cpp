// The grid's drag and drop without Qt or a grid: what a dragged data object offers and renders,
// its enumerator and result codes, the source's answers, a drag through a scripted loop, the drop
// target's acceptance, effects and the order of its notifications, and the import a dropped file
// gets.
#include "grid/CellDragDrop.h"

#include "grid/GridFormats.h"
#include "platform/DataLimits.h"
#include "platform/Messages.h"
#include "platform/TCustomControl.h"
#include "platform/testing/ScriptedDragLoop.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace grid;

namespace {

// Rich text in drags is one switch for the process; each test sets it and puts it back.
class RichTextSwitch {
public:
    // The constructor reads the current setting before changing it, so the destructor puts back
    // the value that held when this switch was made. Switches in nested scopes therefore unwind in
    // reverse order.
    explicit RichTextSwitch(bool on)
        : m_old(RichTextDrops())
    {
        SetRichTextDrops(on);
    }
    ~RichTextSwitch() { SetRichTextDrops(m_old); }
    // Copying is deleted because each copy's destructor would write back the saved value again.
    // That could undo a switch made in between.
    RichTextSwitch(const RichTextSwitch&) = delete;
    RichTextSwitch& operator=(const RichTextSwitch&) = delete;

private:
    bool m_old;
};

// Copies each char of the view into one byte and adds no terminating zero. For example, "\xC3\xA9"
// becomes {0xC3, 0xA9}.
std::vector<std::uint8_t> bytes(std::string_view s)
{
    return { s.begin(), s.end() };
}

// Turns a text/uri-list into the block that the tests store under CF_HDROP, which is how a file
// drop is offered here.
std::vector<std::uint8_t> uriBlock(std::string_view list)
{
    return DropBlockFromUriList(reinterpret_cast<const std::uint8_t*>(list.data()), list.size());
}

// Builds a request with only Format set and every other field at its default. A test that then
// changes one field varies only that field.
TFormatEtc etc(TClipFormat format)
{
    TFormatEtc f;
    f.Format = format;
    return f;
}

TEST(CellDragDropSource, EachDataObjectOffersWhatItCanRender)
{
    struct Case {
        const char* name;
        std::string text, rtf;
        int column;
        bool richText;
        std::vector<TClipFormat> formats;
    };
    // An empty text with no column offers no format at all. A column with empty texts offers the
    // column format alone, and rich text is listed only while the process switch is on.
    const Case cases[] = {
        { "text", "a\tb", "", -1, true, { CF_TEXT, CF_UNICODETEXT } },
        { "text and rich text", "a", "{\\rtf1 a}", -1, true,
            { CF_TEXT, CF_UNICODETEXT, GridFormatRTF() } },
        { "rich text while rich-text drops are off", "a", "{\\rtf1 a}", -1, false,
            { CF_TEXT, CF_UNICODETEXT } },
        { "a column alone", "", "", 3, true, { GridFormatColumn() } },
        { "an empty text", "", "", -1, true, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RichTextSwitch rtf(c.richText);
        // A column of -1 means no column; these rows list no column format.
        TSourceDataObject data(c.text, c.rtf, c.column);
        EXPECT_EQ(data.Formats(), c.formats);
        for (TClipFormat f : c.formats)
            EXPECT_TRUE(data.GetData(f));
        // No row's object renders CF_HDROP.
        EXPECT_FALSE(data.GetData(CF_HDROP));
    }

    // The layer's view: both texts as UTF-8 with no zero, the column as 4 bytes little-endian.
    RichTextSwitch rtf(true);
    // "é" is two UTF-8 bytes, and both the 8-bit and the Unicode text formats hand back the same
    // UTF-8 bytes in this view.
    TSourceDataObject text("\xC3\xA9t\xC3\xA9", "{\\rtf1 x}");
    EXPECT_EQ(text.GetData(CF_TEXT), bytes("\xC3\xA9t\xC3\xA9"));
    EXPECT_EQ(text.GetData(CF_UNICODETEXT), bytes("\xC3\xA9t\xC3\xA9"));
    EXPECT_EQ(text.GetData(GridFormatRTF()), bytes("{\\rtf1 x}"));
    // 0x01020304 comes back as 04 03 02 01, least significant byte first.
    TSourceDataObject column("", "", 0x01020304);
    EXPECT_EQ(
        column.GetData(GridFormatColumn()), (std::vector<std::uint8_t> { 0x04, 0x03, 0x02, 0x01 }));
}

TEST(CellDragDropSource, TheSystemViewKeepsItsSizesAndCodes)
{
    RichTextSwitch rtf(true);
    // "ét" is three UTF-8 bytes but two UTF-16 units.
    const TSourceDataObject data("\xC3\xA9t", "{\\rtf1 x}");
    TStgMedium medium;

    // Two UTF-16 units for "ét": 2 * 2 + 2 bytes; the 8-bit forms end in one zero.
    ASSERT_EQ(data.GetData(etc(CF_TEXT), medium), S_OK);
    // The length-taking string constructor keeps the three bytes exact, so the appended '\0' is
    // the only terminator expected.
    EXPECT_EQ(medium.HGlobal, bytes(std::string("\xC3\xA9t", 3) + '\0'));
    EXPECT_EQ(medium.Tymed, TYMED_HGLOBAL);
    ASSERT_EQ(data.GetData(etc(CF_UNICODETEXT), medium), S_OK);
    // U+00E9 goes low byte first as E9 00, then 't' 00, then the two-byte zero terminator: six
    // bytes in all.
    EXPECT_EQ(medium.HGlobal, (std::vector<std::uint8_t> { 0xE9, 0, 't', 0, 0, 0 }));
    ASSERT_EQ(data.GetData(etc(GridFormatRTF()), medium), S_OK);
    // "{\rtf1 x}" is nine characters plus one zero, giving 10.
    EXPECT_EQ(medium.HGlobal.size(), 10u);
    TStgMedium column;
    ASSERT_EQ(TSourceDataObject("", "", 9).GetData(etc(GridFormatColumn()), column), S_OK);
    // The column is four bytes, little-endian, with no terminator.
    EXPECT_EQ(column.HGlobal, (std::vector<std::uint8_t> { 9, 0, 0, 0 }));

    // A wrong aspect or storage type is refused with the same code as an unknown format, even for
    // a format that is offered.
    TFormatEtc wrongAspect = etc(CF_TEXT);
    wrongAspect.Aspect = 2;
    TFormatEtc wrongStorage = etc(CF_TEXT);
    wrongStorage.Tymed = 4;
    EXPECT_EQ(data.QueryGetData(wrongAspect), DV_E_FORMATETC);
    EXPECT_EQ(data.QueryGetData(wrongStorage), DV_E_FORMATETC);
    EXPECT_EQ(data.QueryGetData(etc(CF_HDROP)), DV_E_FORMATETC);
    // This object was built without a column, so the column format is refused just like CF_HDROP.
    EXPECT_EQ(data.QueryGetData(etc(GridFormatColumn())), DV_E_FORMATETC);
    EXPECT_EQ(data.GetData(wrongAspect, medium), DV_E_FORMATETC);
    EXPECT_EQ(data.GetDataHere(etc(CF_TEXT), medium), DV_E_FORMATETC);
    TSourceDataObject settable("a", "");
    // A source object takes no data from the layer; SetData answers with the format error.
    EXPECT_EQ(settable.SetData(etc(CF_TEXT), medium, true), DV_E_FORMATETC);
    // An empty rich text is listed but cannot be rendered.
    EXPECT_EQ(TSourceDataObject("a", "").GetData(etc(GridFormatRTF()), medium), DV_E_FORMATETC);

    // Device starts out non-null so the test can see GetCanonicalFormatEtc clear it even while it
    // returns E_NOTIMPL.
    int device = 0;
    TFormatEtc out;
    out.Device = &device;
    EXPECT_EQ(data.GetCanonicalFormatEtc(etc(CF_TEXT), out), E_NOTIMPL);
    EXPECT_EQ(out.Device, nullptr);
    std::unique_ptr<TSourceEnumFormatEtc> formatEnum;
    // Any direction other than DATADIR_GET gets E_NOTIMPL and leaves the pointer empty.
    EXPECT_EQ(data.EnumFormatEtc(2, formatEnum), E_NOTIMPL);
    EXPECT_FALSE(formatEnum);
    EXPECT_EQ(data.EnumFormatEtc(DATADIR_GET, formatEnum), S_OK);
    EXPECT_TRUE(formatEnum);
    EXPECT_EQ(data.DAdvise(), OLE_E_ADVISENOTSUPPORTED);
    EXPECT_EQ(data.DUnadvise(), OLE_E_ADVISENOTSUPPORTED);
    EXPECT_EQ(data.EnumDAdvise(), OLE_E_ADVISENOTSUPPORTED);
}

// Checks that every entry is the plain content request in global memory, then keeps only the
// formats, in order, so they can be compared as a list.
std::vector<TClipFormat> formatsOf(const std::vector<TFormatEtc>& entries)
{
    std::vector<TClipFormat> formats;
    for (const TFormatEtc& e : entries) {
        EXPECT_EQ(e.Device, nullptr);
        EXPECT_EQ(e.Aspect, DVASPECT_CONTENT);
        EXPECT_EQ(e.Index, -1);
        EXPECT_EQ(e.Tymed, TYMED_HGLOBAL);
        formats.push_back(e.Format);
    }
    return formats;
}

TEST(CellDragDropSource, TheEnumeratorStepsThroughItsEntriesAndStopsAtTheEnd)
{
    const std::vector<TClipFormat> all { CF_TEXT, CF_UNICODETEXT, GridFormatRTF(),
        GridFormatColumn() };
    // With true the enumerator lists four entries ending in the column format; with false it lists
    // the first three.
    TSourceEnumFormatEtc formatEnum(true);
    std::vector<TFormatEtc> got;
    // Next answers S_OK when it delivers as many entries as asked.
    EXPECT_EQ(formatEnum.Next(2, got), S_OK);
    EXPECT_EQ(formatsOf(got), (std::vector<TClipFormat>(all.begin(), all.begin() + 2)));
    // Asked for five with two left, Next delivers those two and answers S_FALSE.
    EXPECT_EQ(formatEnum.Next(5, got), S_FALSE);
    EXPECT_EQ(formatsOf(got), (std::vector<TClipFormat>(all.begin() + 2, all.end())));
    EXPECT_EQ(formatEnum.Next(1, got), S_FALSE);
    // Next replaces the contents of got rather than appending, so at the end it comes back empty.
    EXPECT_TRUE(got.empty());

    EXPECT_EQ(formatEnum.Reset(), S_OK);
    // Skip(3) from the start lands on the fourth entry, the column.
    EXPECT_EQ(formatEnum.Skip(3), S_OK);
    EXPECT_EQ(formatEnum.Next(1, got), S_OK);
    EXPECT_EQ(formatsOf(got), std::vector<TClipFormat> { GridFormatColumn() });
    formatEnum.Reset();
    // Skipping past the end answers S_FALSE and leaves the enumerator exhausted.
    EXPECT_EQ(formatEnum.Skip(9), S_FALSE);
    EXPECT_EQ(formatEnum.Next(1, got), S_FALSE);

    // A clone starts over, without the column.
    const std::unique_ptr<TSourceEnumFormatEtc> clone = formatEnum.Clone();
    // Asked for nine, the clone delivers its three entries and answers S_FALSE.
    EXPECT_EQ(clone->Next(9, got), S_FALSE);
    EXPECT_EQ(formatsOf(got), (std::vector<TClipFormat>(all.begin(), all.begin() + 3)));
    EXPECT_EQ(TSourceEnumFormatEtc(false).Next(4, got), S_FALSE);
    // got holds three entries here, not six, which again shows that Next replaces it.
    EXPECT_EQ(got.size(), 3u);
}

// Records each notification with what it carried. Result arrives by reference, so the record shows
// the answer the source has already chosen.
class RecordingSource : public TCellDropSource {
public:
    std::vector<std::string> Calls;

protected:
    void GiveFeedbackNotify(std::uint32_t effect, HRESULT&) override
    {
        Calls.push_back("feedback " + std::to_string(effect));
    }
    void QueryContinueDragNotify(std::uint32_t keyState, HRESULT& result) override
    {
        Calls.push_back("continue " + std::to_string(keyState) + " " + std::to_string(result));
    }
};

TEST(CellDragDropSource, TheSourceAnswersAndNotifiesEveryTime)
{
    RecordingSource source;
    // A pending escape cancels even while the left button is held.
    EXPECT_EQ(source.QueryContinueDrag(true, MK_LBUTTON), DRAGDROP_S_CANCEL);
    // With no button held, the drag ends in a drop.
    EXPECT_EQ(source.QueryContinueDrag(false, 0), DRAGDROP_S_DROP);
    // Button plus Control keeps the drag going; the recorded key state reads 9 with result 0.
    EXPECT_EQ(source.QueryContinueDrag(false, MK_LBUTTON | MK_CONTROL), S_OK);
    // GiveFeedback always leaves the cursors to the default. NoEffect tells whether the last
    // feedback was DROPEFFECT_NONE.
    EXPECT_EQ(source.GiveFeedback(DROPEFFECT_NONE), DRAGDROP_S_USEDEFAULTCURSORS);
    EXPECT_TRUE(source.NoEffect());
    EXPECT_EQ(
        source.GiveFeedback(DROPEFFECT_MOVE | DROPEFFECT_SCROLL), DRAGDROP_S_USEDEFAULTCURSORS);
    EXPECT_FALSE(source.NoEffect());
    EXPECT_EQ(source.Calls,
        (std::vector<std::string> { "continue 1 " + std::to_string(DRAGDROP_S_CANCEL),
            "continue 0 " + std::to_string(DRAGDROP_S_DROP), "continue 9 0", "feedback 0",
            "feedback " + std::to_string(DROPEFFECT_MOVE | DROPEFFECT_SCROLL) }));
}

TEST(CellDragDropSource, ADragEndsInADropOrACancel)
{
    // Rich text is off, so the text drag offers only the two text formats even though rich text
    // was passed in.
    RichTextSwitch rtf(false);
    ScriptedDragLoop loop;
    RecordingSource source;
    TCustomControl from(nullptr);
    std::uint32_t effect = 0;

    std::vector<TClipFormat> offered;
    std::uint32_t allowed = 0;
    // The script receives the data object and the allowed effects, and returns the effect the drag
    // loop ends with.
    loop.Script = [&](const std::shared_ptr<IDataObject>& data, std::uint32_t allowedEffects) {
        offered = data->Formats();
        allowed = allowedEffects;
        return std::uint32_t(DROPEFFECT_COPY);
    };
    EXPECT_EQ(DragText(source, from, "a", "{\\rtf1 a}", DROPEFFECT_COPY | DROPEFFECT_MOVE, effect),
        DRAGDROP_S_DROP);
    // The loop's final effect is written to the out parameter.
    EXPECT_EQ(effect, DROPEFFECT_COPY);
    EXPECT_EQ(allowed, DROPEFFECT_COPY | DROPEFFECT_MOVE);
    EXPECT_EQ(offered, (std::vector<TClipFormat> { CF_TEXT, CF_UNICODETEXT }));

    // Qt's ignore action is a cancel, as is a last feedback of no effect.
    loop.Script = [](const std::shared_ptr<IDataObject>&, std::uint32_t) {
        return std::uint32_t(DROPEFFECT_NONE);
    };
    EXPECT_EQ(DragText(source, from, "a", "", DROPEFFECT_COPY, effect), DRAGDROP_S_CANCEL);
    loop.Script = [&](const std::shared_ptr<IDataObject>&, std::uint32_t) {
        source.GiveFeedback(DROPEFFECT_NONE);
        return std::uint32_t(DROPEFFECT_MOVE);
    };
    // Feedback of no effect during the loop turns the drag into a cancel, even though the loop
    // ends with a move.
    EXPECT_EQ(
        DragColumn(source, from, 2, DROPEFFECT_MOVE, effect, TBitmap(), {}), DRAGDROP_S_CANCEL);
    // The next drag forgets that feedback.
    loop.Script = [&](const std::shared_ptr<IDataObject>& data, std::uint32_t) {
        offered = data->Formats();
        return std::uint32_t(DROPEFFECT_MOVE);
    };
    EXPECT_EQ(DragColumn(source, from, 2, DROPEFFECT_MOVE, effect, TBitmap(), {}), DRAGDROP_S_DROP);
    // The column drag offers the column format alone.
    EXPECT_EQ(offered, std::vector<TClipFormat> { GridFormatColumn() });
}

// A target that writes down each notification with what it carried.
class RecordingTarget : public TCellDropTarget {
public:
    std::vector<std::string> Calls;
    // When set, DragMouseMove refuses the position after recording it.
    bool Veto = false;
    // Holds the formats passed to the latest DragMouseMove.
    TDropFormats MoveFormats = 0;

protected:
    void DropText(TPoint pt, const std::string& text) override
    {
        Calls.push_back("text " + text + at(pt));
    }
    void DropCol(TPoint pt, int column) override
    {
        Calls.push_back("col " + std::to_string(column) + at(pt));
    }
    void DropRTF(TPoint pt, const std::string& rtf) override
    {
        Calls.push_back("rtf " + rtf + at(pt));
    }
    void DropFiles(TPoint pt, const std::vector<std::string>& files) override
    {
        std::string line = "files";
        for (const std::string& f : files)
            line += " " + f;
        Calls.push_back(line + at(pt));
    }
    // Allow is recorded as it arrives, before any veto, so a vetoed move still appears as "move
    // allowed".
    void DragMouseMove(TPoint pt, bool& allow, TDropFormats formats) override
    {
        Calls.push_back(std::string("move ") + (allow ? "allowed" : "refused") + at(pt));
        MoveFormats = formats;
        if (Veto)
            allow = false;
    }
    void DragMouseEnter() override { Calls.push_back("enter"); }
    void DragMouseLeave() override { Calls.push_back("leave"); }

private:
    // Formats the point as " @x,y", which every record ends with.
    static std::string at(TPoint pt)
    {
        return " @" + std::to_string(pt.X) + "," + std::to_string(pt.Y);
    }
};

// What a dropped data object offers, as another program or a grid would.
struct Offer {
    std::string Text;
    std::string Files; // a text/uri-list
    std::string Rtf;
    std::string RtfApplication;
    // A column of -1 means no column is offered.
    int Column = -1;
    // The format the text goes under, so a case can offer the text only as CF_UNICODETEXT.
    TClipFormat TextFormat = CF_TEXT;
    // Each setter returns *this so that an offer can be written as one chain.
    Offer& text(std::string v, TClipFormat format = CF_TEXT)
    {
        Text = std::move(v);
        TextFormat = format;
        return *this;
    }
    Offer& files(std::string v)
    {
        Files = std::move(v);
        return *this;
    }
    Offer& rtf(std::string v)
    {
        Rtf = std::move(v);
        return *this;
    }
    Offer& rtfApplication(std::string v)
    {
        RtfApplication = std::move(v);
        return *this;
    }
    Offer& column(int v)
    {
        Column = v;
        return *this;
    }
};

// Stores each non-empty part under its format. An empty string means that part is not offered at
// all.
std::shared_ptr<TBytesDataObject> offer(const Offer& o)
{
    auto data = std::make_shared<TBytesDataObject>();
    if (!o.Text.empty())
        data->SetData(o.TextFormat, bytes(o.Text));
    if (!o.Files.empty())
        data->SetData(CF_HDROP, uriBlock(o.Files));
    if (!o.Rtf.empty())
        data->SetData(GridFormatRTF(), bytes(o.Rtf));
    if (!o.RtfApplication.empty())
        data->SetData(GridFormatRTFApplication(), bytes(o.RtfApplication));
    if (o.Column >= 0) {
        // Only the column's low byte is kept and the upper three bytes are zero; column 7 becomes
        // {7, 0, 0, 0}.
        const auto c = std::uint8_t(o.Column);
        data->SetData(GridFormatColumn(), { c, 0, 0, 0 });
    }
    return data;
}

constexpr std::uint32_t CopyOrMove = DROPEFFECT_COPY | DROPEFFECT_MOVE;

TEST(CellDragDropTarget, AcceptanceFollowsTheOfferAndTheSettings)
{
    struct Case {
        const char* name;
        Offer what;
        bool acceptText, acceptFiles, acceptCols, richText;
        TDropFormats formats;
        bool accepted;
    };
    // Formats() lists every kind offered whatever the settings; for example, "everything" includes
    // dfRTF with rich text off. An offer is accepted when at least one offered kind is taken, as
    // in "text refused, files taken".
    const Case cases[] = {
        { "text", Offer().text("a"), true, true, false, false, dfText, true },
        { "text as Unicode text only", Offer().text("a", CF_UNICODETEXT), true, true, false, false,
            dfText, true },
        { "text refused", Offer().text("a"), false, true, false, false, dfText, false },
        { "files", Offer().files("file:///a"), false, true, false, false, dfFiles, true },
        { "files refused", Offer().files("file:///a"), true, false, false, false, dfFiles, false },
        { "text refused, files taken", Offer().text("a").files("file:///a"), false, true, false,
            false, dfText | dfFiles, true },
        { "rich text while on", Offer().rtf("{\\rtf1}"), true, false, false, true, dfRTF, true },
        { "rich text under its other type", Offer().rtfApplication("{\\rtf1}"), true, false, false,
            true, dfRTF, true },
        { "rich text while off", Offer().rtf("{\\rtf1}"), true, true, true, false, dfRTF, false },
        { "rich text needs AcceptText", Offer().rtf("{\\rtf1}"), false, true, true, true, dfRTF,
            false },
        { "a column", Offer().column(4), false, false, true, false, dfCol, true },
        { "a column refused", Offer().column(4), true, true, false, false, dfCol, false },
        { "everything", Offer().text("a").files("file:///a").rtf("{}").column(1), false, false,
            true, false, dfText | dfFiles | dfCol | dfRTF, true },
        { "nothing known", Offer(), true, true, true, true, 0, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RichTextSwitch rtf(c.richText);
        RecordingTarget target;
        target.AcceptText = c.acceptText;
        target.AcceptFiles = c.acceptFiles;
        target.AcceptCols = c.acceptCols;
        // The effect starts at copy or move, and DragEnter narrows it to the answer.
        std::uint32_t effect = CopyOrMove;
        EXPECT_EQ(target.DragEnter(offer(c.what), 0, { 1, 2 }, effect), S_OK);
        EXPECT_EQ(target.Formats(), c.formats);
        EXPECT_EQ(target.Accepted(), c.accepted);
        // Files are only read: a drag the grid takes files from is a copy, never a move.
        const bool filesTaken = (c.formats & dfFiles) && c.acceptFiles;
        // "files" is accepted with files taken, giving COPY. "a column" gives MOVE. "files
        // refused" gives NONE.
        EXPECT_EQ(effect,
            !c.accepted      ? DROPEFFECT_NONE
                : filesTaken ? DROPEFFECT_COPY
                             : DROPEFFECT_MOVE);
        // Entering records only "enter"; no move is asked about on entry.
        EXPECT_EQ(target.Calls, std::vector<std::string> { "enter" });
    }
}

TEST(CellDragDropTarget, CtrlCopiesAndTheSourceLimitsTheEffect)
{
    struct Case {
        std::uint32_t keys, allowed, effect;
    };
    // Control turns a move into a copy, and Shift changes nothing. If the source allows only move,
    // Control yields no effect rather than falling back to a move. A link-only source gets
    // nothing.
    const Case cases[] = {
        { 0, CopyOrMove, DROPEFFECT_MOVE },
        { MK_CONTROL, CopyOrMove, DROPEFFECT_COPY },
        { MK_LBUTTON | MK_SHIFT, CopyOrMove, DROPEFFECT_MOVE },
        // A copy-only source from another program still gets its drop taken.
        { 0, DROPEFFECT_COPY, DROPEFFECT_COPY },
        { MK_CONTROL, DROPEFFECT_MOVE, DROPEFFECT_NONE },
        { 0, DROPEFFECT_LINK, DROPEFFECT_NONE },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "keys " << c.keys << ", allowed " << c.allowed);
        // The static KeyEffect must give the same answer that DragEnter, DragOver and Drop each
        // write back.
        EXPECT_EQ(TCellDropTarget::KeyEffect(c.keys, c.allowed), c.effect);
        RecordingTarget target;
        // The effect is reset before each call because each call overwrites it.
        std::uint32_t effect = c.allowed;
        target.DragEnter(offer(Offer().text("a")), c.keys, {}, effect);
        EXPECT_EQ(effect, c.effect);
        effect = c.allowed;
        target.DragOver(c.keys, {}, effect);
        EXPECT_EQ(effect, c.effect);
        effect = c.allowed;
        target.Drop(offer(Offer().text("a")), c.keys, {}, effect);
        EXPECT_EQ(effect, c.effect);
        // A drop of no effect takes nothing.
        EXPECT_EQ(target.Calls.back(), c.effect ? "text a @0,0" : "move refused @0,0");
    }
}

TEST(CellDragDropTarget, DragMouseMoveHasTheLastWordOverAMove)
{
    RecordingTarget target;
    std::uint32_t effect = CopyOrMove;
    // Text and files are offered with no keys held, so the drag is accepted.
    target.DragEnter(offer(Offer().text("a").files("file:///f")), 0, {}, effect);
    effect = CopyOrMove;
    // Control gives a copy, and DragMouseMove is told both offered kinds.
    target.DragOver(MK_CONTROL, { 5, 6 }, effect);
    EXPECT_EQ(effect, DROPEFFECT_COPY);
    EXPECT_EQ(target.MoveFormats, dfText | dfFiles);
    target.Veto = true;
    effect = CopyOrMove;
    // With the veto set, the effect drops to none although the record still says "allowed".
    target.DragOver(0, { 7, 8 }, effect);
    EXPECT_EQ(effect, DROPEFFECT_NONE);
    // Not accepted: no move is asked about.
    RecordingTarget refusing;
    // AcceptText is off and only text is offered, so nothing is accepted.
    refusing.AcceptText = false;
    effect = CopyOrMove;
    refusing.DragEnter(offer(Offer().text("a")), 0, {}, effect);
    effect = CopyOrMove;
    refusing.DragOver(0, {}, effect);
    EXPECT_EQ(effect, DROPEFFECT_NONE);
    EXPECT_EQ(target.Calls,
        (std::vector<std::string> { "enter", "move allowed @5,6", "move allowed @7,8" }));
    EXPECT_EQ(refusing.Calls, std::vector<std::string> { "enter" });
}

TEST(CellDragDropTarget, ADropNotifiesInItsOrder)
{
    struct Case {
        const char* name;
        Offer what;
        bool richText, acceptCols;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        { "rich text before text, then files",
            Offer().text("a").files("file:///f\nfile:///g h").rtf("{r}"), true, false,
            { "rtf {r} @3,4", "files /f /g h @3,4" } },
        { "text while rich text is off", Offer().text("a").rtf("{r}"), false, false,
            { "text a @3,4" } },
        { "rich text under its other type", Offer().text("a").rtfApplication("{s}"), true, false,
            { "rtf {s} @3,4" } },
        { "a column instead of text", Offer().text("a").files("file:///f").column(7), false, true,
            { "col 7 @3,4", "files /f @3,4" } },
        // Files alone never reach DropText, so the cell under the drop keeps its text.
        { "files alone", Offer().files("file:///only"), false, false, { "files /only @3,4" } },
        { "text up to its first zero", Offer().text(std::string("ab\0cd", 5)), false, false,
            { "text ab @3,4" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RichTextSwitch rtf(c.richText);
        RecordingTarget target;
        target.AcceptCols = c.acceptCols;
        const std::shared_ptr<IDataObject> data = offer(c.what);
        // The record starts at point (3,4) with no keys and copy or move allowed. HandleDataDrag
        // writes its answer back into rec.Effect.
        TDataDragRec rec { data, { 3, 4 }, 0, CopyOrMove };
        // ddEnter records "enter", and ddOver asks DragMouseMove at the record's point.
        target.HandleDataDrag(ddEnter, rec);
        target.HandleDataDrag(ddOver, rec);
        // A drag that brings files the grid takes is answered with a copy: they are only read.
        const std::uint32_t effect
            = !c.what.Files.empty() && target.AcceptFiles ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
        EXPECT_EQ(rec.Effect, effect);
        // The drop keeps the effect chosen during the drag and adds no move notification of its
        // own.
        target.HandleDataDrag(ddDrop, rec);
        EXPECT_EQ(rec.Effect, effect);
        std::vector<std::string> calls { "enter", "move allowed @3,4" };
        calls.insert(calls.end(), c.calls.begin(), c.calls.end());
        EXPECT_EQ(target.Calls, calls);
    }

    RecordingTarget target;
    TDataDragRec rec { offer(Offer().text("a")), {}, 0, CopyOrMove };
    target.HandleDataDrag(ddEnter, rec);
    // Leaving answers with no effect and records "leave".
    target.HandleDataDrag(ddLeave, rec);
    EXPECT_EQ(rec.Effect, DROPEFFECT_NONE);
    EXPECT_EQ(target.Calls, (std::vector<std::string> { "enter", "leave" }));
}

TEST(CellDragDropTarget, DroppedContentsStayWithinWhatIsOffered)
{
    auto data = std::make_shared<TBytesDataObject>();
    // Three bytes are too few for a column, so GetInteger gives -1; it also gives -1 for a format
    // not offered.
    data->SetData(GridFormatColumn(), { 1, 2, 3 });
    // One byte over DataLimits::Text: GetString yields nothing and StringOverLimit reports it. A
    // text exactly at the limit passes whole.
    data->SetData(CF_TEXT, std::vector<std::uint8_t>(DataLimits::Text + 1, 'x'));
    // Neither the http entry nor the file URI naming another host counts as a file, so GetFiles
    // yields nothing.
    data->SetData(CF_HDROP, uriBlock("http://elsewhere/a\nfile://otherhost/b"));
    TEnumFormats formats(data);
    EXPECT_EQ(formats.GetInteger(GridFormatColumn()), -1);
    EXPECT_EQ(formats.GetInteger(CF_UNICODETEXT), -1);
    EXPECT_FALSE(formats.GetString(CF_TEXT));
    EXPECT_TRUE(formats.StringOverLimit());
    EXPECT_FALSE(formats.GetString(GridFormatRTF()));
    // StringOverLimit reflects only the latest GetString.
    EXPECT_FALSE(formats.StringOverLimit()) << "not offered is not over the limit";
    EXPECT_FALSE(formats.GetFiles());

    auto ok = std::make_shared<TBytesDataObject>();
    ok->SetData(CF_TEXT, std::vector<std::uint8_t>(DataLimits::Text, 'x'));
    ok->SetData(GridFormatColumn(), { 0xFF, 0xFF, 0xFF, 0xFF, 9 });
    TEnumFormats okFormats(ok);
    EXPECT_EQ(okFormats.GetString(CF_TEXT)->size(), DataLimits::Text);
    EXPECT_FALSE(okFormats.StringOverLimit());
    EXPECT_EQ(okFormats.GetInteger(GridFormatColumn()), -1);
}

TEST(CellDragDropFiles, ADroppedFileGetsTheImportOfItsFinalExtension)
{
    struct Case {
        const char* path;
        TDroppedImport import;
    };
    // Extensions match without regard to case. xlsx, xlsm and xls give a worksheet, while xlsb and
    // a name with no dot give nothing, and a dot in a directory name is ignored.
    const Case cases[] = {
        { "/data/a.csv", TDroppedImport::CSV },
        { "/data/A.CSV", TDroppedImport::CSV },
        { "/data/book.xlsx", TDroppedImport::Worksheet },
        { "/data/book.XLSM", TDroppedImport::Worksheet },
        { "/data/old.xls", TDroppedImport::Worksheet },
        { "b.xls", TDroppedImport::Worksheet },
        // Only the final extension of the file's own name counts.
        { "/home/u/backup.csv.d/x.jpg", TDroppedImport::None },
        { "/data/table.csv.bak", TDroppedImport::None },
        { "/data/xlsx.csv", TDroppedImport::CSV },
        { "/data.csv/readme", TDroppedImport::None },
        { "/data/csv", TDroppedImport::None },
        { "/data/a.xlsb", TDroppedImport::None },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(DroppedFileImport(c.path), c.import);
    }
}

} // namespace
