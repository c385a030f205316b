// The edCustom road: the grid shows the program's editor link over the cell.
//
//   ShowControlEditor -> showLinkEditor: the link remembers the edit (serial, cell, start text),
//     [esPopup: a borderless form at the cell], CreateEditor, SetRect, SetVisible(true),
//     ApplyCellLook, ApplyProperties, OnGetEditorProp, SetEditorValue, SetFocus(true), the
//     pending key to the control.
//   the control's exit or change -> TEditLink::EditExit -> the value into the remembered cell
//     -> EndControlEdit -> EditorToCell -> linkToCell: SetVisible(false) for esInplace (a
//     control that commits on its exit writes here, still before OnEditingDone); for esPopup
//     the value as the deactivation would write it, and the form released.
#include "grid/TCellGrid.h"
#include "grid/TEditLink.h"
#include "platform/Application.h"
#include "platform/Messages.h"
#include "platform/TForm.h"

namespace grid {

void TCellGrid::showLinkEditor(int col, int row, const TRect& cellRect)
{
    // Taken on every road: without a link the key is dropped.
    const char32_t pending = m_editor.TakePendingKey();
    TEditLink* link = m_editor.Link;
    // Without a link nothing shows; the edit stays active until it is ended.
    if (!link)
        return;
    link->releasePopup();
    if (link->m_grid != this) {
        if (link->m_grid)
            link->RemoveFreeNotification(link->m_grid);
        link->m_grid = this;
        link->FreeNotification(this);
    }
    link->m_serial = m_editor.Serial();
    link->m_col = RealColIndex(col);
    link->m_row = row;
    link->m_startText = m_editor.SavedText();

    TRect rect = cellRect;
    if (link->EditStyle() == esPopup) {
        if (link->AutoPopupWidth())
            link->SetPopupWidth(cellRect.Width());
        auto* form = new TForm(Application);
        link->m_popupForm = form;
        link->FreeNotification(form);
        form->OnDeactivate = [link](TObject& sender) { link->PopupDeactivate(sender); };
        form->SetBounds(0, 0, link->PopupWidth(), link->PopupHeight());
        const TPoint at = ClientToScreen(TPoint { cellRect.Left, cellRect.Top });
        form->Popup(at.X, at.Y);
        link->CreateEditor(form);
        rect = TRect(0, 0, link->PopupWidth(), link->PopupHeight());
    } else
        link->CreateEditor(this);
    link->SetRect(rect);
    link->SetVisible(true);
    TGridDrawState state = CellDrawState(col, row);
    GetCellLook(col, row, state);
    link->ApplyCellLook(Canvas().Brush().Color(), Canvas().Font());
    link->ApplyProperties();
    if (OnGetEditorProp)
        OnGetEditorProp(*this, link->m_col, row, link);
    link->SetEditorValue(GetCellText(col, row));
    link->SetFocus(true);
    // At once, as a control editor takes it (ShowControlEditor).
    if (pending)
        if (TWinControl* control = link->GetEditControl(); control && control->HandleAllocated())
            control->Perform(WM_CHAR, pending, 0);
}

void TCellGrid::linkToCell()
{
    TEditLink* link = m_editor.Link;
    if (!link || link->m_grid != this || link->m_serial != m_editor.Serial())
        return;
    struct Ending {
        bool& flag;
        explicit Ending(bool& f)
            : flag(f)
        {
            flag = true;
        }
        ~Ending() { flag = false; }
    } ending(link->m_ending);
    // The focus comes back to the grid, not to whichever control the toolkit finds next.
    if (TWinControl* control = link->GetEditControl(); control && control->Focused() && CanFocus())
        SetFocus();
    if (link->EditStyle() == esInplace) {
        link->SetVisible(false);
        return;
    }
    // A popup goes with its edit, whatever ended it (its own deactivation, a key, the program):
    // its value is written as its deactivation would, unless the edit was cancelled, and the form
    // is freed once the running handler has returned.
    if (link->m_popupForm) {
        if (!m_editor.Cancelled())
            link->SetCellFromLink(link->GetEditorValue());
        link->releasePopup();
    }
}

} // namespace grid
