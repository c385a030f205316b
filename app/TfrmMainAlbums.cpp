// The window's side of the album commands (new album, new sub-album, rename, remove from
// album) and of removing items from the library: the handlers, which forward to
// LibraryCommands, the Delete key of both trees, and library nodes dragged into an album.
#include "TfrmMain.h"

using namespace treeview;

void TfrmMain::wireAlbums()
{
    actAlbumNew->OnExecute = [this](TObject& s) { actAlbumNewExecute(s); };
    actAlbumNewSub->OnExecute = [this](TObject& s) { actAlbumNewSubExecute(s); };
    actAlbumRename->OnExecute = [this](TObject& s) { actAlbumRenameExecute(s); };
    actAlbumRemove->OnExecute = [this](TObject& s) { actAlbumRemoveExecute(s); };
    actLibraryRemoveItems->OnExecute = [this](TObject& s) { actLibraryRemoveExecute(s); };
    for (TStringTree* tree : { lstFiles, lstAlbum }) {
        tree->OnKeyUp
            = [this](TObject& s, WORD& key, TShiftState shift) { lstTreesKeyUp(s, key, shift); };
        tree->OnDragOver
            = [this](TBaseTree& s, TObject* source, TShiftState shift, TDragState state,
                  const TPoint& pt, TDropMode mode, std::uint32_t& effect, bool& accept) {
                  lstTreesDragOver(s, source, shift, state, pt, mode, effect, accept);
              };
    }
    // lstFiles has no drop handler: a drag dropped back on it does nothing.
    lstAlbum->OnDragDrop = [this](TBaseTree& s, TObject* source, IDataObject* dataObject,
                               const std::vector<TClipFormat>& formats, TShiftState shift,
                               const TPoint& pt, std::uint32_t& effect, TDropMode mode) {
        lstAlbumDragDrop(s, source, dataObject, formats, shift, pt, effect, mode);
    };
    lstFiles->OnMouseDown = [this](TObject&, TMouseButton button, TShiftState, int, int) {
        // The drag starts only once the mouse has moved 5 pixels, so a click stays a click.
        if (button == mbLeft)
            lstFiles->BeginDrag(false, 5);
    };
}

// ---- Album commands

void TfrmMain::actAlbumNewExecute(TObject&)
{
    runCommand([this] { m_commands->NewAlbum(); });
}

void TfrmMain::actAlbumNewSubExecute(TObject&)
{
    runCommand([this] { m_commands->NewSubAlbum(); });
}

void TfrmMain::actAlbumRenameExecute(TObject&)
{
    runCommand([this] { m_commands->RenameAlbum(); });
}

void TfrmMain::actAlbumRemoveExecute(TObject&)
{
    runCommand([this] { m_commands->RemoveFromAlbum(); });
}

void TfrmMain::actLibraryRemoveExecute(TObject&)
{
    runCommand([this] { m_commands->RemoveFromLibrary(); });
}

// ---- Library tree events

void TfrmMain::lstTreesKeyUp(TObject& Sender, WORD& Key, TShiftState)
{
    if (Key != VK_DELETE)
        return;
    // The commands run whether or not their actions are enabled.
    if (&Sender == lstFiles)
        actLibraryRemoveExecute(Sender);
    else if (&Sender == lstAlbum)
        actAlbumRemoveExecute(Sender);
}

void TfrmMain::lstTreesDragOver(TBaseTree&, TObject* Source, TShiftState, TDragState, const TPoint&,
    TDropMode, std::uint32_t&, bool& Accept)
{
    Accept = Source == lstFiles;
}

void TfrmMain::lstAlbumDragDrop(TBaseTree& Sender, TObject* Source, IDataObject*,
    const std::vector<TClipFormat>&, TShiftState, const TPoint&, std::uint32_t&, TDropMode)
{
    if (Source != lstFiles)
        return;
    runCommand([&] { m_commands->FileIntoAlbum(Sender.DropTargetNode()); });
}
