// Closing the main window through the toolkit's close event (the window manager's close box),
// with every answer to the save offer, a failing save, and a close arriving while a library file
// is being read: a library is never closed unsaved by accident.
#include "LibraryFixture.h"
#include "MainWindowFixture.h"
#include "platform/testing/NativeControls.h"
#include "platform/testing/ScriptedPrompts.h"

#include <gtest/gtest.h>

namespace {

// Adds nothing to MainWindowFixture, so these tests share its window factory and temporary folder
// under their own suite name.
class WindowClose : public MainWindowFixture { };

// Each scripted answer names this text so that it answers only the message that offers to save the
// changed library.
constexpr const char* SaveOffer = "modified since the last time it was saved";

} // namespace

TEST_F(WindowClose, TheSaveOfferDecidesWhetherTheWindowCloses)
{
    // script queues the answers before the close box is clicked, and closes and saved are the
    // outcomes expected from that script.
    struct Case {
        const char* name;
        std::function<void(ScriptedPrompts&, TfrmMain&)> script;
        bool closes;
        bool saved;
    };
    // The save dialog's answer; it is removed before each case, so its existence afterwards tells
    // whether that case saved.
    const std::string target = dir.file("kept.ovlib");
    const Case cases[] = {
        { "No", [](ScriptedPrompts& p, TfrmMain&) { p.AnswerMessage(mrNo, SaveOffer); }, true,
            false },
        { "Cancel", [](ScriptedPrompts& p, TfrmMain&) { p.AnswerMessage(mrCancel, SaveOffer); },
            false, false },
        { "Yes",
            [&](ScriptedPrompts& p, TfrmMain&) {
                p.AnswerMessage(mrYes, SaveOffer);
                p.AnswerSave(target);
            },
            true, true },
        { "Yes, then the save dialog cancelled",
            [](ScriptedPrompts& p, TfrmMain&) {
                p.AnswerMessage(mrYes, SaveOffer);
                p.AnswerSave(std::nullopt);
            },
            false, false },
        { "Yes, and the save fails",
            [&](ScriptedPrompts& p, TfrmMain& form) {
                // The library's stream factory now throws, so the save fails after the user chose
                // a file; the error message then needs the mrOk answer and the window must stay
                // open.
                form.CurrentLibrary->CreateStream
                    = [](int, const std::string&) -> std::unique_ptr<TLibraryFileStream> {
                    throw EFCreateError("The disk is full.");
                };
                p.AnswerMessage(mrYes, SaveOffer);
                p.AnswerSave(target);
                p.AnswerMessage(mrOk, "The disk is full.");
            },
            false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(target);
        auto form = makeWindow();
        // Adding a file leaves the library modified, which is what makes closing the window offer
        // to save.
        form->CurrentLibrary->AddFileToLibrary("/photos/a.jpg");
        form->Show();
        // The native close box needs a window that is really on screen.
        ASSERT_TRUE(WaitWhilePumping([&] { return form->Showing(); }));
        ScriptedPrompts prompts;
        c.script(prompts, *form);
        ClickNativeCloseBox(*form);
        // Each queued answer is consumed only once its prompt came, in order; RunIdle then lets
        // any close work deferred to idle time finish.
        ASSERT_TRUE(WaitWhilePumping([&] { return prompts.Pending() == 0; }));
        RunIdle();
        EXPECT_EQ(!form->Visible(), c.closes);
        EXPECT_EQ(std::filesystem::exists(target), c.saved);
        // A closed window no longer finds the file in its library, while a refused close leaves
        // the library as it was.
        EXPECT_EQ(form->CurrentLibrary->FindFileNode("/photos/a.jpg") != nullptr, !c.closes)
            << "an open window keeps its library";
        // After a refused close the library still counts as unsaved and no modal prompt has left
        // the window disabled.
        if (!c.closes) {
            EXPECT_TRUE(form->CurrentLibrary->Modified);
            EXPECT_TRUE(form->Enabled());
        }
    }
}

TEST_F(WindowClose, ACloseOrAnotherFileCommandWhileAFileIsReadIsRefused)
{
    const std::string file = dir.file("big.ovlib");
    {
        // A separate fixture writes a 200-file library, so reading it back calls OnPump often
        // enough to interrupt it halfway.
        LibraryFixture f;
        for (int i = 0; i < 200; ++i)
            f.library.AddFileToLibrary("/p/" + std::to_string(i) + ".jpg");
        f.library.SaveToFile(file);
    }
    auto form = makeWindow();
    form->Show();
    ASSERT_TRUE(WaitWhilePumping([&] { return form->Showing(); }));
    int calls = 0;
    // The original pump is kept so that the replacement can chain to it and the read still makes
    // progress.
    const auto pump = form->CurrentLibrary->OnPump;
    form->CurrentLibrary->OnPump = [&] {
        // Halfway through the read, the user closes the window and asks for New.
        if (++calls == 100) {
            ClickNativeCloseBox(*form);
            form->actFileNew->Execute();
        }
        // Chained after the injected clicks, so that the read continues once the close and New
        // have been refused.
        pump();
    };
    ScriptedPrompts prompts;
    prompts.AnswerOpen({ file });
    form->actFileOpen->Execute();
    RunIdle();
    // At least 100 calls proves the close and New really arrived while the file was still being
    // read.
    EXPECT_GE(calls, 100);
    EXPECT_TRUE(form->Visible()) << "the close was refused";
    // The row count of the fully read library: New, asked for mid-read, neither ran then nor
    // emptied it afterwards.
    EXPECT_EQ(form->lstFiles->GetTotalCount(), 202u) << "New did not run on the half-read library";
    EXPECT_EQ(form->CurrentLibrary->CurrentFileName, file);
}
