// Private to the layer: the Qt side of the menus, shared by the menus, the forms that carry a
// menu bar, and the test harness.
#pragma once

#include "platform/TImageList.h"
#include "platform/TMenu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <optional>
#include <string>

// What an item last took from its action, so that it takes only what changes there.
struct ActionValues {
    std::string caption;
    std::string hint;
    bool enabled = true;
    bool checked = false;
    bool visible = true;
    int imageIndex = -1;
    TShortCut shortCut = scNone;
    int groupIndex = 0;
};

struct TMenuItem::Impl {
    QPointer<QAction> action; // the item's entry in its parent's container, made on demand
    bool ownerDrawn = false; // whether action draws through the item
    QPointer<QMenu> submenu; // shows the sub-items, while there are any
    std::optional<ActionValues> taken; // empty until the item follows an action
};

struct TMenu::Impl {
    TChangeLink imagesLink;
    QPointer<QMenuBar> bar; // a main menu's bar on its form's window
    QPointer<QMenu> popup; // a popup menu's drop-down
    int barHeight = 0;
    bool inMenuLoop = false;
};

struct MenuAccess {
    // The form's side of a main menu: its bar lives on the form's window.
    static void SetForm(TMainMenu& menu, TForm* form);
    static void WindowCreated(TMainMenu& menu, QWidget* window);
    // Height of the bar (0 without one) and its place in window coordinates.
    static int BarHeight(TMainMenu& menu);
    static void PlaceBar(TMainMenu& menu, const TRect& rect);

    static TMenuItem::Impl& ItemImpl(TMenuItem& item) { return *item.m_impl; }
    static TMenu::Impl& MenuImpl(TMenu& menu) { return *menu.m_impl; }

    // For the test harness.
    static QMenuBar* Bar(TMainMenu& menu) { return menu.m_impl->bar; }
    static QMenu* Popup(TPopupMenu& menu) { return menu.m_impl->popup; }
    static QAction* Action(TMenuItem& item) { return item.m_impl->action; }
    static QMenu* Submenu(TMenuItem& item) { return item.m_impl->submenu; }
    // What shows the sub-items of parent: the bar or popup for a menu's root, else its submenu.
    static QWidget* Container(TMenuItem& parent);

    static void Measure(TMenuItem& item, TCanvas& canvas, int& width, int& height)
    {
        item.MeasureItem(canvas, width, height);
    }
    static void Draw(TMenuItem& item, TCanvas& canvas, const TRect& rect, TOwnerDrawState state)
    {
        item.AdvancedDrawItem(canvas, rect, state);
    }
};
