// Adding files: Add File(s), Add Directory, Scan Selected Directory and drops from a file
// manager through the main window, and the scans and adding commands without it, with scripted
// prompts and the real scan dialog answered by mouse clicks on its buttons; what fails on the
// way is reported once.
#include "LibraryCommandsFixture.h"
#include "MainWindowFixture.h"
#include "TfrmScanDirectorySettings.h"
#include "dialogs/TOVStatusDialog.h"
#include "platform/Exceptions.h"
#include "platform/FileSystem.h"
#include "platform/ModalForms.h"
#include "platform/TBevel.h"
#include "platform/TButton.h"
#include "platform/TCheckBox.h"
#include "platform/TEdit.h"
#include "platform/TLabel.h"
#include "platform/testing/FakeClock.h"
#include "platform/testing/NativeDialogs.h"
#include "platform/testing/NativeInput.h"
#include "platform/testing/ScriptedPrompts.h"

#include <algorithm>
#include <climits>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace treeview;

namespace {

// Press and release at (10,10), inside the button, go through the native mouse path, so the
// button's OnClick runs as it would for a real click.
void click(TButton& button)
{
    SendNativeMouse(button, NativeMouseAction::Press, NativeButton::Left, { 10, 10 });
    SendNativeMouse(button, NativeMouseAction::Release, NativeButton::Left, { 10, 10 });
}

// Answers the scan dialogs the window shows, in turn: each answer may fill in the dialog, then
// OK or Cancel is clicked once it shows. Records what each dialog showed when it opened.
class ScanDialogs {
public:
    // fill may be empty, which leaves the dialog as the window set it. ok chooses between the OK
    // and Cancel buttons.
    struct Answer {
        std::function<void(TfrmScanDirectorySettings&)> fill;
        bool ok = true;
    };
    // Taken when the dialog opens, before any fill runs.
    struct Shown {
        std::string path, types, include, exclude;
        bool subdirectories;
    };

    // The hook is installed for this object's lifetime. The previous hook is kept so the
    // destructor can put it back.
    explicit ScanDialogs(std::vector<Answer> answers)
        : m_answers(std::move(answers))
        , m_previous(SetModalFormHook([this](TForm& form) { return answer(form); }))
    {
    }
    // The destructor also fails the test when some expected answer was never used.
    ~ScanDialogs()
    {
        SetModalFormHook(m_previous);
        EXPECT_EQ(m_next, m_answers.size()) << "a scan dialog expected did not show";
    }

    std::vector<Shown> shown;
    // The dialog showing, while it shows.
    TfrmScanDirectorySettings* dialog = nullptr;

private:
    // Returning nullopt lets the dialog run modally. The real answer comes later, from OnShow
    // clicking a button. A form that is not a scan dialog, or one more dialog than expected, gets
    // mrCancel and a test failure.
    std::optional<TModalResult> answer(TForm& form)
    {
        auto* d = dynamic_cast<TfrmScanDirectorySettings*>(&form);
        if (!d || m_next == m_answers.size()) {
            ADD_FAILURE() << "unexpected dialog " << form.Caption();
            return mrCancel;
        }
        shown.push_back({ d->lblPath->Caption(), d->edtFileTypes->Text(), d->edtInclude->Text(),
            d->edtExclude->Text(), d->cbxSubdirectories->Checked() });
        // Copied by value, because the OnShow lambda outlives this call.
        Answer a = m_answers[m_next++];
        // dialog is set only during the click, so pump hooks in tests can reach the dialog while a
        // scan started by OK runs inside the click. WM_NULL carries nothing; it only puts an event
        // in the dialog's queue.
        form.OnShow = [this, d, a](TObject&) {
            dialog = d;
            if (a.fill)
                a.fill(*d);
            click(a.ok ? *d->btnOK : *d->btnCancel);
            dialog = nullptr;
            PostMessage(d->Handle(), WM_NULL);
        };
        return std::nullopt;
    }

