// "Update Available": what the component puts in it, the answer it returns, and a home-page
// link that opens only as a web address.
#include "TOVUpdater.h"
#include "TfrmOVUpdaterAskToDownload.h"
#include "platform/ModalForms.h"
#include "platform/TButton.h"
#include "platform/TLabel.h"
#include "platform/testing/GuiTest.h"
#include "platform/testing/RecordingShell.h"

#include <gtest/gtest.h>

// Derives from GuiTest and adds nothing, so each test below runs under the set-up that base class
// gives.
class AskToDownload : public GuiTest { };

TEST_F(AskToDownload, ShowsBothVersionsTheNotesAndReturnsTheChoice)
{
    TOVUpdater updater(nullptr);
    updater.CurrentVer = "1.0";
    updater.UpdateVer = "1.1";
    updater.Notes = { "<b>not bold</b>", "", "last" };
    updater.HomePageURL = "https://www.orviktechnologies.example";
    // Shows the dialog once per answer. The modal hook plays the user, so AskToDownload returns at
    // once: mrOk must give true and mrCancel false.
    for (const TModalResult answer : { mrOk, mrCancel }) {
        SCOPED_TRACE(answer);
        std::vector<std::string> seen;
        // The hook receives the form as it is shown. It records five captions in order (window,
        // current version, update version, notes, home page) and returns the modal result of the
        // button that the answer maps to. The earlier hook is kept so it can be put back after the
        // call.
        const TModalFormHook previous = SetModalFormHook([&](TForm& form) {
            auto& ask = dynamic_cast<TfrmOVUpdaterAskToDownload&>(form);
            // The notes are shown as given: the markup stays literal text, and the three list
            // entries are joined with newlines, so the empty one becomes a blank line ("<b>not
            // bold</b>\n\nlast").
            seen = { ask.Caption(), ask.lblYourVersion->Caption(), ask.lblUpdateVersion->Caption(),
                ask.mmoNotes->Caption(), ask.lblHomePage->Caption() };
            return std::optional<TModalResult>(answer == mrOk
                    ? ask.btnDownload->ModalResult()
                    : ask.btnDoNotDownload->ModalResult());
        });
        EXPECT_EQ(updater.AskToDownload(), answer == mrOk);
        SetModalFormHook(previous);
        EXPECT_EQ(seen,
            (std::vector<std::string> { "Update Available", "1.0", "1.1", "<b>not bold</b>\n\nlast",
                "https://www.orviktechnologies.example" }));
    }
}

TEST_F(AskToDownload, TheLinkOpensOnlyWebAddresses)
{
    RecordingShell shell;
    for (const char* link : { "https://www.orviktechnologies.example", "file:///etc/passwd",
             "--help", "/usr/bin/xterm" }) {
        TfrmOVUpdaterAskToDownload form(nullptr);
        form.lblHomePage->SetCaption(link);
        // Calls the click handler directly for each link. Only the https address reaches the
        // recording shell. The file address, the text that looks like an option and the local
        // program path each open nothing.
        form.lblHomePageClick(*form.lblHomePage);
    }
    EXPECT_EQ(shell.Opened(), std::vector<std::string> { "https://www.orviktechnologies.example" });
}
