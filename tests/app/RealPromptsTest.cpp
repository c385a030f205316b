// The toolkit's own message box and file dialog, not the scripted ones, answered from a timer
// inside their modal loop: what the user meets when closing, saving or opening.
#include "LibraryFixture.h"
#include "MainWindowFixture.h"
#include "platform/testing/NativeControls.h"
#include "platform/testing/NativeDialogs.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

namespace {

class RealPrompts : public MainWindowFixture { };

} // namespace

// Escape on the modified-library offer, reached through New Library or the close box, must cancel:
// the window stays open and enabled, and the library stays modified and whole.
TEST_F(RealPrompts, EscapeOnTheSaveOfferKeepsTheLibraryAndTheWindow)
{
    struct Case {
        const char* name;
        std::function<void(TfrmMain&)> act;
    };
    const Case cases[] = {
        { "New Library", [](TfrmMain& form) { form.actFileNew->Execute(); } },
        { "the window's close box", [](TfrmMain& form) { ClickNativeCloseBox(form); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh window for each case; adding a file marks its library modified, which raises the
        // offer.
        auto form = makeWindow();
        form->CurrentLibrary->AddFileToLibrary("/photos/a.jpg");
        form->Show();
        ASSERT_TRUE(WaitWhilePumping([&] { return form->Showing(); }));
        NativeDialogView shown;
        // Runs from inside the dialog's modal loop: it records what was shown, then presses
        // Escape.
        NativeDialogAnswer answer([&](const NativeDialogView& view) {
            shown = view;
            EscapeNativeDialog();
        });
        c.act(*form);
        // Fails if no dialog appeared at all.
        ASSERT_TRUE(answer.Answered());
        EXPECT_NE(shown.Text.find("modified since the last time it was saved"), std::string::npos);
        EXPECT_EQ(shown.Buttons.size(), 3u) << "Yes, No and Cancel";
        // Lets any pending close finish before checking that the window is still visible.
        RunIdle();
        EXPECT_TRUE(form->Visible());
        EXPECT_TRUE(form->Enabled());
        EXPECT_TRUE(form->CurrentLibrary->Modified);
        EXPECT_NE(form->CurrentLibrary->FindFileNode("/photos/a.jpg"), nullptr);
        // Cleared so that destroying the window raises no offer.
        form->CurrentLibrary->Modified = false;
    }
}

// Save As and Open both preselect the library filter, and Save As adds the extension to a name
// typed without one.
TEST_F(RealPrompts, SaveAsAndOpenOfferLibrariesFirstAndSaveAsAddsTheirExtension)
{
    auto form = makeWindow();
    form->CurrentLibrary->AddFileToLibrary("/photos/a.jpg");
    form->Show();
    ASSERT_TRUE(WaitWhilePumping([&] { return form->Showing(); }));
    NativeDialogView shown;
    NativeDialogAnswer answer([&](const NativeDialogView& view) {
        shown = view;
        // A name typed without an extension.
        AcceptNativeFileDialog(dir.file("typed"));
    });
    form->actFileSaveAs->Execute();
    ASSERT_TRUE(answer.Answered());
    EXPECT_TRUE(shown.FileDialog);
    EXPECT_EQ(shown.NameFilters,
        (std::vector<std::string> { "OV Duder Ozuzozu File (*.ovlib)", "All Files (*)" }));
    EXPECT_EQ(shown.SelectedNameFilter, "OV Duder Ozuzozu File (*.ovlib)");
    // Only the name with the extension was written.
    EXPECT_TRUE(std::filesystem::exists(dir.file("typed.ovlib")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("typed")));
    EXPECT_EQ(form->CurrentLibrary->CurrentFileName, dir.file("typed.ovlib"));
    EXPECT_FALSE(form->CurrentLibrary->Modified);
    // The caption shows the saved file's name in brackets after the title.
    EXPECT_EQ(form->Caption(), Application->Title() + " - [typed.ovlib]");

    // And back through the toolkit's open dialog.
    form->actFileNew->Execute();
    // The library was unmodified after the save, so New cleared it without an offer.
    ASSERT_EQ(form->CurrentLibrary->FindFileNode("/photos/a.jpg"), nullptr);
    NativeDialogAnswer open([&](const NativeDialogView& view) {
        shown = view;
        AcceptNativeFileDialog(dir.file("typed.ovlib"));
    });
    form->actFileOpen->Execute();
    ASSERT_TRUE(open.Answered());
    EXPECT_EQ(shown.SelectedNameFilter, "OV Duder Ozuzozu File (*.ovlib)");
    EXPECT_NE(form->CurrentLibrary->FindFileNode("/photos/a.jpg"), nullptr);
    EXPECT_EQ(form->CurrentLibrary->CurrentFileName, dir.file("typed.ovlib"));
}

TEST_F(RealPrompts, OpenLibraryShowsTheFileDialogFirstAndEscapeOnEitherDialogKeepsTheLibrary)
{
    // Two saved libraries, each written through its own LibraryFixture.
    const std::string kept = dir.file("kept.ovlib");
    const std::string other = dir.file("other.ovlib");
    for (const auto& [fileName, path] :
        { std::pair { kept, "/photos/a.jpg" }, std::pair { other, "/elsewhere/b.jpg" } }) {
        LibraryFixture f;
        f.library.AddFileToLibrary(path);
        f.library.SaveToFile(fileName);
    }
    // With false, Escape is pressed on the file dialog. With true, other.ovlib is accepted and
    // Escape is then pressed on the save offer that follows.
    for (bool chooseFile : { false, true }) {
        SCOPED_TRACE(chooseFile ? "Escape on the save offer" : "Escape on the file dialog");
        auto form = makeWindow();
        form->Show();
        ASSERT_TRUE(WaitWhilePumping([&] { return form->Showing(); }));
        // Opening kept.ovlib and then adding a file leaves it modified, so picking another file
        // raises the offer.
        form->CurrentLibrary->FileOpenFile(kept);
        form->UpdateCaption();
        form->CurrentLibrary->AddFileToLibrary("/photos/new.jpg");
        const std::string caption = form->Caption();
        ASSERT_EQ(caption, Application->Title() + " - [kept.ovlib]");

        std::vector<NativeDialogView> shown;
        // The second answer is set up inside the first callback before the file is accepted, so it
        // is already waiting when the offer opens. The pointer keeps it alive after that callback
        // returns.
        std::unique_ptr<NativeDialogAnswer> offer;
        NativeDialogAnswer answer([&](const NativeDialogView& view) {
            shown.push_back(view);
            if (!chooseFile) {
                EscapeNativeDialog();
                return;
            }
            offer = std::make_unique<NativeDialogAnswer>([&](const NativeDialogView& next) {
                shown.push_back(next);
                EscapeNativeDialog();
            });
            AcceptNativeFileDialog(other);
        });
        form->actFileOpen->Execute();
        ASSERT_TRUE(answer.Answered());
        ASSERT_EQ(shown.size(), chooseFile ? 2u : 1u);
        EXPECT_TRUE(shown[0].FileDialog);
        // The open dialog starts in the folder of the library that is already open.
        EXPECT_EQ(shown[0].Directory, dir.path().string()) << "the open library's folder";
        if (chooseFile) {
            EXPECT_NE(
                shown[1].Text.find("modified since the last time it was saved"), std::string::npos);
        }
        // Whichever dialog was escaped, the open library, its caption, its modified state and its
        // files are unchanged, and other.ovlib's file was not loaded.
        RunIdle();
        EXPECT_EQ(form->Caption(), caption);
        EXPECT_EQ(form->CurrentLibrary->CurrentFileName, kept);
        EXPECT_TRUE(form->CurrentLibrary->Modified);
        EXPECT_NE(form->CurrentLibrary->FindFileNode("/photos/a.jpg"), nullptr);
        EXPECT_NE(form->CurrentLibrary->FindFileNode("/photos/new.jpg"), nullptr);
        EXPECT_EQ(form->CurrentLibrary->FindFileNode("/elsewhere/b.jpg"), nullptr);
        EXPECT_TRUE(form->Enabled());
        form->CurrentLibrary->Modified = false;
    }
}