    std::vector<Answer> m_answers;
    std::size_t m_next = 0;
    TModalFormHook m_previous;
};

// Sets all four fields, with OK still as the answer. Include and exclude default to empty and
// subdirectories to on.
ScanDialogs::Answer setTo(
    std::string types, std::string include = {}, std::string exclude = {}, bool subdirs = true)
{
    return { [=](TfrmScanDirectorySettings& d) {
        d.edtFileTypes->SetText(types);
        d.edtInclude->SetText(include);
        d.edtExclude->SetText(exclude);
        d.cbxSubdirectories->SetChecked(subdirs);
    } };
}

// A chain of directories below parent whose whole path passes the system's limit, made and taken
// away a level at a time (no call takes the whole path).
class DeepDirectories {
public:
    // Each level is made and opened relative to the one above, so no call gets the whole path. The
    // loop stops once the length passes PATH_MAX, or earlier if mkdirat fails. For example, a
    // 50-character parent with PATH_MAX 4096 needs 21 levels of 201 characters each: 50 + 21 × 201
    // = 4271, while 20 levels give only 4070.
    explicit DeepDirectories(const std::string& parent)
    {
        std::size_t length = parent.size();
        int fd = open(parent.c_str(), O_RDONLY | O_DIRECTORY);
        while (fd >= 0 && length <= PATH_MAX) {
            if (mkdirat(fd, Name.c_str(), 0700) != 0)
                break;
            const int next = openat(fd, Name.c_str(), O_RDONLY | O_DIRECTORY);
            close(fd);
            fd = next;
            length += 1 + Name.size();
            ++m_levels;
        }
        if (fd >= 0)
            close(fd);
        EXPECT_GT(length, std::size_t(PATH_MAX));
        // Only the parent's descriptor is kept. The destructor reopens the chain from it.
        m_fds.push_back(open(parent.c_str(), O_RDONLY | O_DIRECTORY));
    }
    DeepDirectories(const DeepDirectories&) = delete;
    DeepDirectories& operator=(const DeepDirectories&) = delete;
    // m_fds[k] becomes the directory k levels down, for k from 0 to m_levels − 1. Removal runs
    // from the deepest up, so each unlinkat meets an empty directory.
    ~DeepDirectories()
    {
        for (int i = 1; i < m_levels; ++i)
            m_fds.push_back(openat(m_fds.back(), Name.c_str(), O_RDONLY | O_DIRECTORY));
        for (int i = m_levels - 1; i >= 0; --i) {
            unlinkat(m_fds[i], Name.c_str(), AT_REMOVEDIR);
            close(m_fds[i]);
        }
    }

private:
    // 200 characters per level. The path-limit test expects the reported path to start with root +
    // "/ddd".
    inline static const std::string Name = std::string(200, 'd');
    int m_levels = 0;
    std::vector<int> m_fds;
};

void writeFile(const std::string& name, const std::string& content)
{
    // Binary mode writes the bytes as given.
    std::ofstream(name, std::ios::binary) << content;
}

// An empty file at root + "/" + relative, with the directories on its way.
std::string makeFile(const std::string& root, const std::string& relative)
{
    const std::string path = root + "/" + relative;
    fs::create_directories(fs::path(path).parent_path());
    writeFile(path, "");
    return path;
}

// The library below root, one line per node: two spaces per level, "*" for a file.
std::string treeBelow(TBaseTree& files, const std::string& root)
{
    std::string out;
    // For example, root "/tmp/x/photos" gives depth 3. The nodes "/", tmp, x and photos sit at
    // levels 0–3, so root's children at level 4 print without indent. Any node below level 3 is
    // printed.
    const std::size_t depth = std::count(root.begin(), root.end(), '/');
    for (PTreeNode node = files.GetFirst(); node; node = files.GetNext(node)) {
        const std::size_t level = files.GetNodeLevel(node);
        if (level < depth + 1)
            continue;
        const TNodeDataItem* data = Library::Data(files, node);
        out += std::string(2 * (level - depth - 1), ' ') + std::string(data->GetCaption())
            + (data->FileInfo ? "*" : "") + "\n";
    }
    return out;
}

// The disk decides whether a file is there, as in the program.
void checkTheDisk(Library& library)
{
    // Throws EInOutError, as the library's own checks do for a rejected path.
    library.CheckFileExists = [](const std::string& name) {
        if (!FileExists(name))
            throw EInOutError("File not found");
    };
}

class Adding : public MainWindowFixture {
protected:
    // Members are initialised in this order: the window first, then the library from it, then root
    // inside the fixture's directory.
    std::unique_ptr<TfrmMain> form = makeWindow();
    Library& library = *form->CurrentLibrary;
    std::string root = dir.file("photos");

