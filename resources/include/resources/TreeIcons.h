// The icons of the library and album trees.
#pragma once

class TImageList;

namespace resources {

// Icon numbers of the trees' image list.
enum TreeIcon : int {
    LibraryFolder = 0,
    LibraryFolderOpen = 1,
    Album = 2,
    AlbumOpen = 3,
    ImageFile = 4,
    OtherFile = 5,
    TreeIconCount = 6,
};

// Makes list hold the six 16 x 16 tree icons, in TreeIcon order.
void LoadTreeIcons(TImageList& list);

} // namespace resources
