// The icons of the main window's actions.
#pragma once

class TImageList;

namespace resources {

// Icon numbers of the actions' image list.
enum ActionIcon : int {
    NewLibrary = 0,
    OpenLibrary = 1,
    SaveLibrary = 2,
    SaveLibraryAs = 3,
    ExitProgram = 4,
    RemoveFromLibrary = 5,
    NewQuery = 6,
    RunQuery = 7,
    CopyFiles = 8,
    CloseTab = 9,
    FileDetails = 10,
    Options = 11,
    AddFiles = 12,
    AddDirectory = 13,
    ScanDirectory = 14,
    NewAlbum = 15,
    RemoveFromAlbum = 16,
    NewAttribute = 17,
    DeleteAttribute = 18,
    ActionIconCount = 19,
};

// Makes list hold the nineteen 16 x 16 action icons, in ActionIcon order.
void LoadActionIcons(TImageList& list);

} // namespace resources