    Adding()
    {
        checkTheDisk(library);
        fs::create_directories(root);
    }

    std::string make(const std::string& relative) { return makeFile(root, relative); }
    std::string tree() { return treeBelow(*form->lstFiles, root); }
};

// The adding commands on a library of their own, without a main window.
class AddingCommands : public GuiTest {
protected:
    TempDir dir;
    std::string root = dir.file("photos");
    LibraryCommandsFixture lib;
    Library& library = lib.library;
    LibraryCommands& commands = lib.commands;

    AddingCommands()
    {
        checkTheDisk(library);
        // As the window does, which pumps its messages here.
        library.OnPump = [] { Application->ProcessMessages(); };
        fs::create_directories(root);
    }

    std::string make(const std::string& relative) { return makeFile(root, relative); }
    std::string tree() { return treeBelow(lib.files, root); }
};

} // namespace

// The fonts here need not be Arial's width: each label must still end before its field, and the
// fields keep within the frame around them.
TEST_F(Adding, TheScanDialogsLabelsStayClearOfTheirFields)
{
    // Each label must end before its field. The fields share one column and stay at least 4 pixels
    // inside the bevel.
    TfrmScanDirectorySettings dialog(nullptr);
    dialog.lblPath->SetCaption("/a/path");
    const std::pair<TLabel*, TControl*> rows[] = {
        { dialog.Label1, dialog.lblPath },
        { dialog.Label6, dialog.edtFileTypes },
        { dialog.Label3, dialog.edtInclude },
        { dialog.Label4, dialog.edtExclude },
    };
    const TRect frame = dialog.Bevel1->BoundsRect();
    for (const auto& [label, field] : rows) {
        SCOPED_TRACE(label->Caption());
        EXPECT_GT(label->Width(), 0);
        EXPECT_LT(label->Left() + label->Width(), field->Left());
        EXPECT_LE(field->Left() + field->Width(), frame.Right - 4);
        EXPECT_EQ(field->Left(), dialog.edtFileTypes->Left()) << "one column of fields";
    }
    EXPECT_EQ(dialog.Label5->Left(), dialog.edtFileTypes->Left());
    EXPECT_EQ(dialog.cbxSubdirectories->Left(), dialog.edtFileTypes->Left());
    EXPECT_LE(dialog.Label5->Left() + dialog.Label5->Width(), frame.Right);
    EXPECT_LE(dialog.cbxSubdirectories->Left() + dialog.cbxSubdirectories->Width(), frame.Right);
}

// With the "All Files" choice in the filter, Notes.txt is added despite its type. The tree sorts
// names without regard to case: A, b, Notes.
TEST_F(Adding, AddFilesAddsEveryChosenFileOnceWhateverItsType)
{
    const std::string b = make("b.jpg"), notes = make("Notes.txt"), a = make("A.jpg");
    ScriptedPrompts prompts;
    prompts.AnswerOpen({ b, notes, a });
    form->actLibraryAddFiles->Execute();
    ASSERT_EQ(prompts.Records().size(), 1u);
    EXPECT_TRUE(prompts.Records()[0].Options.AllowMultiSelect);
    EXPECT_EQ(prompts.Records()[0].Options.Filter,
        "Supported Image Files (*.bmp;*.jpg;*.jpeg)|*.bmp;*.jpg;*.jpeg|Other Image Files "
        "(*.gif;*.png;*.tif;*.pcx;*.wmf;*.psd)|*.gif;*.png;*.tif;*.pcx;*.wmf;*.psd|All Files "
        "(*.*)|*.*");
    EXPECT_EQ(tree(), "A.jpg*\nb.jpg*\nNotes.txt*\n");
    EXPECT_TRUE(library.Modified);
    EXPECT_FALSE(library.Busy);

    // Again: nothing new, so nothing changes.
    library.Modified = false;
    prompts.AnswerOpen({ a });
    form->actLibraryAddFiles->Execute();
    EXPECT_EQ(tree(), "A.jpg*\nb.jpg*\nNotes.txt*\n");
    EXPECT_FALSE(library.Modified);

    prompts.AnswerOpen({});
    form->actLibraryAddFiles->Execute();
    EXPECT_FALSE(library.Modified);
}

