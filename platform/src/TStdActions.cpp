// The standard edit actions on the edit controls.
#include "platform/TStdActions.h"

#include "platform/TEdit.h"
#include "platform/TInplaceEdit.h"
#include "platform/TMemo.h"
#include "platform/TRichEdit.h"

#include <functional>

namespace {

// What the actions ask of an edit, whichever kind it is.
struct EditView {
    // Null when the target is none of the supported edit kinds; every handler tests this first.
    TWinControl* control = nullptr;
    int selLength = 0;
    bool readOnly = false;
    bool hasText = false;
    // Captures the edit by reference, so it is called only while the view built for that edit is
    // in use.
    std::function<void()> selectAll;
};

// The values are read at the moment of the call, and each handler builds a fresh view.
template <class Edit> EditView viewOf(Edit& edit, bool readOnly)
{
    return { &edit, edit.SelLength(), readOnly, !edit.Text().empty(),
        [&edit] { edit.SelectAll(); } };
}

EditView editOf(TObject* target)
{
    if (auto* edit = dynamic_cast<TEdit*>(target))
        return viewOf(*edit, edit->ReadOnly());
    if (auto* memo = dynamic_cast<TMemo*>(target))
        return viewOf(*memo, memo->ReadOnly());
    if (auto* rich = dynamic_cast<TRichEdit*>(target))
        return viewOf(*rich, rich->ReadOnly());
    // The in-place edit is always treated as writable.
    if (auto* inplace = dynamic_cast<TInplaceEdit*>(target))
        return viewOf(*inplace, false);
    return {};
}

} // namespace

bool TEditAction::Update()
{
    // When the base update does not handle the action, it is disabled rather than left in its last
    // state.
    if (TAction::Update())
        return true;
    SetEnabled(false);
    return false;
}

bool TEditAction::HandlesTarget(TObject* target)
{
    return editOf(target).control != nullptr;
}

void TEditCut::UpdateTarget(TObject* target)
{
    const EditView edit = editOf(target);
    // Cut and Delete need a selection in a writable edit, Copy needs only a selection, and Paste
    // needs only writability; the clipboard is not checked.
    SetEnabled(edit.selLength > 0 && !edit.readOnly);
}

void TEditCut::ExecuteTarget(TObject* target)
{
    // The edit does the work when it receives the standard clipboard messages.
    if (TWinControl* control = editOf(target).control)
        control->Perform(WM_CUT);
}

void TEditCopy::UpdateTarget(TObject* target)
{
    SetEnabled(editOf(target).selLength > 0);
}

void TEditCopy::ExecuteTarget(TObject* target)
{
    if (TWinControl* control = editOf(target).control)
        control->Perform(WM_COPY);
}

void TEditPaste::UpdateTarget(TObject* target)
{
    SetEnabled(!editOf(target).readOnly);
}

void TEditPaste::ExecuteTarget(TObject* target)
{
    if (TWinControl* control = editOf(target).control)
        control->Perform(WM_PASTE);
}

void TEditDelete::UpdateTarget(TObject* target)
{
    const EditView edit = editOf(target);
    SetEnabled(edit.selLength > 0 && !edit.readOnly);
}

void TEditDelete::ExecuteTarget(TObject* target)
{
    if (TWinControl* control = editOf(target).control)
        control->Perform(WM_CLEAR);
}

void TEditSelectAll::UpdateTarget(TObject* target)
{
    SetEnabled(editOf(target).hasText);
}

void TEditSelectAll::ExecuteTarget(TObject* target)
{
    // A view of no edit has no selectAll, so nothing runs.
    if (const EditView edit = editOf(target); edit.selectAll)
        edit.selectAll();
}
