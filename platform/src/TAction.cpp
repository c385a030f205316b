// Actions, their links to clients, action lists and the idle-time update of every list.
#include "platform/TAction.h"

#include "ActionIdle.h"
#include "platform/Application.h"
#include "platform/Checked.h"
#include "platform/TControl.h"
#include "platform/TForm.h"
#include "platform/TImageList.h"

#include <algorithm>

namespace {

// Every action list alive, in creation order; main thread only.
std::vector<TActionList*> g_lists;

// Linear search that only compares pointers, so a list freed by a handler can be detected without
// touching it.
bool alive(const TActionList* list)
{
    return std::find(g_lists.begin(), g_lists.end(), list) != g_lists.end();
}

// A list on a form updates only while the form shows: its handlers may reach controls that
// the form makes after the list.
bool shouldUpdate(const TActionList& list)
{
    // The nearest form among the owners decides; a list with no form among its owners always
    // updates.
    for (const TComponent* c = list.Owner(); c; c = c->Owner())
        if (const auto* form = dynamic_cast<const TForm*>(c))
            return form->Visible();
    return true;
}

} // namespace

void UpdateActionListsAtIdle()
{
    // Copied because handlers may create or destroy lists while the loop runs.
    const std::vector<TActionList*> lists = g_lists;
    for (TActionList* list : lists) {
        // Each list on its own: a failing handler is reported and the other lists still update.
        GuardedCall([list] {
            // Checked inside the call, just before use, as an earlier list's handler may have
            // freed this one.
            if (alive(list) && shouldUpdate(*list))
                list->UpdateActions();
        });
    }
}

// ---- TActionLink

TActionLink::~TActionLink()
{
    SetAction(nullptr);
}

void TActionLink::SetAction(TAction* action)
{
    if (action == m_action)
        return;
    // Moving the link removes it from the old action's clients; the new action's current state is
    // sent to OnChange at once, while clearing sends nothing.
    if (m_action)
        std::erase(m_action->m_links, this);
    m_action = action;
    if (action) {
        action->m_links.push_back(this);
        if (OnChange)
            OnChange(*action);
    }
}

// ---- TAction

TAction::TAction(TComponent* owner)
    : TComponent(owner)
{
}

TAction::~TAction()
{
    Destroying();
    // Links are cut without OnChange, so a link destroyed later does not erase itself from this
    // freed action.
    for (TActionLink* link : m_links)
        link->m_action = nullptr;
    m_links.clear();
    SetActionList(nullptr);
}

void TAction::SetActionList(TActionList* list)
{
    if (list == m_actionList)
        return;
    if (m_actionList)
        std::erase(m_actionList->m_actions, this);
    m_actionList = list;
    if (list)
        list->m_actions.push_back(this);
}

int TAction::Index() const
{
    // -1 when the action belongs to no list.
    if (!m_actionList)
        return -1;
    const auto& actions = m_actionList->m_actions;
    return static_cast<int>(std::find(actions.begin(), actions.end(), this) - actions.begin());
}

void TAction::changed()
{
    // Copy: a client may drop its link while it follows the change.
    const std::vector<TActionLink*> links = m_links;
    for (TActionLink* link : links)
        if (std::find(m_links.begin(), m_links.end(), link) != m_links.end() && link->OnChange)
            link->OnChange(*this);
}

void TAction::SetCaption(std::string value)
{
    if (value == m_caption)
        return;
    m_caption = std::move(value);
    changed();
}

void TAction::SetHint(std::string value)
{
    if (value == m_hint)
        return;
    m_hint = std::move(value);
    changed();
}

void TAction::SetEnabled(bool value)
{
    if (value == m_enabled)
        return;
    m_enabled = value;
    changed();
}

void TAction::SetChecked(bool value)
{
    if (value == m_checked)
        return;
    m_checked = value;
    // Checking an action of a group above 0 unchecks the others of that group in the same list,
    // each notifying its clients before this one does; group 0 actions check on their own.
    if (value && m_groupIndex > 0 && m_actionList) {
        const std::vector<TAction*> actions = m_actionList->m_actions;
        for (TAction* other : actions)
            if (other != this && other->m_groupIndex == m_groupIndex && other->m_checked) {
                other->m_checked = false;
                other->changed();
            }
    }
    changed();
}

void TAction::SetVisible(bool value)
{
    if (value == m_visible)
        return;
    m_visible = value;
    changed();
}

void TAction::SetImageIndex(int value)
{
    if (value == m_imageIndex)
        return;
    m_imageIndex = value;
    changed();
}

void TAction::SetShortCut(TShortCut value)
{
    if (value == m_shortCut)
        return;
    m_shortCut = value;
    changed();
}

void TAction::SetGroupIndex(int value)
{
    if (value == m_groupIndex)
        return;
    m_groupIndex = value;
    changed();
}

bool TAction::Update()
{
    // The first handler wins: the list's OnUpdate if it set handled, then the action's OnUpdate,
    // then the focused control.
    if (m_actionList && m_actionList->updateAction(*this))
        return true;
    if (OnUpdate) {
        OnUpdate(*this);
        return true;
    }
    TWinControl* focused = FocusedControl();
    return focused && focused->UpdateAction(*this);
}

bool TAction::Execute()
{
    // Updated first so Enabled reflects the current state; a disabled action runs nothing and
    // returns false.
    Update();
    if (!m_enabled)
        return false;
    if (m_autoCheck)
        SetChecked(m_groupIndex > 0 ? true : !m_checked);
    if (OnExecute) {
        OnExecute(*this);
        return true;
    }
    TWinControl* focused = FocusedControl();
    return focused && focused->ExecuteAction(*this);
}

bool TAction::HandlesTarget(TObject* target)
{
    (void)target;
    // The base action handles no target, and its two target hooks do nothing.
    return false;
}

void TAction::UpdateTarget(TObject* target)
{
    (void)target;
}

void TAction::ExecuteTarget(TObject* target)
{
    (void)target;
}

// ---- TActionList

TActionList::TActionList(TComponent* owner)
    : TComponent(owner)
{
    // Registered so the idle update reaches it.
    g_lists.push_back(this);
}

TActionList::~TActionList()
{
    Destroying();
    // Unregistered first, so alive reports the list gone while its actions are destroyed.
    std::erase(g_lists, this);
    while (!m_actions.empty())
        delete m_actions.back();
    SetImages(nullptr);
}

TAction* TActionList::Actions(int index) const
{
    CheckIndex(index, m_actions.size());
    return m_actions[static_cast<std::size_t>(index)];
}

void TActionList::SetImages(TImageList* value)
{
    if (value == m_images)
        return;
    if (m_images)
        RemoveFreeNotification(m_images);
    m_images = value;
    if (value)
        FreeNotification(value);
}

void TActionList::Notification(TComponent* component, TOperation operation)
{
    if (operation == opRemove && component && component == m_images)
        m_images = nullptr;
    TComponent::Notification(component, operation);
}

bool TActionList::updateAction(TAction& action)
{
    bool handled = false;
    if (OnUpdate)
        OnUpdate(action, handled);
    return handled;
}

void TActionList::UpdateActions()
{
    // By position, since a handler may add or free actions; the list itself may go as well.
    for (std::size_t i = 0; i < m_actions.size(); ++i) {
        m_actions[i]->Update();
        if (!alive(this))
            return;
    }
}

bool TActionList::IsShortCut(TShortCut shortCut)
{
    if (shortCut == scNone)
        return false;
    for (TAction* action : m_actions)
        if (action->ShortCut() == shortCut) {
            action->Execute();
            return true;
        }
    return false;
}