TEST_F(Adding, AddDirectoryScansTheChosenFolderAndKeepsTheSettings)
{
    make("z.jpg");
    make("a.JPG");
    make("skip.bmp");
    make("Sub/c.jpg");
    make("Sub/deeper/d.jpg");
    ScriptedPrompts prompts;
    {
        // The first dialog shows the default types "jpg,jpeg,bmp". The answer narrows them to jpg,
        // so skip.bmp stays out and a.JPG is taken.
        ScanDialogs dialogs({ setTo("jpg", "", "", true) });
        prompts.AnswerFolder(root);
        form->actLibraryAddDirectory->Execute();
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].path, root);
        EXPECT_EQ(dialogs.shown[0].types, "jpg,jpeg,bmp");
        EXPECT_TRUE(dialogs.shown[0].subdirectories);
    }
    EXPECT_EQ(prompts.Records()[0].Caption, "Select Directory");
    // The folder picker opens in the user's HOME.
    EXPECT_EQ(prompts.Records()[0].Options.InitialDir, std::getenv("HOME"));
    // Directories first, then files, by name without regard to case.
    EXPECT_EQ(tree(), "Sub\n  deeper\n    d.jpg*\n  c.jpg*\na.JPG*\nz.jpg*\n");
    EXPECT_TRUE(library.Modified);
    EXPECT_FALSE(library.Busy);
    EXPECT_EQ(library.Scan.ScanFileTypes, "jpg");

    // The next dialog starts from those settings; Cancel keeps them and adds nothing.
    make("new.jpg");
    library.Modified = false;
    {
        // This answer changes the fields, then clicks Cancel. None of the changes is stored, and
        // new.jpg is not added.
        ScanDialogs dialogs({ { [](TfrmScanDirectorySettings& d) {
                                   d.edtFileTypes->SetText("bmp");
                                   d.edtInclude->SetText("x");
                                   d.cbxSubdirectories->SetChecked(false);
                               },
            false } });
        prompts.AnswerFolder(root);
        form->actLibraryAddDirectory->Execute();
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].types, "jpg");
    }
    EXPECT_EQ(library.Scan.ScanFileTypes, "jpg");
    EXPECT_EQ(library.Scan.ScanInclusionTerms, "");
    EXPECT_TRUE(library.Scan.ScanSubdirectories);
    EXPECT_FALSE(library.Modified);
    EXPECT_EQ(library.FindFileNode(root + "/new.jpg"), nullptr);

    // A cancelled picker shows no dialog.
    prompts.AnswerFolder(std::nullopt);
    form->actLibraryAddDirectory->Execute();
    EXPECT_FALSE(library.Modified);

    // Settings from a scan with everything changed come back as typed.
    {
        // Every setting is stored exactly as typed, quotes included. With bmp as the type,
        // skip.bmp is now added.
        ScanDialogs dialogs({ setTo("bmp", "\"sk ip\",s", "zz", false) });
        prompts.AnswerFolder(root);
        form->actLibraryAddDirectory->Execute();
    }
    EXPECT_EQ(library.Scan.ScanFileTypes, "bmp");
    EXPECT_EQ(library.Scan.ScanInclusionTerms, "\"sk ip\",s");
    EXPECT_EQ(library.Scan.ScanExclusionTerms, "zz");
    EXPECT_FALSE(library.Scan.ScanSubdirectories);
    EXPECT_NE(library.FindFileNode(root + "/skip.bmp"), nullptr);
}

// A scan needs a focused directory node. With no focus, or a file node focused, the command shows
// a message and scans nothing.
TEST_F(AddingCommands, ScanSelectedDirectoryScansTheFocusedDirectoryNode)
{
    const std::string file = make("in/one.jpg");
    make("in/two.jpg");
    ScriptedPrompts prompts;
    commands.AddFiles({ file });
    TBaseTree& files = lib.files;
    PTreeNode fileNode = library.FindFileNode(file);
    ASSERT_NE(fileNode, nullptr);

    struct Case {
        const char* name;
        PTreeNode focus;
        const char* message; // or the path scanned
        std::string path;
    };
    const Case cases[] = {
        { "no focus", nullptr, "You must select a directory.", "" },
        { "a file node", fileNode, "You must select a directory.", "" },
        { "the top node", files.GetFirst(), nullptr, "/" },
        { "a directory", fileNode->Parent, nullptr, root + "/in" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        files.SetFocusedNode(c.focus);
        ASSERT_EQ(files.FocusedNode(), c.focus);
        // The command, whatever the action's enabling says (reached by a key, it answers too).
        if (c.message) {
            prompts.AnswerMessage(mrOk, c.message);
            commands.ScanSelectedDirectory();
            continue;
        }
        // The whole disk is not scanned here: only the path is checked, then Cancel.
        ScanDialogs dialogs({ { {}, c.path != "/" } });
        commands.ScanSelectedDirectory();
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].path, c.path);
    }
    EXPECT_NE(library.FindFileNode(root + "/in/two.jpg"), nullptr);
}

