// The library's file dialogs through the main window, with scripted prompts: Open Library asks
// for the file before it offers to save, so a cancel anywhere keeps the open library; and where
// Open Library, Save As and Add File(s) start.
#include "LibraryFixture.h"
#include "MainWindowFixture.h"
#include "TreeNodes.h"
#include "platform/Paths.h"
#include "platform/testing/ScriptedPrompts.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Each test runs with $HOME pointed at a folder of its own, so the home fallback of the file
// dialogs is a known path. The tests drive the window's actions with answers queued on
// ScriptedPrompts. Each prompt is recorded, and the tests check the kinds asked, their order and
// their options. A snapshot of what the window shows, taken before and after an action, proves
// that a cancel changed nothing. SetUp saves the old HOME before overriding it, and TearDown
// restores it before the base fixture tears down.
class FileDialogs : public MainWindowFixture {
protected:
    // $HOME points at a folder of the test's own while it runs.
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // An unset HOME stays empty in m_home, so TearDown unsets HOME rather than setting it to
        // an empty string.
        if (const char* previous = std::getenv("HOME"))
            m_home = previous;
        // The folder is created before HOME names it, so the dialogs that fall back to home find a
        // real folder there.
        std::filesystem::create_directories(home);
        setenv("HOME", home.c_str(), 1);
    }
    void TearDown() override
    {
        // Restoring comes first, the reverse of SetUp's order, so the base fixture tears down with
        // the environment it started with.
        if (m_home)
            setenv("HOME", m_home->c_str(), 1);
        else
            unsetenv("HOME");
        MainWindowFixture::TearDown();
    }

    // Creates the folder under dir and returns its path; create_directories also accepts a folder
    // that already exists.
    std::string folder(const std::string& name)
    {
        const std::string path = dir.file(name);
        std::filesystem::create_directories(path);
        return path;
    }

    // A library file holding path, with an album entry for it.
    void saveLibrary(const std::string& fileName, const std::string& path)
    {
        // A separate LibraryFixture writes the file, so no window's library is touched; the entry
        // sits under a Holiday album and points at the file's record.
        LibraryFixture f;
        TFileInfo* file = f.library.AddFileToLibrary(path);
        f.addAlbum(f.addAlbum(nullptr, "Holiday"), std::string(ExtractFileName(path)), file);
        f.library.SaveToFile(fileName);
    }

    // This is set at construction, before SetUp, from the base fixture's dir.
    const std::string home = dir.file("home");

private:
    std::optional<std::string> m_home;
};

// Given with each scripted answer to the offer to save a modified library.
constexpr const char* SaveOffer = "modified since the last time it was saved";

// What the window shows of its library.
struct Shown {
    std::string caption;
    std::string files;
    std::string album;
    std::string fileName;
    bool modified = false;
    std::vector<std::string> recent;
    // The defaulted comparison covers every field, so one EXPECT_EQ checks the caption, both
    // trees, the file name, the modified flag and the recent list.
    bool operator==(const Shown&) const = default;
};

Shown shown(TfrmMain& form)
{
    return { form.Caption(), TreeDump(*form.lstFiles), TreeDump(*form.lstAlbum),
        form.CurrentLibrary->CurrentFileName, form.CurrentLibrary->Modified, form.RecentFiles };
}

// The prompt kinds in the order they were asked, for comparing with a case's expected sequence.
std::vector<PromptKind> kinds(const ScriptedPrompts& prompts)
{
    std::vector<PromptKind> out;
    for (const PromptRecord& record : prompts.Records())
        out.push_back(record.Kind);
    return out;
}

} // namespace

