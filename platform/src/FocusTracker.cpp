// The focus messages from Qt's focus-change notice. Qt moves its focus widget; here that becomes
// WM_KILLFOCUS to the control that had it and WM_SETFOCUS to the one that has it, each naming
// the other, and CM_EXIT / CM_ENTER when a form's active control changes. Qt's focus-in and
// focus-out events are not used: Qt sends them around popups too, and names nobody.
#include "FocusTracker.h"

#include "WindowData.h"
#include "platform/Application.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <utility>

namespace {

// The control told WM_SETFOCUS last and no WM_KILLFOCUS since, and its top-level window.
HWND g_focused = 0;
QPointer<QWidget> g_focusedWindow;
// While the messages of one change go out, a change their handlers make waits until they return.
bool g_delivering = false;
bool g_again = false;
// The control that lost the focus in a delivery a handler cut short; the next one names it.
HWND g_lost = 0;

// Menus, the lists of combo boxes and calendars are popups: the control they drop from keeps the
// focus as far as the controls know.
bool inPopup(const QWidget* widget)
{
    const Qt::WindowType type = widget->window()->windowType();
    return type == Qt::Popup || type == Qt::ToolTip;
}

// The control whose window holds widget, or nullptr (a dialog of the toolkit, a window going).
TWinControl* controlOf(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* client = dynamic_cast<ClientWidget*>(w))
            return client->control();
        if (auto* host = dynamic_cast<HostWidget*>(w))
            return host->control();
        if (w->isWindow())
            break;
    }
    return nullptr;
}

HWND handleOf(TWinControl* control)
{
    return control ? WindowAccess::Data(*control).handle : 0;
}

QWidget* windowOf(TWinControl& control)
{
    HostWidget* host = WindowAccess::Data(control).host;
    return host ? host->window() : nullptr;
}

bool contains(TWinControl& control, TControl* inner)
{
    for (TControl* c = inner; c; c = c->Parent())
        if (c == &control)
            return true;
    return false;
}

// Makes handle the control the form (the top-level window) gives its focus to: the one it
// replaces hears CM_EXIT, the new one CM_ENTER.
void setActive(QWidget* window, HWND handle)
{
    auto* form = dynamic_cast<HostWidget*>(window);
    if (!form || form->activeControl() == handle)
        return;
    const HWND old = form->activeControl();
    form->setActiveControl(handle);
    if (TWinControl* c = FindControl(old))
        c->Perform(CM_EXIT);
    if (TWinControl* c = FindControl(handle))
        c->Perform(CM_ENTER);
}

void deliver()
{
    QWidget* widget = QApplication::focusWidget();
    if (widget && inPopup(widget))
        return;
    // A popup may be made the active window, taking the focus from everyone (offscreen does so
    // even after it closed); that is no move either.
    if (QWidget* active = QApplication::activeWindow(); !widget && active && inPopup(active))
        return;
    TWinControl* next = widget ? controlOf(widget) : nullptr;
    const HWND nextHandle = handleOf(next);
    if (nextHandle == g_focused)
        return;
    const QPointer<QWidget> nextWindow = next ? windowOf(*next) : nullptr;
    if (g_focused) {
        const HWND lost = std::exchange(g_focused, 0);
        const QPointer<QWidget> lostWindow = std::exchange(g_focusedWindow, nullptr);
        g_lost = lost;
        if (TWinControl* c = FindControl(lost)) {
            c->Perform(WM_KILLFOCUS, nextHandle, 0);
            // Only a move within the form is an exit: to another control of its window, or to
            // none while that window stays active. Another window or program, and back, is not.
            const bool within = lostWindow
                && (next ? nextWindow == lostWindow : QApplication::activeWindow() == lostWindow);
            if (within)
                setActive(lostWindow, 0);
        }
        if (g_again)
            return;
    }
    const HWND from = std::exchange(g_lost, 0);
    if (!next || FindControl(nextHandle) != next)
        return;
    g_focused = nextHandle;
    g_focusedWindow = nextWindow;
    next->Perform(WM_SETFOCUS, FindControl(from) ? from : 0, 0);
    if (!g_again && g_focused == nextHandle && FindControl(nextHandle))
        setActive(nextWindow, nextHandle);
}

void focusChanged()
{
    if (g_delivering) {
        g_again = true;
        return;
    }
    g_delivering = true;
    g_lost = 0;
    do {
        g_again = false;
        GuardedCall(deliver);
    } while (g_again);
    g_delivering = false;
}

} // namespace

void WatchFocusChanges(QObject* context)
{
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        QObject::connect(
            app, &QApplication::focusChanged, context, [](QWidget*, QWidget*) { focusChanged(); });
}

void ForgetFocus()
{
    g_focused = 0;
    g_focusedWindow = nullptr;
    g_lost = 0;
}

void MoveFocusOut(TWinControl& control, bool tell)
{
    HostWidget* host = WindowAccess::Data(control).host;
    if (!host || host->isWindow())
        return;
    // A form that is not active still knows the control it gives the focus back to.
    if (auto* form = dynamic_cast<HostWidget*>(host->window());
        form && contains(control, FindControl(form->activeControl()))) {
        const HWND old = form->activeControl();
        if (!tell || old != g_focused) {
            form->setActiveControl(0);
            if (TWinControl* c = FindControl(old); c && tell)
                c->Perform(CM_EXIT);
        }
    }
    QWidget* widget = QApplication::focusWidget();
    if (!widget || (widget != host && !host->isAncestorOf(widget)))
        return;
    if (!tell && contains(control, FindControl(g_focused)))
        ForgetFocus();
    for (TWinControl* p = control.Parent(); p; p = p->Parent()) {
        const auto& d = WindowAccess::Data(*p);
        if (!d.client || d.params.TopLevel)
            break;
        if (p->TabStop() && p->CanFocus()) {
            d.client->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    widget->clearFocus();
}

TWinControl* FocusedControl()
{
    return FindControl(g_focused);
}