TEST_F(Adding, DroppedDirectoriesAreScannedInOrderThenTheFilesAdded)
{
    make("first/f.jpg");
    make("second/s.jpg");
    const std::string loose = make("loose.TXT");
    form->Show();
    ScriptedPrompts prompts;
    ScanDialogs dialogs({ setTo("jpg"), setTo("jpg") });
    // One URI per line, each ending in CRLF. The http entry is skipped. Directories are scanned in
    // list order with the path as dropped, trailing slash included, and the loose file is added
    // after them.
    const std::string list = "file://" + root + "/first\r\nhttp://example.com/x.jpg\r\nfile://"
        + root + "/second/\r\nfile://" + root + "/loose.TXT\r\n";
    EXPECT_TRUE(SendNativeFileDrop(*form->pnlMiddle, list, { 20, 20 }));
    // The drop is handled while messages are pumped, so the test pumps until both dialogs have
    // shown and the tree has filled.
    ASSERT_TRUE(WaitWhilePumping([&] { return dialogs.shown.size() == 2 && !tree().empty(); }));
    EXPECT_EQ(dialogs.shown[0].path, root + "/first");
    EXPECT_EQ(dialogs.shown[1].path, root + "/second/");
    EXPECT_EQ(tree(), "first\n  f.jpg*\nsecond\n  s.jpg*\nloose.TXT*\n");
    EXPECT_EQ(library.FindFileNode(loose) != nullptr, true);
    EXPECT_FALSE(library.Busy);

    // The album tree takes only nodes dragged from the library.
    EXPECT_FALSE(SendNativeFileDrop(*form->lstAlbum, "file://" + root + "/first", { 5, 5 }));
}

TEST_F(Adding, OddNamesKeepTheirBytesThroughScanDropSaveAndOpen)
{
    // 0xFF and 0xFE are not valid UTF-8, and "%" must survive percent-decoding.
    const std::string name = "my \xFF\xFE photo 100%.jpg";
    const std::string scanned = make("scan/" + name);
    const std::string dropped = make("drop/" + name);
    ScriptedPrompts prompts;
    {
        ScanDialogs dialogs({ setTo("jpg") });
        prompts.AnswerFolder(root + "/scan");
        form->actLibraryAddDirectory->Execute();
    }
    std::string encoded;
    for (unsigned char c : dropped) {
        // Everything except letters, digits and "/._-" becomes %XX. The escape buffer holds three
        // characters plus the NUL.
        const bool plain = std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_';
        char escape[4];
        std::snprintf(escape, sizeof escape, "%%%02X", c);
        encoded += plain ? std::string(1, char(c)) : std::string(escape);
    }
    ASSERT_TRUE(SendNativeFileDrop(*form, "file://" + encoded + "\r\n", { 300, 300 }));
    ASSERT_TRUE(WaitWhilePumping([&] { return library.FindFileNode(dropped) != nullptr; }));
    ASSERT_NE(library.FindFileNode(scanned), nullptr);

    const std::string saved = dir.file("odd.ovlib");
    prompts.AnswerSave(saved);
    // Save As, then Open, checks that the bytes also survive the library file.
    form->actFileSaveAs->Execute();
    prompts.AnswerOpen({ saved });
    form->actFileOpen->Execute();
    for (const std::string& path : { scanned, dropped }) {
        PTreeNode node = library.FindFileNode(path);
        ASSERT_NE(node, nullptr) << path;
        EXPECT_EQ(Library::Data(*form->lstFiles, node)->FileInfo->FileName, path);
        EXPECT_EQ(Library::Data(*form->lstFiles, node)->GetCaption(), name);
    }
    EXPECT_EQ(tree(), "drop\n  " + name + "*\nscan\n  " + name + "*\n");
    // The tree shows what it can of the name: each byte that is no UTF-8 as a replacement.
    EXPECT_EQ(form->lstFiles->Text(library.FindFileNode(dropped), NoColumn),
        u"my \uFFFD\uFFFD photo 100%.jpg");
}

