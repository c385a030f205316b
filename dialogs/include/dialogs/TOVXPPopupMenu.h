// The styled popup menu: a popup of an action manager's actions, drawn in one flat style of
// its own instead of the desktop's menu look.
#pragma once

#include "platform/TMenu.h"

#include <memory>

// The popup that TOVXPPopupMenu shows: a menu of its own whose entries (the action client
// items made by AddAction) are drawn flat, with the manager's images in a gutter on the left,
// a framed highlight, grey text when disabled, check marks and separator lines. It refers to its
// manager, which must outlive it (TOVXPPopupMenu sees to that). Main thread only.
class TOVXPPopupBar : public TPopupMenu {
public:
    explicit TOVXPPopupBar(TActionManager& manager);
    ~TOVXPPopupBar() override;

    TActionManager& Manager() const noexcept { return m_manager; }

private:
    TActionManager& m_manager;
};

// A popup menu whose entries are actions of ActionManager, added by code with AddAction. The
// items live in PopupBar, which is made for each manager assigned: assigning another manager
// (or none) discards the items added so far, assigning the same one keeps them, and a manager
// freed first is forgotten together with the items. Popup shows the bar and never runs
// OnPopup; without a manager nothing shows. Main thread only.
class TOVXPPopupMenu : public TPopupMenu {
public:
    explicit TOVXPPopupMenu(TComponent* owner);
    ~TOVXPPopupMenu() override;

    // Not owned.
    TActionManager* ActionManager() const noexcept { return m_actionManager; }
    void SetActionManager(TActionManager* value);
    // The popup made for the manager, or nullptr without one.
    TOVXPPopupBar* PopupBar() const noexcept { return m_popupBar.get(); }

    // Appends an entry for action to parentItem's sub-items (an item this menu returned), or to
    // the bar's top level without one, and returns it; nullptr, adding nothing, when there is no
    // bar. Without an action the caller gives the item its caption ("-" for a separator).
    TMenuItem* AddAction(TAction* action, TMenuItem* parentItem = nullptr);

    // Shows the bar with its top-left corner at the screen position; a bar already showing
    // closes and opens again there.
    void Popup(int x, int y) override;

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    void RebuildPopupBar();
    void FreePopupBar();

    TActionManager* m_actionManager = nullptr;
    std::unique_ptr<TOVXPPopupBar> m_popupBar;
};
