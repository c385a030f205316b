// The main window's File commands, driven through its actions with scripted dialogs.
#include "TempDir.h"
#include "TfrmMain.h"

#include "platform/Application.h"
#include "platform/testing/GuiTest.h"
#include "platform/testing/ScriptedPrompts.h"

#include <gtest/gtest.h>

class MainWindowTest : public GuiTest { };

TEST_F(MainWindowTest, SaveAsThenOpenShowTheFileInTheCaption)
{
    TempDir dir;
    const std::string file = dir.file("photos.ovlib");
    auto* form = new TfrmMain(Application);
    EXPECT_EQ(form->Caption(), Application->Title() + " - []");

    form->CurrentLibrary->CheckFileExists = [](const std::string&) { };
    form->CurrentLibrary->AddFileToLibrary("/photos/a.jpg");
    ScriptedPrompts prompts;
    prompts.AnswerSave(file);
    form->actFileSaveAs->Execute();
    EXPECT_EQ(form->Caption(), Application->Title() + " - [photos.ovlib]");
    EXPECT_FALSE(form->CurrentLibrary->Modified);
    EXPECT_TRUE(form->Enabled()) << "the window takes commands again after the save";
    EXPECT_EQ(form->dlgStatus->Form(), nullptr);

    prompts.AnswerOpen({ file });
    form->actFileOpen->Execute();
    EXPECT_EQ(form->Caption(), Application->Title() + " - [photos.ovlib]");
    EXPECT_NE(form->CurrentLibrary->FindFileNode("/photos/a.jpg"), nullptr);
    EXPECT_TRUE(form->Enabled());
    delete form;
}

TEST_F(MainWindowTest, ClosingAModifiedLibraryOffersToSaveAndCancellingKeepsTheWindow)
{
    auto* form = new TfrmMain(Application);
    form->CurrentLibrary->CheckFileExists = [](const std::string&) { };
    form->CurrentLibrary->AddFileToLibrary("/photos/a.jpg");
    ScriptedPrompts prompts;
    prompts.AnswerMessage(mrYes, "modified since the last time it was saved");
    prompts.AnswerSave(std::nullopt);
    bool canClose = true;
    form->OnCloseQuery(*form, canClose);
    EXPECT_FALSE(canClose);
    EXPECT_NE(form->CurrentLibrary->FindFileNode("/photos/a.jpg"), nullptr);

    prompts.AnswerMessage(mrNo, "modified since the last time it was saved");
    form->OnCloseQuery(*form, canClose);
    EXPECT_TRUE(canClose);
    delete form;
}
