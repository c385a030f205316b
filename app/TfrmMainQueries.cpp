// The window's side of the New Query command: the Query Creator filled from the trees and tabs,
// shown, and its query run into a new tab, all inside the command guard.
#include "TfrmMain.h"
#include "TfrmQueryEdit.h"
#include "platform/ModalForms.h"

void TfrmMain::actQueryNewExecute(TObject&)
{
    // The whole command is one: while the editor is open no drop or other command may change
    // the library, so the search-in tree's map keeps pointing at live nodes until the run ends.
    runCommand([this] {
        FinishGridEdits();
        TfrmQueryEdit editor(nullptr, nullptr, CurrentLibrary->Attributes);
        const SearchInMap map = m_commands->FillSearchIn(*editor.lstSearchIn);
        if (ShowModalForm(editor) != mrOk)
            return;
        if (const std::unique_ptr<TQuery> query = editor.TakeQuery())
            RunQuery(*query, *editor.lstSearchIn, map);
    });
}
