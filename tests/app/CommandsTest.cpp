// The File menu's New, Open, Save and Save As, answered by scripted prompts.
#include "LibraryFixture.h"
#include "TempDir.h"
#include "platform/Exceptions.h"
#include "platform/Types.h"
#include "platform/testing/ScriptedPrompts.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

// Records what the window would be told.
struct Window {
    std::vector<std::string> adopted;
    int statusShown = 0;
    int statusClosed = 0;
    // The closures capture this, so the Window must stay alive while the library can call them.
    void attach(Library& library)
    {
        library.OnFileAdopted = [this](const std::string& name) { adopted.push_back(name); };
        library.OnShowStatus = [this](const std::string&) { ++statusShown; };
        library.OnCloseStatus = [this]() { ++statusClosed; };
    }
};

// A fragment of the save offer's text, given with each scripted answer to that message.
constexpr const char* SaveOffer = "modified since the last time it was saved";

} // namespace

TEST(FileNew, TheSaveOfferDecidesWhatHappensToTheLibrary)
{
    TempDir dir;
    struct Case {
        const char* name;
        int answer;
        std::optional<std::string> saveAs;
        bool cleared;
    };
    // Only a Yes leads to the save dialog, which is why a save answer is scripted just then;
    // cleared drives the return value, the empty tree, Modified and the counter together.
    const Case cases[] = {
        { "no", mrNo, std::nullopt, true },
        { "cancel (also Escape and the close button)", mrCancel, std::nullopt, false },
        { "yes, then cancel the save dialog", mrYes, std::nullopt, false },
        { "yes, then save", mrYes, dir.file("saved.ovlib"), true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LibraryFixture f;
        f.library.AddFileToLibrary("/p/a.jpg");
        // A nonzero counter shows whether New reset it.
        f.library.QueryCounter = 4;
        ScriptedPrompts prompts;
        prompts.AnswerMessage(c.answer, SaveOffer);
        if (c.answer == mrYes)
            prompts.AnswerSave(c.saveAs);
        EXPECT_EQ(f.library.FileNew(), c.cleared);
        EXPECT_EQ(f.filesDump().empty(), c.cleared);
        EXPECT_EQ(f.library.Modified, !c.cleared);
        EXPECT_EQ(f.library.QueryCounter, c.cleared ? 0 : 4);
        // Even the saved case ends unnamed: the cleared library is a new, unsaved one.
        EXPECT_EQ(f.library.CurrentFileName, "");
    }
}

// A library large enough to be freed on the disposal thread: the trees are empty at once, and
// the next library, built while the old records may still be being freed, is not touched.
TEST(FileNew, ALargeLibraryIsFreedAsideWithoutTouchingTheNextOne)
{
    LibraryFixture f;
    f.addAttribute("Note", atText, 0);
    auto path
        = [](std::size_t i) { return "/p/d" + std::to_string(i % 50) + "/" + std::to_string(i); };
    std::vector<TFileInfo*> records;
    treeview::PTreeNode album = f.addAlbum(nullptr, "All");
    // Each record is also referenced from an album entry, so both trees hold records when the
    // library is freed.
    for (std::size_t i = 0; i < RecordDisposal::BackgroundFrom; ++i) {
        records.push_back(f.library.AddFileToLibrary(path(i)));
        f.addAlbum(album, "entry", records.back());
    }
    // With no unsaved changes there is nothing to offer to save, and no prompts are scripted here.
    f.library.Modified = false;

    ASSERT_TRUE(f.library.FileNew());
    // Both trees are already empty when FileNew returns, before any background freeing has
    // finished.
    EXPECT_EQ(f.files.GetFirst(), nullptr);
    EXPECT_EQ(f.album.GetFirst(), nullptr);

    // The same paths and attribute are built again so that any write to the new records by the
    // disposal thread would show in the text values checked below.
    f.addAttribute("Note", atText, 0);
    for (std::size_t i = 0; i < RecordDisposal::BackgroundFrom; ++i)
        f.library.AddFileToLibrary(path(i))->TextValues[0] = "kept " + std::to_string(i);
    // Waiting for disposal to finish makes the checks see the records after all freeing is done.
    RecordDisposal::WaitUntilIdle();
    for (std::size_t i = 0; i < RecordDisposal::BackgroundFrom; i += 97) {
        treeview::PTreeNode node = f.library.FindFileNode(path(i));
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(
            Library::Data(f.files, node)->FileInfo->TextValues[0], "kept " + std::to_string(i));
    }
}

TEST(FileNew, AFailingSaveKeepsTheLibrary)
{
    LibraryFixture f;
    f.library.AddFileToLibrary("/p/a.jpg");
    f.library.CurrentFileName = "/no/such/directory/lib.ovlib";
    Window window;
    window.attach(f.library);
    ScriptedPrompts prompts;
    prompts.AnswerMessage(mrYes, SaveOffer);
    // The directory does not exist, so the save after Yes throws EFOpenError and FileNew lets it
    // through, keeping the files, Modified and the name.
    EXPECT_THROW(f.library.FileNew(), EFOpenError);
    EXPECT_NE(f.filesDump(), "");
    EXPECT_TRUE(f.library.Modified);
    EXPECT_EQ(f.library.CurrentFileName, "/no/such/directory/lib.ovlib");
    // The status window is closed as often as it was shown, even on failure, and a failed save
    // adopts no name.
    EXPECT_EQ(window.statusClosed, window.statusShown);
    EXPECT_TRUE(window.adopted.empty());
}

TEST(FileSave, AsksForANameOnlyWhenNeeded)
{
    TempDir dir;
    LibraryFixture f;
    Window window;
    window.attach(f.library);
    f.library.AddFileToLibrary("/p/a.jpg");
    {
        ScriptedPrompts prompts;
        prompts.AnswerSave(std::nullopt);
        // Unnamed and with the dialog cancelled, nothing is saved and Modified stays set.
        EXPECT_FALSE(f.library.FileSave(false));
        EXPECT_TRUE(f.library.Modified);
    }
    {
        ScriptedPrompts prompts;
        prompts.AnswerSave(dir.file("one.ovlib"));
        EXPECT_TRUE(f.library.FileSave(false));
        EXPECT_EQ(
            prompts.Records().at(0).Options.Filter, "OV Duder Ozuzozu File|*.ovlib|All Files|*.*");
    }
    {
        // An empty script: any dialog would have no answer, so the save must use the stored name.
        ScriptedPrompts prompts; // no dialog: the library has a name now
        f.library.Modified = true;
        EXPECT_TRUE(f.library.FileSave(false));
        EXPECT_FALSE(f.library.Modified);
    }
    {
        ScriptedPrompts prompts;
        prompts.AnswerSave(dir.file("two.ovlib"));
        EXPECT_TRUE(f.library.FileSave(true));
    }
    EXPECT_EQ(f.library.CurrentFileName, dir.file("two.ovlib"));
    // one.ovlib is adopted twice, by the first save and the plain save after it; the cancelled
    // save adopted nothing.
    EXPECT_EQ(window.adopted,
        (std::vector<std::string> {
            dir.file("one.ovlib"), dir.file("one.ovlib"), dir.file("two.ovlib") }));
    // Three saves wrote a file, each showing and closing the status window once; the cancelled one
    // showed none.
    EXPECT_EQ(window.statusShown, 3);
    EXPECT_EQ(window.statusClosed, 3);
}

TEST(FileOpen, OpensAChosenOrRecentFileAndRejectsOthersUnnamed)
{
    TempDir dir;
    {
        LibraryFixture source;
        source.library.AddFileToLibrary("/p/a.jpg");
        source.library.SaveToFile(dir.file("a&b.ovlib"));
        // A file with the library extension whose contents are not a library, for the failing open
        // below.
        std::ofstream(dir.file("other.ovlib")) << "not a library at all";
    }
    LibraryFixture f;
    Window window;
    window.attach(f.library);
    {
        ScriptedPrompts prompts;
        prompts.AnswerOpen({ dir.file("a&b.ovlib") });
        EXPECT_TRUE(f.library.FileOpen());
        EXPECT_EQ(f.filesDump(), "/\n  p\n    a.jpg*\n");
    }
    {
        // A recent entry whose caption got an accelerator mark opens the file without it.
        std::ofstream(dir.file("ab.ovlib")) << std::ifstream(dir.file("a&b.ovlib")).rdbuf();
        const std::string caption = "&" + dir.file("ab.ovlib");
        // No prompts are scripted, so a recent entry opens directly without a dialog.
        EXPECT_TRUE(f.library.FileOpen(&caption));
        EXPECT_EQ(f.library.CurrentFileName, dir.file("ab.ovlib"));
    }
    {
        ScriptedPrompts prompts;
        prompts.AnswerOpen({ dir.file("other.ovlib") });
        // A failed read leaves the library empty, unnamed and unmodified rather than keeping what
        // was open before.
        EXPECT_THROW(f.library.FileOpen(), EReadError);
        EXPECT_EQ(f.filesDump(), "");
        EXPECT_EQ(f.library.CurrentFileName, "");
        EXPECT_FALSE(f.library.Modified);
    }
    {
        ScriptedPrompts prompts;
        prompts.AnswerOpen({});
        EXPECT_FALSE(f.library.FileOpen());
    }
    // Only the two successful opens adopted a name; the failed and the cancelled ones added none.
    EXPECT_EQ(
        window.adopted, (std::vector<std::string> { dir.file("a&b.ovlib"), dir.file("ab.ovlib") }));
    EXPECT_EQ(window.statusShown, window.statusClosed);
}