TEST_F(FileDialogs, OpenLibraryAsksForTheFileFirstAndACancelAnywhereKeepsTheLibrary)
{
    const std::string kept = dir.file("kept.ovlib");
    const std::string other = dir.file("other.ovlib");
    saveLibrary(kept, "/photos/a.jpg");
    saveLibrary(other, "/elsewhere/b.jpg");
    using K = PromptKind;
    struct Case {
        const char* name;
        bool named; // the library was opened from kept, else it is new
        bool modified;
        std::function<void(ScriptedPrompts&)> script;
        std::vector<PromptKind> asked;
    };
    // The second case is modified but cancels the file dialog, so the save offer is never asked:
    // the file is chosen before any offer.
    const Case cases[] = {
        { "the file dialog cancelled", true, false, [](ScriptedPrompts& p) { p.AnswerOpen({}); },
            { K::Open } },
        { "the file dialog cancelled before any offer", true, true,
            [](ScriptedPrompts& p) { p.AnswerOpen({}); }, { K::Open } },
        { "the save offer cancelled", true, true,
            [&](ScriptedPrompts& p) {
                p.AnswerOpen({ other });
                p.AnswerMessage(mrCancel, SaveOffer);
            },
            { K::Open, K::Message } },
        { "Yes to the offer, then the save dialog cancelled", false, true,
            [&](ScriptedPrompts& p) {
                p.AnswerOpen({ other });
                p.AnswerMessage(mrYes, SaveOffer);
                // nullopt answers the save dialog as a cancel, after Yes to the offer.
                p.AnswerSave(std::nullopt);
            },
            { K::Open, K::Message, K::Save } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto form = makeWindow();
        if (c.named) {
            // This opening uses its own ScriptedPrompts in an inner scope, so its Open prompt is
            // not among those the case checks.
            ScriptedPrompts open;
            open.AnswerOpen({ kept });
            form->actFileOpen->Execute();
            ASSERT_EQ(form->CurrentLibrary->CurrentFileName, kept);
        }
        // A new file leaves the library modified, which is what brings the save offer.
        if (c.modified)
            form->CurrentLibrary->AddFileToLibrary("/photos/new.jpg");
        const Shown before = shown(*form);
        ASSERT_NE(before.files, "");

        ScriptedPrompts prompts;
        c.script(prompts);
        form->actFileOpen->Execute();
        // Every queued answer was used, so the action asked everything the script expected.
        EXPECT_EQ(prompts.Pending(), 0);
        EXPECT_EQ(kinds(prompts), c.asked);
        EXPECT_EQ(shown(*form), before);
        // A cancelled open must not leave the window disabled.
        EXPECT_TRUE(form->Enabled());
        form->CurrentLibrary->Modified = false;
    }

    // Answered through: the file chosen first is the one opened after the offer.
    auto form = makeWindow();
    form->CurrentLibrary->AddFileToLibrary("/photos/new.jpg");
    ScriptedPrompts prompts;
    prompts.AnswerOpen({ other });
    // No discards the changes, so the file chosen before the offer, other.ovlib, is opened.
    prompts.AnswerMessage(mrNo, SaveOffer);
    form->actFileOpen->Execute();
    EXPECT_EQ(kinds(prompts), (std::vector<PromptKind> { K::Open, K::Message }));
    EXPECT_EQ(form->Caption(), Application->Title() + " - [other.ovlib]");
    EXPECT_EQ(TreeDump(*form->lstFiles), "/\n  elsewhere\n    b.jpg*\n");
    EXPECT_EQ(TreeDump(*form->lstAlbum), "Holiday\n  b.jpg*\n");
}

TEST_F(FileDialogs, EachDialogStartsInTheLibrarysFolderElseItsLastFolderElseHome)
{
    const std::string library = folder("library");
    const std::string openLast = folder("open");
    const std::string saveLast = folder("save");
    const std::string addLast = folder("add");
    saveLibrary(library + "/lib.ovlib", "/photos/a.jpg");
    // Settings text naming a last folder for each dialog; gone names a path under dir that is
    // never created.
    const std::string remembered = "[LastFolders]\nOpenLibrary=" + openLast
        + "\nSaveLibrary=" + saveLast + "\nAddFiles=" + addLast + "\n";
    const std::string gone = "[LastFolders]\nOpenLibrary=" + dir.file("gone")
        + "\nSaveLibrary=" + dir.file("gone") + "\nAddFiles=" + dir.file("gone") + "\n";

    struct Dialog {
        const char* name;
        std::function<void(ScriptedPrompts&)> cancel;
        // A pointer to member, so one loop runs the same check for each dialog's action.
        TAction* TfrmMain::*action;
        std::string last;
    };
    const Dialog dialogs[] = {
        { "Open Library", [](ScriptedPrompts& p) { p.AnswerOpen({}); }, &TfrmMain::actFileOpen,
            openLast },
        { "Save As", [](ScriptedPrompts& p) { p.AnswerSave(std::nullopt); },
            &TfrmMain::actFileSaveAs, saveLast },
        { "Add File(s)", [](ScriptedPrompts& p) { p.AnswerOpen({}); },
            &TfrmMain::actLibraryAddFiles, addLast },
    };
    struct Case {
        const char* name;
        bool libraryOpen;
        std::string settings;
        std::function<std::string(const Dialog&)> start;
    };
    const Case cases[] = {
        { "a library open", true, remembered, [&](const Dialog&) { return library; } },
        { "a new library", false, remembered, [](const Dialog& d) { return d.last; } },
        { "a new library, its last folder removed", false, gone,
            [&](const Dialog&) { return home; } },
        { "a new library, no folder kept", false, "", [&](const Dialog&) { return home; } },
    };
    for (const Case& c : cases) {
        // Each case writes its settings before making a fresh window.
        writeSettings(c.settings);
        auto form = makeWindow();
        if (c.libraryOpen) {
            ScriptedPrompts open;
            open.AnswerOpen({ library + "/lib.ovlib" });
            form->actFileOpen->Execute();
        }
        for (const Dialog& d : dialogs) {
            SCOPED_TRACE(std::string(c.name) + ", " + d.name);
            ScriptedPrompts prompts;
            d.cancel(prompts);
            ((*form).*d.action)->Execute();
            // Exactly one prompt: the cancel ends each action after its first dialog.
            ASSERT_EQ(prompts.Records().size(), 1u);
            EXPECT_EQ(prompts.Records()[0].Options.InitialDir, c.start(d));
        }
    }
}
