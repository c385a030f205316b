// The Qt side of the menus, read and driven for tests.
#include "platform/testing/NativeMenu.h"

#include "BitmapImpl.h"
#include "GuiPrivate.h"
#include "MenuPrivate.h"

#include <QActionGroup>
#include <QApplication>
#include <QMouseEvent>
#include <QWidgetAction>
#include <gtest/gtest.h>

namespace {

// True for a top-level item of a main menu: its parent is the root item, which has no parent, and
// the root belongs to a TMainMenu.
bool isBarItem(TMenuItem& item)
{
    return item.Parent() && !item.Parent()->Parent()
        && dynamic_cast<TMainMenu*>(item.GetParentMenu());
}

QMenu* dropDownOf(TMenuItem& parent)
{
    // Null when the container is missing or is not a QMenu.
    return qobject_cast<QMenu*>(MenuAccess::Container(parent));
}

} // namespace

std::vector<NativeMenuEntry> NativeMenuEntries(TMenuItem& parent)
{
    // One entry per action of the container, in its order, with hidden entries and separators
    // included. A parent with no container gives an empty list.
    std::vector<NativeMenuEntry> entries;
    QWidget* container = MenuAccess::Container(parent);
    if (!container)
        return entries;
    for (QAction* a : container->actions()) {
        NativeMenuEntry e;
        // A separator shows no text; its caption is "-".
        e.Text = a->isSeparator() ? std::string("-") : a->text().toStdString();
        e.Enabled = a->isEnabled();
        e.Visible = a->isVisible();
        // An action that is not checkable never reports checked, whatever its stored state.
        e.Checked = a->isCheckable() && a->isChecked();
        // Radio means the action belongs to an exclusive action group.
        e.Radio = a->actionGroup() && a->actionGroup()->isExclusive();
        e.Separator = a->isSeparator();
        e.HasSubmenu = a->menu<QMenu*>() != nullptr;
        e.OwnerDrawn = qobject_cast<QWidgetAction*>(a) != nullptr;
        entries.push_back(e);
    }
    return entries;
}

void OpenNativeSubmenu(TMenuItem& item)
{
    QAction* action = MenuAccess::Action(item);
    QMenu* submenu = MenuAccess::Submenu(item);
    // Failures are recorded with ADD_FAILURE and the function returns, so the test goes on.
    if (!action || !submenu) {
        ADD_FAILURE() << "the item '" << item.Caption() << "' shows no sub-items";
        return;
    }
    if (isBarItem(item)) {
        // The bar opens it as it does for a click, and keeps track of which one is open.
        MenuAccess::Bar(*static_cast<TMainMenu*>(item.GetParentMenu()))->setActiveAction(action);
        return;
    }
    QMenu* parent = dropDownOf(*item.Parent());
    if (!parent || !parent->isVisible()) {
        ADD_FAILURE() << "the menu holding '" << item.Caption() << "' is not open";
        return;
    }
    // The submenu opens at the top-right corner of its entry, mapped to global coordinates.
    submenu->popup(parent->mapToGlobal(parent->actionGeometry(action).topRight()));
}

void ClickNativeMenuEntry(TMenuItem& item)
{
    QAction* action = MenuAccess::Action(item);
    if (!action) {
        ADD_FAILURE() << "the item '" << item.Caption() << "' has no entry on the screen";
        return;
    }
    // Bar items are triggered directly, without mouse events.
    if (isBarItem(item)) {
        action->activate(QAction::Trigger);
        return;
    }
    QMenu* menu = dropDownOf(*item.Parent());
    if (!menu || !menu->isVisible()) {
        ADD_FAILURE() << "the menu holding '" << item.Caption() << "' is not open";
        return;
    }
    // A press on the entry makes it the current one; letting the button go there chooses it.
    const QPoint at = menu->actionGeometry(action).center();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(menu->mapToGlobal(at)),
        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(menu, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), QPointF(menu->mapToGlobal(at)),
        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(menu, &release);
}

void HoverNativeMenuEntry(TMenuItem& item)
{
    QAction* action = MenuAccess::Action(item);
    // Top-level items have no parent, so they have no drop-down to hover in and are reported as a
    // failure.
    QMenu* menu = item.Parent() ? dropDownOf(*item.Parent()) : nullptr;
    if (!action || !menu || !menu->isVisible()) {
        ADD_FAILURE() << "the menu holding '" << item.Caption() << "' is not open";
        return;
    }
    menu->setActiveAction(action);
}

namespace {

// Depth first: a branch's deeper submenus are hidden before the submenu that holds them.
void closeBelow(TMenuItem& parent)
{
    for (int i = 0; i < parent.Count(); ++i) {
        closeBelow(*parent.Items(i));
        if (QMenu* m = MenuAccess::Submenu(*parent.Items(i)); m && m->isVisible())
            m->hide();
    }
}

} // namespace

void CloseNativeMenus(TMenu& menu)
{
    closeBelow(*menu.Items());
    // A popup menu's own QMenu is hidden last, after all of its submenus.
    if (auto* popup = dynamic_cast<TPopupMenu*>(&menu))
        if (QMenu* m = MenuAccess::Popup(*popup); m && m->isVisible())
            m->hide();
}

bool NativeSubmenuShowing(TMenuItem& item)
{
    QMenu* m = MenuAccess::Submenu(item);
    return m && m->isVisible();
}

bool NativePopupShowing(TPopupMenu& menu)
{
    QMenu* m = MenuAccess::Popup(menu);
    return m && m->isVisible();
}

TPoint NativePopupPosition(TPopupMenu& menu)
{
    QMenu* m = MenuAccess::Popup(menu);
    // A hidden popup still reports its last position; a missing one gives the default point.
    return m ? TPoint { m->pos().x(), m->pos().y() } : TPoint {};
}

TBitmap RenderNativeDropDown(TMenuItem& parent)
{
    TBitmap bitmap;
    QMenu* menu = dropDownOf(parent);
    if (!menu || !menu->isVisible()) {
        ADD_FAILURE() << "the drop-down is not open";
        return bitmap;
    }
    // The open drop-down is grabbed as an image and converted to the bitmap's format.
    BitmapAccess::SetImage(bitmap, menu->grab().toImage().convertToFormat(BitmapAccess::Format));
    return bitmap;
}

TRect NativeEntryRect(TMenuItem& item)
{
    QAction* action = MenuAccess::Action(item);
    QMenu* menu = item.Parent() ? dropDownOf(*item.Parent()) : nullptr;
    if (!action || !menu)
        return {};
    // The rectangle is in the drop-down's coordinates. The menu need not be open; a missing action
    // or menu gives an empty rectangle.
    return fromQRect(menu->actionGeometry(action));
}

int NativeMenuBarFontPixels(TForm& form)
{
    QMenuBar* bar = form.Menu() ? MenuAccess::Bar(*form.Menu()) : nullptr;
    // -1 when the form has no menu bar, and also when the bar's font is sized in points, for which
    // Qt reports the pixel size as -1.
    return bar ? bar->font().pixelSize() : -1;
}

TRect NativeMenuBarRect(TForm& form)
{
    QMenuBar* bar = form.Menu() ? MenuAccess::Bar(*form.Menu()) : nullptr;
    return bar ? fromQRect(bar->geometry()) : TRect {};
}
