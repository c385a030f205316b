// Actions: named commands with a caption, enabling, a checked state and a shortcut, which menu
// items (and later other clients) show and run; and the action lists whose update handlers the
// application runs at idle time. Nothing here draws; the clients do.
#pragma once

#include "platform/TComponent.h"
#include "platform/TShortCut.h"

#include <functional>
#include <string>
#include <vector>

class TAction;
class TActionList;
class TImageList;

// A client's tie to an action. OnChange runs once when the link is made and then after every
// change of the action's properties; when the action is freed the link just lets go, and the
// client keeps showing what it showed. Owned by the client. Main thread only.
class TActionLink {
public:
    TActionLink() = default;
    TActionLink(const TActionLink&) = delete;
    TActionLink& operator=(const TActionLink&) = delete;
    ~TActionLink();

    TAction* Action() const noexcept { return m_action; }
    void SetAction(TAction* action);

    std::function<void(TAction& action)> OnChange;

private:
    friend class TAction;
    TAction* m_action = nullptr;
};

// A command. Execute refreshes the enabling first (Update), so a command whose state changed
// since the last idle update never runs on stale enabling; a disabled action does nothing. An
// action without OnUpdate (OnExecute) is offered to the control with the focus, whose
// UpdateAction (ExecuteAction) may take it: that is how the standard edit actions reach an
// edit or a tree.
// Checking an action with a GroupIndex above 0 unchecks the others of its list with the same
// group. Main thread only.
class TAction : public TComponent {
public:
    explicit TAction(TComponent* owner);
    ~TAction() override;

    TActionList* ActionList() const noexcept { return m_actionList; }
    void SetActionList(TActionList* list);
    // Position in the action list, or -1.
    int Index() const;

    const std::string& Caption() const noexcept { return m_caption; }
    void SetCaption(std::string value);
    const std::string& Hint() const noexcept { return m_hint; }
    void SetHint(std::string value);
    bool Enabled() const noexcept { return m_enabled; }
    void SetEnabled(bool value);
    bool Checked() const noexcept { return m_checked; }
    void SetChecked(bool value);
    bool Visible() const noexcept { return m_visible; }
    void SetVisible(bool value);
    // Index into the images of the action list; -1 for none.
    int ImageIndex() const noexcept { return m_imageIndex; }
    void SetImageIndex(int value);
    TShortCut ShortCut() const noexcept { return m_shortCut; }
    void SetShortCut(TShortCut value);
    int GroupIndex() const noexcept { return m_groupIndex; }
    void SetGroupIndex(int value);
    // Executing checks the action: a grouped one becomes the checked one of its group, any
    // other toggles.
    bool AutoCheck() const noexcept { return m_autoCheck; }
    void SetAutoCheck(bool value) noexcept { m_autoCheck = value; }

    // Updates, then runs OnExecute when the action is enabled, else offers it to the control
    // with the focus. True when OnExecute ran or the control took it. The handler may free the
    // action.
    virtual bool Execute();
    // The list's OnUpdate for this action, then, unless that handled it, the action's own
    // OnUpdate, and without one the control with the focus. True when one of them handled it.
    virtual bool Update();

    // The action's own work on a target, for actions that act on the control with the focus
    // (TStdActions.h): whether it acts on target, and its enabling and its run there. Nothing
    // here.
    virtual bool HandlesTarget(TObject* target);
    virtual void UpdateTarget(TObject* target);
    virtual void ExecuteTarget(TObject* target);

    TNotifyEvent OnExecute;
    TNotifyEvent OnUpdate;

private:
    friend class TActionLink;
    friend class TActionList;
    void changed();

    TActionList* m_actionList = nullptr;
    std::string m_caption;
    std::string m_hint;
    bool m_enabled = true;
    bool m_checked = false;
    bool m_visible = true;
    int m_imageIndex = -1;
    TShortCut m_shortCut = scNone;
    int m_groupIndex = 0;
    bool m_autoCheck = false;
    std::vector<TActionLink*> m_links;
};

// An ordered list of actions with one update handler for all of them. The application updates
// every action of every list at idle time, except those of lists on a form that is hidden (a
// form still being built must not see its handlers run). Frees its actions when it is freed.
// Main thread only.
class TActionList : public TComponent {
public:
    explicit TActionList(TComponent* owner);
    ~TActionList() override;

    int ActionCount() const noexcept { return static_cast<int>(m_actions.size()); }
    TAction* Actions(int index) const;

    TImageList* Images() const noexcept { return m_images; }
    void SetImages(TImageList* value);

    // Updates every action, as the idle handling does.
    void UpdateActions();
    // Executes the first action with this shortcut; true when one has it, whether or not it was
    // enabled (the key is then spent).
    bool IsShortCut(TShortCut shortCut);

    // Asked for each action in turn; setting handled stops that action's own OnUpdate.
    std::function<void(TAction& action, bool& handled)> OnUpdate;

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    friend class TAction;
    bool updateAction(TAction& action);

    std::vector<TAction*> m_actions;
    TImageList* m_images = nullptr;
};

// The action list under the name the main window gives its list.
class TActionManager : public TActionList {
public:
    using TActionList::TActionList;
};
