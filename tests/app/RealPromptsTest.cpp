// The toolkit's own message box and file dialog, not the scripted ones, answered from a timer
// inside their modal loop: what the user meets when closing or saving.
#include "MainWindowFixture.h"
#include "platform/testing/NativeControls.h"
#include "platform/testing/NativeDialogs.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

class RealPrompts : public MainWindowFixture { };

} // namespace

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
        auto form = makeWindow();
        form->CurrentLibrary->AddFileToLibrary("/photos/a.jpg");
        form->Show();
        ASSERT_TRUE(WaitWhilePumping([&] { return form->Showing(); }));
        NativeDialogView shown;
        NativeDialogAnswer answer([&](const NativeDialogView& view) {
            shown = view;
            EscapeNativeDialog();
        });
        c.act(*form);
        ASSERT_TRUE(answer.Answered());
        EXPECT_NE(shown.Text.find("modified since the last time it was saved"), std::string::npos);
        EXPECT_EQ(shown.Buttons.size(), 3u) << "Yes, No and Cancel";
        RunIdle();
        EXPECT_TRUE(form->Visible());
        EXPECT_TRUE(form->Enabled());
        EXPECT_TRUE(form->CurrentLibrary->Modified);
        EXPECT_NE(form->CurrentLibrary->FindFileNode("/photos/a.jpg"), nullptr);
        form->CurrentLibrary->Modified = false;
    }
}

TEST_F(RealPrompts, SaveAsAndOpenOfferLibrariesFirstAndSaveAsAddsTheirExtension)
{
    auto form = makeWindow();
    form->CurrentLibrary->AddFileToLibrary("/photos/a.jpg");
    form->Show();
    ASSERT_TRUE(WaitWhilePumping([&] { return form->Showing(); }));
    NativeDialogView shown;
    NativeDialogAnswer answer([&](const NativeDialogView& view) {
        shown = view;
        AcceptNativeFileDialog(dir.file("typed"));
    });
    form->actFileSaveAs->Execute();
    ASSERT_TRUE(answer.Answered());
    EXPECT_TRUE(shown.FileDialog);
    EXPECT_EQ(shown.NameFilters,
        (std::vector<std::string> { "OV Duder Ozuzozu File (*.ovlib)", "All Files (*)" }));
    EXPECT_EQ(shown.SelectedNameFilter, "OV Duder Ozuzozu File (*.ovlib)");
    EXPECT_TRUE(std::filesystem::exists(dir.file("typed.ovlib")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("typed")));
    EXPECT_EQ(form->CurrentLibrary->CurrentFileName, dir.file("typed.ovlib"));
    EXPECT_FALSE(form->CurrentLibrary->Modified);
    EXPECT_EQ(form->Caption(), Application->Title() + " - [typed.ovlib]");

    // And back through the toolkit's open dialog.
    form->actFileNew->Execute();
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
