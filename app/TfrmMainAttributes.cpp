// The window's side of the attribute commands: the three handlers, which forward to
// LibraryCommands inside the command guard, the dialogs the commands ask with, and showing
// what a command changed.
#include "TfrmAttributeEdit.h"
#include "TfrmMain.h"

void TfrmMain::wireAttributes()
{
    actAttributeNew->OnExecute = [this](TObject& s) { actAttributesNewExecute(s); };
    actAttributeEdit->OnExecute = [this](TObject& s) { actAttributesEditExecute(s); };
    actAttributeDelete->OnExecute = [this](TObject& s) { actAttributesDeleteExecute(s); };
    m_commands->SelectDialog = dlgSelect;
    m_commands->AttributeDialog = RunAttributeEdit;
}

// Each runs inside the command guard: its walk pumps messages, and nothing else may reach the
// files or the attribute list meanwhile. A value still being typed is committed first, to the
// file and attribute it was opened for.

void TfrmMain::actAttributesNewExecute(TObject&)
{
    runCommand([this] {
        FinishGridEdits();
        m_commands->NewAttribute();
    });
}

void TfrmMain::actAttributesEditExecute(TObject&)
{
    runCommand([this] {
        FinishGridEdits();
        m_commands->EditAttribute();
    });
}

void TfrmMain::actAttributesDeleteExecute(TObject&)
{
    runCommand([this] {
        FinishGridEdits();
        m_commands->DeleteAttribute();
    });
}

void TfrmMain::ReleaseAttribute(const TAttribute& attribute)
{
    ReleaseAttributeViews(attribute);
}

void TfrmMain::AttributesChanged(AttributeChange change)
{
    if (change == AttributeChange::Renamed) {
        // The strip of the selected tab is built again, which makes its first file current and
        // refills both grids with the new name.
        LoadThumbnails();
        return;
    }
    FillQuickEditGrid();
    ShowPreview(CurrentFileInfo);
}
