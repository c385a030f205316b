// The Qt widgets behind the standard controls, read and driven for tests.
#include "platform/testing/NativeControls.h"

#include "NativeControl.h"
#include "WindowData.h"
#include "platform/testing/NativeInput.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QRadioButton>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// Creating the handle first makes the widgets exist; null when the client holds no combo box.
QComboBox* comboOf(TComboBox& combo)
{
    combo.HandleNeeded();
    return WindowAccess::Data(combo).client->findChild<QComboBox*>();
}

void sendMouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button)
{
    // Only a press carries a held button; a move or release reports none.
    const Qt::MouseButtons held
        = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::MouseButtons();
    QMouseEvent event(
        type, QPointF(at), QPointF(target->mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

} // namespace

bool NativeComboListShowing(TComboBox& combo)
{
    QComboBox* c = comboOf(combo);
    return c && c->view() && c->view()->isVisible();
}

// 0 when there is no combo box or list view.
int NativeComboListWidth(TComboBox& combo)
{
    QComboBox* c = comboOf(combo);
    return c && c->view() ? c->view()->width() : 0;
}

// Reads the items of the model, whether or not the list is dropped down.
std::vector<std::string> NativeComboListTexts(TComboBox& combo)
{
    std::vector<std::string> texts;
    if (QComboBox* c = comboOf(combo))
        for (int i = 0; i < c->count(); ++i)
            texts.push_back(c->itemText(i).toStdString());
    return texts;
}

std::string NativeComboText(TComboBox& combo)
{
    QComboBox* c = comboOf(combo);
    return c ? c->currentText().toStdString() : std::string();
}

void ClickNativeComboItem(TComboBox& combo, int index)
{
    QComboBox* c = comboOf(combo);
    // Items can only be clicked in a showing list; a closed one records a failure and clicks
    // nothing.
    if (!c || !c->view() || !c->view()->isVisible()) {
        ADD_FAILURE() << "the list of the combo box is not dropped down";
        return;
    }
    QAbstractItemView* view = c->view();
    // An index past the end, or negative, gives an invalid model index and a failure.
    const QModelIndex item = view->model()->index(index, c->modelColumn(), view->rootIndex());
    if (!item.isValid()) {
        ADD_FAILURE() << "the list has no entry " << index;
        return;
    }
    // Scrolling first puts the item inside the viewport, so its visible part is not empty.
    view->scrollTo(item);
    QWidget* viewport = view->viewport();
    // An item may reach past the right edge of a narrow list: the click lands on its part
    // that shows, as a user's would.
    const QPoint at = view->visualRect(item).intersected(viewport->rect()).center();
    // The pointer comes from the combo box, so the list takes the click as a new one.
    sendMouse(viewport, QEvent::MouseMove, at, Qt::NoButton);
    sendMouse(viewport, QEvent::MouseButtonPress, at, Qt::LeftButton);
    sendMouse(viewport, QEvent::MouseButtonRelease, at, Qt::LeftButton);
}

void ClickNativeRadioItem(TRadioGroup& group, int index)
{
    group.HandleNeeded();
    QWidget* client = WindowAccess::Data(group).client;
    // The index counts the radio buttons in the order findChildren returns them.
    const QList<QRadioButton*> options = client->findChildren<QRadioButton*>();
    if (index < 0 || index >= options.size()) {
        ADD_FAILURE() << "the radio group has no option " << index;
        return;
    }
    QRadioButton* option = options[index];
    // 8 pixels from the option's left edge at half its height, mapped to the client widget, which
    // is where the group receives the press.
    const QPoint at = option->mapTo(client, QPoint(8, option->height() / 2));
    SendNativeMouse(group, NativeMouseAction::Press, NativeButton::Left, { at.x(), at.y() });
    SendNativeMouse(group, NativeMouseAction::Release, NativeButton::Left, { at.x(), at.y() });
}

TSize NativeContentSize(TWinControl& control)
{
    control.HandleNeeded();
    // Only a direct child of the client counts; without one the size is QSize()'s -1 by -1 after
    // the failure.
    auto* widget = WindowAccess::Data(control).client->findChild<QWidget*>(
        QString(), Qt::FindDirectChildrenOnly);
    if (!widget)
        ADD_FAILURE() << control.Name() << " shows no widget of the toolkit";
    const QSize hint = widget ? widget->sizeHint() : QSize();
    return { hint.width(), hint.height() };
}

void ClickNativeCloseBox(TForm& form)
{
    form.HandleNeeded();
    // The host gets the close event the window system sends for the close box; whether the form
    // closes is up to its handling.
    QCloseEvent event;
    QApplication::sendEvent(WindowAccess::Data(form).host, &event);
}

void ResizeNativeWindow(TForm& form, int width, int height)
{
    form.HandleNeeded();
    // Resizes the host widget directly, as the window system would.
    WindowAccess::Data(form).host->resize(width, height);
}

TSize NativeMinimumSize(TForm& form)
{
    form.HandleNeeded();
    QWidget* host = WindowAccess::Data(form).host;
    // What the window system hears is the native window's; the widget's stands in until there is
    // one.
    const QSize size
        = host->windowHandle() ? host->windowHandle()->minimumSize() : host->minimumSize();
    return { size.width(), size.height() };
}

int NativeBeepCount(TNativeControl& control)
{
    return NativeAccess::Beeps(control);
}

void ChooseNativeEditMenuEntry(TWinControl& control, NativeEditAction action)
{
    control.HandleNeeded();
    QWidget* client = WindowAccess::Data(control).client;
    // The focus proxy, when there is one, is the widget that holds the text and offers the menu.
    QWidget* target = client->focusProxy() ? client->focusProxy() : client;
    // The click lands on the innermost widget there (a scroll area's viewport, say).
    QPoint at = target->rect().center();
    if (QWidget* under = target->childAt(at)) {
        at = under->mapFrom(target, at);
        target = under;
    }
    QContextMenuEvent open(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &open);
    QMenu* menu = nullptr;
    // The last visible menu among the top-level widgets is taken as the one the event opened.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible())
            menu = m;
    // ASSERT_TRUE leaves this function on failure, so nothing below runs without a menu.
    ASSERT_TRUE(menu) << "no context menu showed";
    const char* name = action == NativeEditAction::Cut ? "edit-cut"
        : action == NativeEditAction::Copy             ? "edit-copy"
                                                       : "edit-paste";
    // These are the object names of the entries in the toolkit's standard edit menus; the search
    // falls back to the menu's own action list.
    QAction* entry = menu->findChild<QAction*>(QLatin1String(name));
    if (!entry)
        for (QAction* a : menu->actions())
            if (a->objectName() == QLatin1String(name))
                entry = a;
    ASSERT_TRUE(entry && entry->isEnabled()) << name << " is not there to choose";
    entry->trigger();
    // The menu is closed here since triggering from code leaves it open.
    menu->close();
}
