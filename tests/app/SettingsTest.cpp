// Start-up and the settings file: the order of the start-up steps, what each setting does when
// present, missing or damaged, where the window goes, the recent files and the file dialogs'
// last folders.
#include "LibraryFixture.h"
#include "MainWindowFixture.h"
#include "model/Globals.h"
#include "platform/TIniFile.h"
#include "platform/TScreen.h"
#include "platform/testing/ScriptedPrompts.h"

#include <gtest/gtest.h>

namespace {

// Adds nothing to MainWindowFixture; the tests that build a window use it, while FitAndCentre
// below runs as a plain TEST without one.
class Settings : public MainWindowFixture { };

} // namespace

TEST(FitAndCentre, ALargerWindowStartsFiftyPixelsSmallerAndEveryWindowCentred)
{
    // Each case gives the window's bounds, the work area and the bounds the window must end up
    // with.
    struct Case {
        TRect bounds;
        TRect area;
        TRect expected;
    };
    // A dimension that overflows the area becomes the area's size less 50, and centring rounds
    // halves up. First case: (1280 - 954) / 2 = 163 across and (1024 - 699) / 2 = 162.5, so 163
    // down. Second: 954 x 699 in 800 x 600 becomes 750 x 550 at 25, 25. Third: only the height
    // overflows, so the width stays 954 at (1000 - 954) / 2 = 23. Fourth: the offset of 300 is
    // dropped and (200 - 101) / 2 = 49.5 gives 50. Fifth: 64 + 350 = 414 and 30 + 250 = 280.
    const Case cases[] = {
        { { 0, 0, 954, 699 }, { 0, 0, 1280, 1024 }, { 163, 163, 1117, 862 } },
        { { 0, 0, 954, 699 }, { 0, 0, 800, 600 }, { 25, 25, 775, 575 } },
        { { 0, 0, 954, 699 }, { 0, 0, 1000, 600 }, { 23, 25, 977, 575 } },
        { { 300, 300, 401, 401 }, { 0, 0, 200, 200 }, { 50, 50, 151, 151 } },
        // A work area below a panel and right of a dock.
        { { 0, 0, 100, 100 }, { 64, 30, 864, 630 }, { 414, 280, 514, 380 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bounds.Width() << " x " << c.bounds.Height());
        EXPECT_EQ(FitAndCentre(c.bounds, c.area), c.expected);
    }

    // Two displays side by side, the second taller and to the right, with a work area covering the
    // first display less 30 pixels at the bottom.
    const std::vector<TRect> monitors { { 0, 0, 800, 600 }, { 800, 0, 1824, 768 } };
    const TRect area { 0, 0, 800, 570 };
    // Bounds lying wholly on the second display are kept as they are.
    EXPECT_EQ(BoundsOnScreen({ 900, 100, 1300, 400 }, monitors, area), Rect(900, 100, 1300, 400))
        << "on the second display";
    // With 50 of its 400 pixels on the first display, the window stays where it was.
    EXPECT_EQ(BoundsOnScreen({ -350, 10, 50, 300 }, monitors, area), Rect(-350, 10, 50, 300))
        << "a reachable piece is enough";
    // A window off every display keeps its 400 x 300 size and is centred in the work area: (800 -
    // 400) / 2 = 200 across and (570 - 300) / 2 = 135 down.
    EXPECT_EQ(BoundsOnScreen({ 3000, 3000, 3400, 3300 }, monitors, area), Rect(200, 135, 600, 435));
    // Only 10 pixels overlap the first display, too few to keep, so the 400 x 290 window is
    // centred: top (570 - 290) / 2 = 140.
    EXPECT_EQ(BoundsOnScreen({ -390, 10, 10, 300 }, monitors, area), Rect(200, 140, 600, 430))
        << "10 pixels cannot be grabbed";
}

TEST_F(Settings, StartUpRunsItsStepsInOrder)
{
    // Each case: settings text placed ahead of the recent files (nullptr for none) and the
    // start-up log it must produce.
    struct Case {
        const char* name;
        const char* settings;
        std::vector<std::string> log;
    };
    // The update check runs when the option is absent or 1 and is skipped at 0; the splash and
    // version steps happen in every case.
    const Case cases[] = {
        { "option not set", nullptr, { "splash", "version", "check silent 1.2.3.4" } },
        { "check on", "[SystemOptions]\nAutoCheckForUpdates=1\n",
            { "splash", "version", "check silent 1.2.3.4" } },
        { "check off", "[SystemOptions]\nAutoCheckForUpdates=0\n", { "splash", "version" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case also stores one recent file, so the hooks can tell whether the settings were
        // read before the version step and whether New emptied them afterwards.
        writeSettings(
            std::string(c.settings ? c.settings : "") + "[RecentFiles]\nFile000=/r.ovlib\n");
        // startUpLog keeps entries from earlier cases unless cleared, so each case compares only
        // its own.
        startUpLog.clear();
        TfrmMain* seen = nullptr;
        int tabsAtSplash = -1;
        int tabsAtVersion = -1;
        std::size_t recentAtVersion = 0;
        // The hooks are wrapped, not replaced: each wrapper records the window's state at that
        // moment and then calls the original, so the log still gets its entries.
        MainStartUp s = startUp();
        auto splash = s.ShowSplash;
        // ShowSplash is the only hook handed the form; its pointer is kept for the version hook,
        // which therefore needs the splash to run first.
        s.ShowSplash = [&](TfrmMain& form) {
            seen = &form;
            tabsAtSplash = form.tabThumbs->Count();
            splash(form);
        };
        auto version = s.ReadFileVersion;
        // Captures the number of tabs and recent files when the version is read, showing that New
        // and the settings both came earlier.
        s.ReadFileVersion = [&] {
            tabsAtVersion = seen->tabThumbs->Count();
            recentAtVersion = seen->RecentFiles.size();
            return version();
        };
        // Constructing the window runs the whole start-up sequence through the wrapped hooks.
        auto form = std::make_unique<TfrmMain>(nullptr, s);
        EXPECT_EQ(startUpLog, c.log) << "the version is known before the check starts";
        EXPECT_EQ(tabsAtSplash, 0) << "the splash comes before anything else";
        EXPECT_EQ(tabsAtVersion, 2) << "New made the fixed tabs before the version was read";
        EXPECT_EQ(recentAtVersion, 1u) << "the settings were read before the version";
        EXPECT_EQ(form->RecentFiles, std::vector<std::string> { "/r.ovlib" })
            << "New ran before the settings: it did not empty the recent files";
    }
}

TEST_F(Settings, EachSettingIsReadOrGivesItsDefault)
{
    // The expected bounds depend on the real work area, so they are computed with the same
    // FitAndCentre instead of being written out.
    const TRect area = Screen->WorkAreaRect();
    const TRect fitted = FitAndCentre({ 0, 0, 954, 699 }, area);
    struct Case {
        const char* name;
        const char* text;
        TRect bounds;
        int leftWidth, thumbsHeight, rightWidth, albumsHeight;
        bool fullSize;
        bool autoCheck;
    };
    // Defaults when a value is missing or unreadable: panels 193, 145, 232 and 308, preview
    // fitted, update check on, and the 954 x 699 window fitted to the work area. Damaged values
    // such as -5, 99999999, 1e3, 70000, an empty value or yes each give their default, neither
    // clamped nor partly parsed. A window off every display keeps its saved 700 x 500 size but is
    // centred, and text that is not INI at all behaves like no file.
    const Case cases[] = {
        { "no file", nullptr, fitted, 193, 145, 232, 308, false, true },
        { "every value",
            "[Settings]\nFormLeft=10\nFormTop=20\nFormWidth=500\nFormHeight=400\n"
            "PanelLeftWidth=150\nPanelThumbsHeight=160\nPanelRightWidth=180\n"
            "ListAlbumsHeight=90\nViewFullSize=1\n[SystemOptions]\nAutoCheckForUpdates=0\n",
            { 10, 20, 510, 420 }, 150, 160, 180, 90, true, false },
        { "damaged values",
            "[Settings]\nFormLeft=junk\nFormTop=\nFormWidth=-5\nFormHeight=99999999\n"
            "PanelLeftWidth=1e3\nPanelThumbsHeight=-1\nPanelRightWidth=70000\n"
            "ListAlbumsHeight=abc\nViewFullSize=yes\n[SystemOptions]\nAutoCheckForUpdates=x\n",
            fitted, 193, 145, 232, 308, false, true },
        { "off every display",
            "[Settings]\nFormLeft=5000\nFormTop=5000\nFormWidth=700\nFormHeight=500\n",
            FitAndCentre({ 0, 0, 700, 500 }, area), 193, 145, 232, 308, false, true },
        { "not an INI file at all", "\x01\x02garbage\n=\n[\n", fitted, 193, 145, 232, 308, false,
            true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the file first leaves nothing from an earlier case, which the no-file case
        // relies on.
        std::filesystem::remove(settingsFile);
        if (c.text)
            writeSettings(c.text);
        auto form = makeWindow();
        EXPECT_EQ(form->BoundsRect(), c.bounds);
        EXPECT_EQ(form->pnlLeftSide->Width(), c.leftWidth);
        EXPECT_EQ(form->tabThumbs->Height(), c.thumbsHeight);
        EXPECT_EQ(form->pnlRightSide->Width(), c.rightWidth);
        EXPECT_EQ(form->lstAlbum->Height(), c.albumsHeight);
        // Full size and fit exclude each other: exactly one of the two preview actions is checked.
        EXPECT_EQ(form->actPreviewFull->Checked(), c.fullSize);
        EXPECT_EQ(form->actPreviewFit->Checked(), !c.fullSize);
        EXPECT_EQ(AutoCheckForUpdates, c.autoCheck);
        // No case sets FormMaximized, so every window starts normal.
        EXPECT_EQ(form->WindowState(), wsNormal);
    }
}

TEST_F(Settings, AMaximizedWindowIsWrittenWithItsNormalBoundsAndStartsMaximized)
{
    // Normal bounds 30, 40, 500 x 400 and an album tree of 150 pixels.
    writeSettings("[Settings]\nFormLeft=30\nFormTop=40\nFormWidth=500\nFormHeight=400\n"
                  "ListAlbumsHeight=150\n");
    // Kept from the first run, to compare with the album height once the second window is
    // maximized.
    int maximizedAlbum = 0;
    {
        // The first window lives in this block and is destroyed before the file is read and a
        // second window made.
        auto form = makeWindow();
        form->Show();
        form->SetWindowState(wsMaximized);
        // Maximizing takes effect through the event loop, so the test pumps it until the state
        // changes.
        ASSERT_TRUE(WaitWhilePumping([&] { return form->WindowState() == wsMaximized; }));
        maximizedAlbum = form->lstAlbum->Height();
        EXPECT_GT(maximizedAlbum, 150) << "the album tree grew with the window";
        // Saving while maximized must write the normal bounds and flag the maximized state
        // separately.
        form->SaveSettings();
    }
    TIniFile ini(settingsFile);
    EXPECT_EQ(ini.ReadString("Settings", "FormMaximized", ""), "1");
    EXPECT_EQ(ini.ReadInteger("Settings", "FormLeft", 0), 30);
    EXPECT_EQ(ini.ReadInteger("Settings", "FormTop", 0), 40);
    EXPECT_EQ(ini.ReadInteger("Settings", "FormWidth", 0), 500);
    EXPECT_EQ(ini.ReadInteger("Settings", "FormHeight", 0), 400);
    EXPECT_EQ(ini.ReadInteger("Settings", "ListAlbumsHeight", 0), 150)
        << "the album tree's height in the normal bounds, so it does not grow at each start";

    // The second window is maximized before it is shown, yet its normal bounds and album height
    // are the saved ones: 30 + 500 = 530 and 40 + 400 = 440.
    auto form = makeWindow();
    EXPECT_EQ(form->WindowState(), wsMaximized);
    EXPECT_EQ(form->NormalBounds(), Rect(30, 40, 530, 440));
    EXPECT_EQ(form->lstAlbum->Height(), 150);
    form->Show();
    ASSERT_TRUE(WaitWhilePumping([&] { return form->WindowState() == wsMaximized; }));
    // Once shown maximized, the album tree reaches the same height as in the first run.
    EXPECT_EQ(form->lstAlbum->Height(), maximizedAlbum);
}

TEST_F(Settings, RecentFilesWithGapsAreWrittenBackNumberedFromZero)
{
    // File000 and File002 are read with the gap closed, File010 is ignored, and the unrelated
    // [Other] section must survive the save.
    writeSettings("[RecentFiles]\nFile000=/a.ovlib\nFile002=/c.ovlib\nFile010=/ignored.ovlib\n"
                  "[Other]\nKept=yes\n");
    auto form = makeWindow();
    EXPECT_EQ(form->RecentFiles, (std::vector<std::string> { "/a.ovlib", "/c.ovlib" }));
    // Saving renumbers the list from File000 with no gaps, so neither File002 nor File010 remains.
    form->SaveSettings();
    TIniFile ini(settingsFile);
    EXPECT_EQ(ini.ReadString("RecentFiles", "File000", ""), "/a.ovlib");
    EXPECT_EQ(ini.ReadString("RecentFiles", "File001", ""), "/c.ovlib");
    EXPECT_FALSE(ini.ValueExists("RecentFiles", "File002"));
    EXPECT_FALSE(ini.ValueExists("RecentFiles", "File010"));
    EXPECT_EQ(ini.ReadString("Other", "Kept", ""), "yes") << "what we do not know stays";
}

TEST_F(Settings, TheRecentListKeepsTenDistinctPathsByteForByte)
{
    auto form = makeWindow();
    form->AddRecentFile("/a.ovlib");
    form->AddRecentFile("/b.ovlib");
    // A path already in the list moves to the front instead of appearing twice.
    form->AddRecentFile("/a.ovlib");
    EXPECT_EQ(form->RecentFiles, (std::vector<std::string> { "/a.ovlib", "/b.ovlib" }));
    // Paths compare byte for byte, so the upper-case path is a new entry at the front.
    form->AddRecentFile("/A.ovlib");
    EXPECT_EQ(form->RecentFiles, (std::vector<std::string> { "/A.ovlib", "/a.ovlib", "/b.ovlib" }))
        << "paths differing in case are different files";
    // Eleven more paths make fourteen distinct ones; only the newest ten stay, newest first, so
    // /f10 leads, /f1 ends, and /f0, /A, /a and /b drop out.
    for (int i = 0; i < 11; ++i)
        form->AddRecentFile("/f" + std::to_string(i) + ".ovlib");
    ASSERT_EQ(form->RecentFiles.size(), 10u);
    EXPECT_EQ(form->RecentFiles.front(), "/f10.ovlib");
    EXPECT_EQ(form->RecentFiles.back(), "/f1.ovlib");

    // The reopen submenu is rebuilt from RecentFiles when the main menu loop is entered.
    form->RecentFiles.clear();
    form->mnuMainEnterMenuLoop(*form);
    EXPECT_EQ(form->mnuFileReopen->Count(), 0) << "an empty list gives an empty submenu";
}

TEST_F(Settings, AReopenEntryOpensItsPathEvenWithAnAmpersand)
{
    // The ampersand matters because menu captions take & as an accelerator marker.
    const std::string file = dir.file("a&b.ovlib");
    auto form = makeWindow();
    // A file in the library shows that reopening brings its contents back after New.
    form->CurrentLibrary->AddFileToLibrary("/photos/a.jpg");
    {
        ScriptedPrompts prompts;
        prompts.AnswerSave(file);
        // Save As, answered by the scripted prompt, puts the saved path in the recent list.
        form->actFileSaveAs->Execute();
    }
    ASSERT_EQ(form->RecentFiles, std::vector<std::string> { file });
    // New empties the library, so the reopen below must load it from disk.
    form->actFileNew->Execute();
    ASSERT_EQ(form->CurrentLibrary->FindFileNode("/photos/a.jpg"), nullptr);

    form->mnuMainEnterMenuLoop(*form);
    ASSERT_EQ(form->mnuFileReopen->Count(), 1);
    TMenuItem* entry = form->mnuFileReopen->Items(0);
    // Each reopen entry is bound to an action of actFileReopen; the names count from 001 while the
    // array counts from 0.
    EXPECT_EQ(entry->Action(), form->actFileReopen[0]);
    EXPECT_EQ(form->actFileReopen[0]->Name(), "actFileReopen001");
    EXPECT_EQ(entry->Caption(), ReopenCaption(file));
    // The caption doubles the ampersand so the menu shows it literally instead of underlining the
    // next letter.
    EXPECT_NE(entry->Caption().find("a&&b.ovlib"), std::string::npos);
    // Clicking opens the real path with its single ampersand, and the title shows the file name
    // unescaped.
    entry->Click();
    EXPECT_EQ(form->CurrentLibrary->CurrentFileName, file);
    EXPECT_NE(form->CurrentLibrary->FindFileNode("/photos/a.jpg"), nullptr);
    EXPECT_EQ(form->Caption(), Application->Title() + " - [a&b.ovlib]");
}

TEST_F(Settings, AFailedWriteIsReportedAndTheWindowClosesAllTheSame)
{
    // The folder the settings go in is a file: nothing can be written there.
    std::ofstream(dir.file("config")) << "in the way";
    // The library holds a file, so closing asks whether to save it.
    auto form = makeWindow();
    form->CurrentLibrary->AddFileToLibrary("/photos/a.jpg");
    form->Show();
    ScriptedPrompts prompts;
    // First message: the unsaved library, answered No; second: the failure to write Settings.ini,
    // answered OK.
    prompts.AnswerMessage(mrNo, "modified since the last time it was saved");
    prompts.AnswerMessage(mrOk, "Settings.ini");
    form->Close();
    // No scripted answer is left over, so both messages appeared.
    EXPECT_EQ(prompts.Pending(), 0);
    EXPECT_FALSE(form->Visible()) << "the window closed";
    // Closing also discarded the library's contents.
    EXPECT_EQ(form->CurrentLibrary->FindFileNode("/photos/a.jpg"), nullptr);
}

TEST_F(Settings, EachFileDialogsLastFolderSurvivesARestart)
{
    // One distinct folder per dialog, so each remembered folder can be told apart.
    const std::string opened = dir.file("opened"), saved = dir.file("saved"),
                      added = dir.file("added");
    for (const std::string& folder : { opened, saved, added })
        std::filesystem::create_directories(folder);
    {
        // LibraryFixture saves a library file without a window, giving the Open dialog something
        // to load.
        LibraryFixture f;
        f.library.AddFileToLibrary("/p/a.jpg");
        f.library.SaveToFile(opened + "/lib.ovlib");
    }
    {
        auto form = makeWindow();
        form->Show();
        ScriptedPrompts prompts;
        // Each dialog is used once: add files from added, save into saved, open from opened.
        prompts.AnswerOpen({ added + "/x.jpg" });
        form->actLibraryAddFiles->Execute();
        prompts.AnswerSave(saved + "/lib.ovlib");
        form->actFileSaveAs->Execute();
        prompts.AnswerOpen({ opened + "/lib.ovlib" });
        form->actFileOpen->Execute();
        ASSERT_EQ(form->CurrentLibrary->CurrentFileName, opened + "/lib.ovlib");
        // Closing writes the settings, the dialogs' last folders among them; the window must
        // really close before the file is read below.
        form->Close();
        ASSERT_FALSE(form->Visible());
    }
    TIniFile ini(settingsFile);
    EXPECT_EQ(ini.ReadString("LastFolders", "OpenLibrary", ""), opened);
    EXPECT_EQ(ini.ReadString("LastFolders", "SaveLibrary", ""), saved);
    EXPECT_EQ(ini.ReadString("LastFolders", "AddFiles", ""), added);

    // A new library has no folder of its own: each dialog starts where it was left.
    auto form = makeWindow();
    // Every dialog is cancelled here; only the options it was opened with matter.
    ScriptedPrompts prompts;
    prompts.AnswerOpen({});
    form->actFileOpen->Execute();
    prompts.AnswerSave(std::nullopt);
    form->actFileSaveAs->Execute();
    prompts.AnswerOpen({});
    form->actLibraryAddFiles->Execute();
    // The records follow the order the actions ran: index 0 is Open, 1 Save As, 2 Add Files.
    ASSERT_EQ(prompts.Records().size(), 3u);
    EXPECT_EQ(prompts.Records()[0].Options.InitialDir, opened);
    EXPECT_EQ(prompts.Records()[1].Options.InitialDir, saved);
    EXPECT_EQ(prompts.Records()[2].Options.InitialDir, added);
}