TEST_F(Adding, ADroppedPathNowMissingIsReportedAndTheRestAdded)
{
    const std::string a = make("a.jpg"), b = make("b.jpg");
    const std::string gone = root + "/gone.jpg";
    form->Show();
    ScriptedPrompts prompts;
    // One message lists the missing path. The two files that exist are still added.
    prompts.AnswerMessage(mrOk, "1 file could not be added:\n" + gone);
    ASSERT_TRUE(SendNativeFileDrop(
        *form, "file://" + b + "\r\nfile://" + gone + "\r\nfile://" + a + "\r\n", { 300, 300 }));
    ASSERT_TRUE(WaitWhilePumping([&] { return prompts.Records().size() == 1; }));
    EXPECT_EQ(tree(), "a.jpg*\nb.jpg*\n");
    EXPECT_FALSE(library.Busy);
    EXPECT_FALSE(form->CommandRunning());
}

// Nothing here catches an unexpected error, but none may leave the library tree in its update
// bracket, Busy set or the window taking no further command or drop.
TEST_F(Adding, AnErrorWhileAddingLeavesTheWindowWorking)
{
    const std::string a = make("a.jpg"), b = make("b.jpg"), later = make("c.jpg");
    const auto check = library.CheckFileExists;
    library.CheckFileExists = [&](const std::string& name) {
        if (name == b)
            throw std::runtime_error("the disk went away");
        check(name);
    };
    form->Show();
    struct Case {
        const char* name;
        std::function<void(ScriptedPrompts&)> add;
    };
    const Case cases[] = {
        { "Add File(s)",
            [&](ScriptedPrompts& prompts) {
                prompts.AnswerOpen({ a, b });
                EXPECT_THROW(form->actLibraryAddFiles->Execute(), std::runtime_error);
            } },
        { "a drop",
            [&](ScriptedPrompts& prompts) {
                // The error reaches the window's event boundary, which shows it.
                prompts.AnswerMessage(mrOk, "the disk went away");
                ASSERT_TRUE(SendNativeFileDrop(
                    *form, "file://" + a + "\r\nfile://" + b + "\r\n", { 300, 300 }));
                ASSERT_TRUE(WaitWhilePumping([&] { return prompts.Records().size() == 1; }));
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        library.Modified = false;
        // File New empties the library before each case. a.jpg is added before b throws, so it
        // stays.
        form->actFileNew->Execute();
        {
            ScriptedPrompts prompts;
            c.add(prompts);
        }
        EXPECT_FALSE(library.Busy);
        EXPECT_FALSE(form->CommandRunning());
        EXPECT_EQ(form->lstFiles->UpdateCount(), 0u);
        EXPECT_EQ(tree(), "a.jpg*\n");

        ScriptedPrompts prompts;
        // A drop after the error must still be taken.
        ASSERT_TRUE(SendNativeFileDrop(*form, "file://" + later + "\r\n", { 300, 300 }));
        ASSERT_TRUE(WaitWhilePumping([&] { return library.FindFileNode(later) != nullptr; }));
        EXPECT_EQ(tree(), "a.jpg*\nc.jpg*\n");
    }
}

TEST_F(Adding, AFileGoneBeforeItIsAddedIsReportedAndTheRestAdded)
{
    for (const char* n : { "a.jpg", "b.jpg", "c.jpg", "d.jpg" })
        make(n);
    ScriptedPrompts prompts;
    std::string gone;
    bool scanned = false;
    // The gone file is known only once the scan has run, so the exact message text is checked
    // afterwards from the records.
    ScanDialogs dialogs({ { [&](TfrmScanDirectorySettings& d) {
        // OK runs the scan at once; the last file found is taken away before it is added.
        d.btnOK->OnClick = [&d, &gone, &scanned, previous = d.btnOK->OnClick](TObject& s) {
            previous(s);
            // The last file found is removed before its turn to be added.
            gone = d.FoundFiles[d.FoundFiles.Count() - 1];
            scanned = true;
        };
    } } });
    const auto pump = library.OnPump;
    // The file is removed at the first pump after the scan. FileExists then turns false, so the
    // removal happens once.
    library.OnPump = [&] {
        if (scanned && !gone.empty() && FileExists(gone)) {
            EXPECT_TRUE(library.Busy) << "the command runs until every file is added";
            EXPECT_TRUE(form->CommandRunning());
            EXPECT_GT(form->lstFiles->UpdateCount(), 0u) << "one update bracket for them all";
            fs::remove(gone);
        }
        pump();
    };
    prompts.AnswerFolder(root);
    prompts.AnswerMessage(mrOk, "1 file could not be added:\n");
    form->actLibraryAddDirectory->Execute();
    EXPECT_EQ(prompts.Records().back().Text, "1 file could not be added:\n" + gone);
    EXPECT_EQ(library.FindFileNode(gone), nullptr);
    std::string expected;
    for (const char* n : { "a.jpg", "b.jpg", "c.jpg", "d.jpg" })
        if (root + "/" + n != gone)
            expected += std::string(n) + "*\n";
    EXPECT_EQ(tree(), expected);
    EXPECT_FALSE(library.Busy);
    EXPECT_FALSE(form->CommandRunning());
}

// A scan inside a drop joins the drop's command: Busy and one update bracket until the outer
// one finishes, and one message for what failed in either.
TEST_F(AddingCommands, AnInnerAddingJoinsTheOuterOne)
{
    const std::string a = make("a.jpg"), b = make("sub/b.jpg");
    const std::string gone = root + "/gone.jpg", goneToo = root + "/sub/gone.jpg";
    ScriptedPrompts prompts;
    {
        // Adding objects nest. The inner one joins the outer, so Busy, the single update bracket
        // and the failure list last until the outer Finish.
        LibraryCommands::Adding outer(commands);
        EXPECT_TRUE(library.Busy);
        outer.Add(gone);
        {
            LibraryCommands::Adding inner(commands);
            inner.Add(b);
            inner.Add(goneToo);
            inner.Finish();
        }
        EXPECT_TRUE(library.Busy) << "the outer command still runs";
        EXPECT_EQ(lib.files.UpdateCount(), 1u);
        EXPECT_TRUE(prompts.Records().empty()) << "reported once, at the end";
        outer.Add(a);
        prompts.AnswerMessage(mrOk, "2 files could not be added:\n" + gone + "\n" + goneToo);
        outer.Finish();
        EXPECT_FALSE(library.Busy);
        EXPECT_EQ(lib.files.UpdateCount(), 0u);
    }
    EXPECT_EQ(prompts.Records().size(), 1u);
    // The tree is sorted once, when the bracket closes.
    EXPECT_EQ(tree(), "sub\n  b.jpg*\na.jpg*\n") << "sorted once the bracket closed";

    // An error through a command that never finished still ends it.
    try {
        // No Finish is called here. Destroying the object during unwinding still ends the command
        // and keeps the file already added.
        LibraryCommands::Adding adding(commands);
        adding.Add(make("c.jpg"));
        throw std::runtime_error("the disk went away");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(library.Busy);
    EXPECT_EQ(lib.files.UpdateCount(), 0u);
    EXPECT_NE(library.FindFileNode(root + "/c.jpg"), nullptr);
}

TEST_F(AddingCommands, CancelInTheMiddleOfAScanAddsNothingAndKeepsTheSettings)
{
    for (int i = 0; i < 30; ++i)
        make("d" + std::to_string(i % 3) + "/" + std::to_string(i) + ".jpg");
    ScriptedPrompts prompts;
    ScanDialogs dialogs({ setTo("jpg", "", "", true) });
    int entries = 0;
    bool okWasOff = true;
    const auto pump = library.OnPump;
    // On the 10th pump while the status window is open, Cancel is clicked. OK is expected to be
    // disabled at that point.
    library.OnPump = [&] {
        if (dialogs.dialog && dialogs.dialog->dlgStatus->Form() && ++entries == 10) {
            okWasOff = !dialogs.dialog->btnOK->Enabled();
            click(*dialogs.dialog->btnCancel);
        }
        pump();
    };
    // Set before the scan. The dialog answers jpg, and Cancel must leave bmp in place.
    library.Scan.ScanFileTypes = "bmp";
    commands.ScanDirectory(root);
    EXPECT_EQ(entries, 10) << "the walk stopped at the click";
    EXPECT_TRUE(okWasOff);
    EXPECT_EQ(tree(), "");
    EXPECT_EQ(library.Scan.ScanFileTypes, "bmp");
    EXPECT_FALSE(library.Modified);
    EXPECT_FALSE(library.Busy);
}

TEST_F(AddingCommands, UnreadableDirectoriesAreReportedOnceAndTheRestAdded)
{
    // Root can read a directory without permissions, so the test would not apply.
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every directory";
    make("open/o.jpg");
    make("shut1/x.jpg");
    make("shut2/y.jpg");
    fs::permissions(root + "/shut1", fs::perms::none);
    fs::permissions(root + "/shut2", fs::perms::none);
    ScriptedPrompts prompts;
    ScanDialogs dialogs({ setTo("jpg") });
    // One message covers both unreadable directories.
    prompts.AnswerMessage(mrOk, "2 directories could not be read:\n");
    commands.ScanDirectory(root);
    // Permissions are restored so the temporary directory can be removed.
    fs::permissions(root + "/shut1", fs::perms::owner_all);
    fs::permissions(root + "/shut2", fs::perms::owner_all);
    EXPECT_EQ(tree(), "open\n  o.jpg*\n");
}

// A directory whose path passes the system's limit cannot be read. The report names it on one
// line of the real message box, shortened in its middle, and the box keeps to its screen.
TEST_F(Adding, ADirectoryPastThePathLimitIsReportedOnOneLine)
{
    make("open/o.jpg");
    const DeepDirectories deep(root);
    ScanDialogs dialogs({ setTo("jpg") });
    NativeDialogView shown;
    // The real native message box is read, then OK is clicked on it.
    NativeDialogAnswer answer([&](const NativeDialogView& view) {
        shown = view;
        ClickNativeDialogButton("OK");
    });
    form->ScanDirectory(root);
    ASSERT_TRUE(answer.Answered());
    EXPECT_EQ(shown.Text.rfind("1 directory could not be read:\n" + root + "/ddd", 0), 0u)
        << shown.Text;
    // "…" marks where the long path is shortened. The two lines are the heading and the path.
    EXPECT_NE(shown.Text.find("\u2026"), std::string::npos);
    EXPECT_EQ(shown.TextLines, 2);
    EXPECT_FALSE(shown.TextScrolls);
    EXPECT_LE(shown.Bounds.Width(), shown.ScreenArea.Width());
    EXPECT_LE(shown.Bounds.Height(), shown.ScreenArea.Height());
    EXPECT_EQ(tree(), "open\n  o.jpg*\n");
}

TEST_F(AddingCommands, TheProgressLineFollowsTheDirectoriesAtMostEvery16Ms)
{
    for (int d = 0; d < 12; ++d)
        for (int f = 0; f < 3; ++f)
            make("d" + std::to_string(d) + "/" + std::to_string(f) + ".jpg");
    FakeClock clock;
    ScriptedPrompts prompts;
    ScanDialogs dialogs({ setTo("jpg") });
    // Each entry takes 3 ms of the clock; the line is read as the scan goes.
    std::vector<std::pair<std::uint64_t, std::string>> lines;
    const auto pump = library.OnPump;
    // The clock advances 3 ms per pump while the status window is open.
    library.OnPump = [&] {
        if (dialogs.dialog && dialogs.dialog->dlgStatus->Form()) {
            const std::string& line = dialogs.dialog->dlgStatus->StatusTextExtra();
            if (lines.empty() || lines.back().second != line)
                lines.push_back({ clock.Milliseconds(), line });
            clock.Advance(3);
        }
        pump();
    };
    commands.ScanDirectory(root);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.front().second, root) << "the first directory shows at once";
    for (std::size_t i = 1; i < lines.size(); ++i)
        EXPECT_GE(lines[i].first - lines[i - 1].first, 16u) << lines[i].second;
    const std::string added = tree();
    // 36 files: 12 directories of 3 files each.
    EXPECT_EQ(std::count(added.begin(), added.end(), '*'), 36);
}
