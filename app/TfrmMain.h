// The main window: holds the open library (its two trees and attribute list), the File menu
// commands and Help > About. The trees sit in the left panel; grids, thumbnails and the rest move
// in as they are built.
#pragma once

#include "Library.h"
#include "dialogs/TOVAboutBox.h"
#include "dialogs/TOVStatusDialog.h"
#include "platform/TAction.h"
#include "platform/TCustomControl.h"
#include "platform/TForm.h"
#include "platform/TImageList.h"
#include "platform/TMenu.h"
#include "platform/TStringList.h"
#include "treeview/TStringTree.h"

#include <cstdint>
#include <memory>

class TfrmMain : public TForm {
public:
    explicit TfrmMain(TComponent* owner);
    ~TfrmMain() override;

    TActionManager* mgrActions;
    TAction* actFileNew;
    TAction* actFileOpen;
    TAction* actFileSave;
    TAction* actFileSaveAs;
    TAction* actFileExit;
    TAction* actHelpAbout;
    TMainMenu* mnuMain;
    TOVStatusDialog* dlgStatus;
    TOVAboutBox* dlgAbout;

    TCustomControl* pnlLeftSide;
    treeview::TStringTree* lstFiles;
    treeview::TStringTree* lstAlbum;
    TCustomControl* pnlMiddle;
    TImageList* imgTreeIcons;
    TStringList Attributes { true };
    std::unique_ptr<Library> CurrentLibrary;

    // Caption: the title, then " - [", the library file's name, "]".
    void UpdateCaption();

private:
    TAction* addFileAction(const char* name, const char* caption, TMenuItem* menu);
    void setUpTrees();
    void pumpMessages();

    std::uint32_t m_lastPump = 0;
};
