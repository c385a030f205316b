// The standard edit actions: Cut, Copy, Paste, Delete and Select All as actions a menu item or a
// shortcut runs on whatever control has the focus. Without OnExecute and OnUpdate of their own
// they are offered to that control (TAction.h): the edits (TEdit, TMemo, TRichEdit, TInplaceEdit)
// take them here, other controls in their own ExecuteAction and UpdateAction (the tree does).
// With no control taking it, an edit action is disabled. Main thread only.
#pragma once

#include "platform/TAction.h"

class TEditAction : public TAction {
public:
    using TAction::TAction;

    bool Update() override;
    // An edit control (see above).
    bool HandlesTarget(TObject* target) override;
};

// Enabled with a selection in an edit that is not read-only.
class TEditCut : public TEditAction {
public:
    using TEditAction::TEditAction;
    void UpdateTarget(TObject* target) override;
    void ExecuteTarget(TObject* target) override;
};

// Enabled with a selection.
class TEditCopy : public TEditAction {
public:
    using TEditAction::TEditAction;
    void UpdateTarget(TObject* target) override;
    void ExecuteTarget(TObject* target) override;
};

// Enabled in an edit that is not read-only; the clipboard is read only when it runs.
class TEditPaste : public TEditAction {
public:
    using TEditAction::TEditAction;
    void UpdateTarget(TObject* target) override;
    void ExecuteTarget(TObject* target) override;
};

// Removes the selection without the clipboard; enabled as Cut.
class TEditDelete : public TEditAction {
public:
    using TEditAction::TEditAction;
    void UpdateTarget(TObject* target) override;
    void ExecuteTarget(TObject* target) override;
};

// Enabled while the edit holds text.
class TEditSelectAll : public TEditAction {
public:
    using TEditAction::TEditAction;
    void UpdateTarget(TObject* target) override;
    void ExecuteTarget(TObject* target) override;
};
